/*
 * Builds the main window and hosts task windows inside its work area. The window is made of a
 * toolbar with a clock, a navigation panel, a banner, an MDI work area carrying the reminder
 * panel, a status bar and a window menu. TaskWindowRegistry creates task windows by name;
 * m_taskWindows keeps at most one per name, and each is wrapped in a QMdiSubWindow frame that is
 * deleted along with it. Login and permission checks go through the function hooks in m_hooks,
 * which toolbar actions and reminder signals consult before opening anything. A one-second timer
 * keeps the clock and the date panes current, and Instance reaches the window while it lives.
 */
#include "ui/shell/MainWindow.h"

#include "admin/OperatorSession.h"

#include <QAction>
#include <algorithm>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtDebug>

#include "core/ClockText.h"
#include "admin/NavigationLayout.h"
#include "ui/shell/AboutWindow.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/shell/NavigationPanel.h"
#include "ui/shell/NavigationPictures.h"
#include "ui/shell/ReminderPanel.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/shell/WorkArea.h"

namespace {

// Returns a reference to the single static pointer, so the constructor and destructor can set and
// clear it and Instance can read it.
MainWindow*& TheMainWindow()
{
    static MainWindow* window = nullptr;
    return window;
}

// One toolbar button. Its text is also the key in m_actions and is passed to
// NavigationPictures::Toolbar for its picture; tooltip is the hover text; separatorBefore starts a
// new group.
struct ToolbarButton
{
    const char* text;
    const char* tooltip;
    bool separatorBefore;
};

// In order; a separator opens each group after the first.
const ToolbarButton kToolbarButtons[] = {
    {"登录", "登录软件", false},
    {"注销", "注销软件", false},
    {"新增房源", "新增房源", true},
    {"新增租售", "新增租售", true},
    {"贷款计算", "贷款计算器", true},
    {"退出", "退出软件", true},
    {"关于", "关于本软件", true},
};

// Client size the window opens at, applied by SetClientSize at the end of the constructor.
constexpr int kDesignedWidth = 800;
constexpr int kDesignedHeight = 600;
constexpr int kBannerHeight = 24;
// Offset in pixels of the reminder panel from the top-left corner of the work area's viewport.
constexpr int kReminderLeft = 1;
constexpr int kReminderTop = 5;

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // Registered before the parts are built, so Instance returns this window from construction on.
    TheMainWindow() = this;
    setWindowTitle(QString::fromUtf8(kTitle));
    setAccessibleName(windowTitle());
    setWindowIcon(NavigationPictures::Application());
    // The toolbar is part of the window, not something to hide from a context menu.
    setContextMenuPolicy(Qt::NoContextMenu);

    buildToolbar();
    buildCentre();
    buildStatusBar();
    buildWindowMenu();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, [this] { TickClock(QDateTime::currentDateTime()); });
    m_clockTimer->start();

    // Only the weekday pane is filled at once. Until the first tick one second later, the clock
    // reads 00:00:00 and pane 2 shows its caption.
    SetLabelText(StatusPane(3), ClockText::Weekday(QDate::currentDate()));
    // Starts with navigation reset, as after a logout; the resetPermissions hook runs only if it
    // is already set.
    ResetNavigation();
    SetClientSize(this, kDesignedWidth, kDesignedHeight);
}

MainWindow::~MainWindow()
{
    // Clears the pointer only if it still names this window, so destroying an older window cannot
    // erase a newer one.
    if (TheMainWindow() == this)
        TheMainWindow() = nullptr;
}

MainWindow* MainWindow::Instance()
{
    return TheMainWindow();
}

NavigationPictures::DrawingAhead MainWindow::DrawPicturesAhead()
{
    // Gathers the names the toolbar and the navigation groups expanded at start will ask pictures
    // for, so NavigationPictures can start drawing them ahead.
    QStringList buttons;
    for (const ToolbarButton& b : kToolbarButtons)
        buttons << QString::fromUtf8(b.text);
    const NavigationLayout start;
    QStringList items;
    for (int g = 0; g < start.GroupCount(); ++g)
        if (start.IsExpanded(g))
            items += NavigationLayout::Groups()[g].items;
    return NavigationPictures::DrawAhead(buttons, items);
}

void MainWindow::buildToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("工具栏"), this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setAccessibleName(m_toolbar->windowTitle());
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setStyleSheet(QStringLiteral(
        "#toolbar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfe, stop:1 #e3e9f2);"
        "  border: none; spacing: 2px; padding: 1px 4px; }"
        "#toolbar QToolButton { min-width: 52px; padding: 1px 2px; border-radius: 4px; color: #1d2b3f; }"
        "#toolbar QToolButton:hover { background: #dbe6f5; }"
        "#toolbar QToolButton:pressed { background: #c6d7ef; }"));
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // The connects below look actions up by these same texts, so a text changed in kToolbarButtons
    // must be changed there too.
    for (const ToolbarButton& b : kToolbarButtons) {
        const QString text = QString::fromUtf8(b.text);
        if (b.separatorBefore)
            m_toolbar->addSeparator();
        QAction* action = m_toolbar->addAction(NavigationPictures::Toolbar(text), text);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        if (QWidget* button = m_toolbar->widgetForAction(action))
            button->setAccessibleName(text);
        m_actions.insert(text, action);
    }
    connect(m_actions.value(QStringLiteral("登录")), &QAction::triggered, this, &MainWindow::Login);
    connect(m_actions.value(QStringLiteral("注销")), &QAction::triggered, this, &MainWindow::Logout);
    connect(m_actions.value(QStringLiteral("新增房源")), &QAction::triggered, this, &MainWindow::NewListing);
    connect(m_actions.value(QStringLiteral("新增租售")), &QAction::triggered, this, &MainWindow::NewDeal);
    connect(m_actions.value(QStringLiteral("贷款计算")), &QAction::triggered, this, &MainWindow::LoanCalculator);
    connect(m_actions.value(QStringLiteral("退出")), &QAction::triggered, this, &QWidget::close);
    connect(m_actions.value(QStringLiteral("关于")), &QAction::triggered, this, &MainWindow::About);

    // An expanding spacer pushes the clock to the toolbar's right edge.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    m_clock = new QLabel(m_toolbar);
    m_clock->setObjectName(QStringLiteral("clock"));
    m_clock->setAccessibleName(QStringLiteral("时钟"));
    SetLabelText(m_clock, QStringLiteral("00:00:00"));
    // The fixed size keeps the toolbar layout steady as the digits change, and the monospaced
    // families give every digit the same width.
    m_clock->setFixedSize(142, 48);
    m_clock->setAlignment(Qt::AlignCenter);
    QFont clockFont = m_clock->font();
    clockFont.setPixelSize(26);
    clockFont.setBold(true);
    clockFont.setStyleHint(QFont::Monospace);
    clockFont.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    m_clock->setFont(clockFont);
    m_clock->setStyleSheet(QStringLiteral("color: #24467a;"));
    m_toolbar->addWidget(m_clock);
}

void MainWindow::buildCentre()
{
    auto* centre = new QWidget(this);
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    auto* divider = new QFrame(centre);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedHeight(2);
    // The divider spans both columns of row 0. The navigation panel fills column 0 of rows 1 and
    // 2, and column 1 holds the banner above the work area; only column 1 and row 2 stretch.
    grid->addWidget(divider, 0, 0, 1, 2);

    m_navigation = new NavigationPanel(centre);
    grid->addWidget(m_navigation, 1, 0, 2, 1);
    connect(m_navigation, &NavigationPanel::itemClicked, this,
            [this](const QString& name) { OpenTaskWindow(name); });

    m_banner = new QLabel(centre);
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->setAccessibleName(QStringLiteral("欢迎"));
    m_banner->setFixedHeight(kBannerHeight);
    m_banner->setIndent(8);
    m_banner->setStyleSheet(QStringLiteral(
        "#banner { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #f9efd9, stop:1 #fdfaf2);"
        "  color: #8a4b08; border-bottom: 1px solid #e2cfa4; }"));
    grid->addWidget(m_banner, 1, 1);

    m_work = new WorkArea(centre);
    m_work->setAccessibleName(QStringLiteral("工作区"));
    grid->addWidget(m_work, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    // On the work area's surface, under the task windows.
    m_reminder = new ReminderPanel(m_work->viewport());
    m_reminder->move(kReminderLeft, kReminderTop);
    connect(m_reminder, &ReminderPanel::rentalRequested, this, [this] {
        // Checks only the permission, not the login as CheckAllowed would. Without a hasPermission
        // hook the check fails and shows the not-permitted hint.
        if (CheckPermission(QStringLiteral("出租到期提示")))
            OpenTaskWindow(QStringLiteral("出租到期提示"));
    });
    connect(m_reminder, &ReminderPanel::followUpRequested, this, [this] {
        if (CheckPermission(QStringLiteral("跟进提示")))
            OpenTaskWindow(QStringLiteral("跟进提示"));
    });
    // The new matches open 客户匹配 on a row, under its permission.
    connect(m_reminder, &ReminderPanel::newMatchRequested, this, [this] {
        if (CheckPermission(QStringLiteral("客户匹配")))
            OpenTaskWindow(QStringLiteral("新匹配"));
    });

    setCentralWidget(centre);
    ResetBanner();
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setAccessibleName(QStringLiteral("状态栏"));
    // Index 0 shows the operator, 2 the date and time and 3 the weekday; a width of 0 below means
    // a stretch factor instead of a fixed width.
    const int widths[] = {150, 0, 200, 100};   // pane 1 takes what the others leave
    const QString texts[] = {OperatorPaneText(), QString(), QStringLiteral("系统时间"), QString()};
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(bar);
        pane->setAccessibleName(QStringLiteral("状态栏第%1栏").arg(i + 1));
        SetLabelText(pane, texts[i]);
        pane->setIndent(4);
        if (widths[i] > 0)
            pane->setFixedWidth(widths[i]);
        bar->addWidget(pane, widths[i] > 0 ? 0 : 1);
        m_panes << pane;
    }
}

QLabel* MainWindow::StatusPane(int index) const
{
    // QList::value returns nullptr for any index outside 0 to 3.
    return m_panes.value(index);
}

void MainWindow::ShowNotice(const QString& text)
{
    // The label is created on first use as a permanent widget, so it sits at the right of the
    // status bar beside the panes.
    if (!m_notice) {
        m_notice = new QLabel(statusBar());
        m_notice->setAccessibleName(QStringLiteral("状态栏提示"));
        m_notice->setStyleSheet(QStringLiteral("color: #c00000;"));
        m_notice->setIndent(4);
        m_notice->setMaximumWidth(360);
        statusBar()->addPermanentWidget(m_notice);
    }
    m_notice->setToolTip(text);
    // The text is elided in the middle to 8 pixels under the 360-pixel maximum, and the tool tip
    // keeps the full text. An empty text hides the label.
    m_notice->setText(m_notice->fontMetrics().elidedText(text, Qt::ElideMiddle, m_notice->maximumWidth() - 8));
    m_notice->setVisible(!text.isEmpty());
}

QAction* MainWindow::ToolbarAction(const QString& text) const
{
    return m_actions.value(text);
}

void MainWindow::SetBanner(const QString& richText)
{
    // Rich text is used only for texts given here; ResetBanner switches back to plain text.
    m_banner->setTextFormat(Qt::RichText);
    SetLabelText(m_banner, richText);
}

void MainWindow::ResetBanner()
{
    // Plain text: a rich-text label asks to be painted again after its first paint, and at
    // start-up that is a second paint of the whole window.
    m_banner->setTextFormat(Qt::PlainText);
    SetLabelText(m_banner, WelcomeBanner());
}

QString MainWindow::Banner() const
{
    return m_banner->text();
}

void MainWindow::SetOperatorNumber(const QString& operatorId)
{
    SetLabelText(StatusPane(0), OperatorPaneText() + operatorId);
}

bool MainWindow::SetBackgroundPicture(const QString& path)
{
    return m_work->LoadPicture(path);
}

void MainWindow::TickClock(const QDateTime& now)
{
    SetLabelText(m_clock, ClockText::Label(now.time()));
    SetLabelText(StatusPane(2), ClockText::StatusDateTime(now));
    // Keep the weekday right when the program runs past midnight.
    SetLabelText(StatusPane(3), ClockText::Weekday(now.date()));
}

void MainWindow::ResetNavigation()
{
    // Passes an empty function to the navigation panel, the same as ApplyPermissions does for an
    // empty has.
    m_navigation->SetItemsEnabled({});
    if (m_hooks.resetPermissions)
        m_hooks.resetPermissions();
}

void MainWindow::ApplyPermissions(const std::function<bool(QString)>& has)
{
    if (!has) {
        m_navigation->SetItemsEnabled({});
        return;
    }
    // An item is enabled when any of its permissions passes `has`. An item with no listed
    // permissions gets false from std::any_of and so stays disabled.
    m_navigation->SetItemsEnabled([has](const QString& item) {
        const QStringList permissions = NavigationLayout::ItemPermissions(item);
        return std::any_of(permissions.begin(), permissions.end(), has);
    });
}

void MainWindow::buildWindowMenu()
{
    m_windowMenu = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    m_windowMenu->setAccessibleName(QStringLiteral("窗口"));
    menuBar()->setAccessibleName(QStringLiteral("菜单栏"));
    // Each action added here is recorded in m_windowMenuFixed, which RefreshWindowMenu enables
    // only while task windows are open. WindowShortcut makes the keys work anywhere in the main
    // window.
    const auto add = [this](const QString& text, const QList<QKeySequence>& keys, auto slot) {
        QAction* action = m_windowMenu->addAction(text);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        m_windowMenuFixed << action;
        return action;
    };
    add(QStringLiteral("层叠"), {}, [this] { m_work->cascadeSubWindows(); });
    add(QStringLiteral("平铺"), {}, [this] { m_work->tileSubWindows(); });
    add(QStringLiteral("关闭全部"), {}, [this] { CloseTaskWindows(); });
    // Separators go into the fixed list too, so they are enabled with the fixed items and never
    // deleted with the per-window ones.
    m_windowMenuFixed << m_windowMenu->addSeparator();
    add(QStringLiteral("下一个窗口"), {QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        [this] { m_work->activateNextSubWindow(); });
    // Both sequences are bound because Shift+Tab can arrive as Backtab, depending on the key
    // mapping.
    add(QStringLiteral("上一个窗口"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
        [this] { m_work->activatePreviousSubWindow(); });
    m_windowMenuFixed << m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::RefreshWindowMenu);
    // Run once now so the fixed items start disabled while no task window is open; after that it
    // runs each time the menu is about to show.
    RefreshWindowMenu();
}

QAction* MainWindow::WindowMenuAction(const QString& text) const
{
    // Searches fixed and per-window actions alike and returns the first exact match; per-window
    // texts are the trimmed window titles.
    for (QAction* action : m_windowMenu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void MainWindow::RefreshWindowMenu()
{
    // Per-window items are rebuilt from scratch on each refresh, and deleting an action removes it
    // from the menu.
    for (QAction* action : std::as_const(m_windowMenuItems))
        delete action;
    m_windowMenuItems.clear();
    const QList<QWidget*> open = OpenTaskWindows();
    QWidget* front = FrontTaskWindow();
    for (QWidget* window : open) {
        QAction* action = m_windowMenu->addAction(window->windowTitle().trimmed());
        action->setCheckable(true);
        action->setChecked(window == front);
        // Held as a QPointer because the window may close while its menu item still exists;
        // triggering the item for a gone window does nothing.
        const QPointer<QWidget> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (auto* frame = qobject_cast<QMdiSubWindow*>(target->parentWidget())) {
                if (frame->isMinimized())
                    frame->showNormal();
                m_work->setActiveSubWindow(frame);
            }
        });
        m_windowMenuItems << action;
    }
    // Nothing to arrange or switch between without windows.
    for (QAction* action : std::as_const(m_windowMenuFixed))
        action->setEnabled(!open.isEmpty());
}

QWidget* MainWindow::TaskWindow(const QString& name) const
{
    const QPointer<QWidget> window = m_taskWindows.value(name);
    return window.data();
}

QMdiSubWindow* MainWindow::TaskWindowFrame(const QString& name) const
{
    QWidget* window = TaskWindow(name);
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

QWidget* MainWindow::FrontTaskWindow() const
{
    QMdiSubWindow* frame = m_work->activeSubWindow();
    return frame ? frame->widget() : nullptr;
}

QList<QWidget*> MainWindow::OpenTaskWindows() const
{
    QList<QWidget*> windows;
    // A frame counts only while it is visible and its window is visible, or while the frame is
    // minimised or shaded, which hides its content. The list follows creation order.
    for (QMdiSubWindow* frame : m_work->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* window = frame->widget();
        if (window && frame->isVisible() && (window->isVisible() || frame->isMinimized() || frame->isShaded()))
            windows << window;
    }
    return windows;
}

QWidget* MainWindow::OpenTaskWindow(const QString& name)
{
    // A window already open under this name is restored from minimised or shaded, raised and
    // activated instead of being created again.
    if (QWidget* open = TaskWindow(name)) {
        if (QMdiSubWindow* frame = TaskWindowFrame(name)) {
            if (frame->isMinimized() || frame->isShaded())
                frame->showNormal();
            frame->show();
            frame->raise();
            m_work->setActiveSubWindow(frame);
        }
        return open;
    }
    // An unknown name logs a warning and returns null, so callers must expect a null result.
    QWidget* window = TaskWindowRegistry::Create(name, *this);
    if (!window) {
        qWarning("no task window is registered as \"%s\"", qPrintable(name));
        return nullptr;
    }
    return ShowTaskWindow(name, window);
}

QWidget* MainWindow::ShowTaskWindow(const QString& name, QWidget* window)
{
    if (!window)
        return nullptr;
    QWidget* open = TaskWindow(name);
    // A second instance for a name already open is deleted later, and the existing window is
    // brought forward instead.
    if (open && open != window) {
        // One instance per window: the new one is not needed.
        window->deleteLater();
        return OpenTaskWindow(name);
    }
    if (open == window)
        return OpenTaskWindow(name);

    // What showing it will give a window never resized.
    QSize size = window->size();
    if (!window->testAttribute(Qt::WA_Resized) && window->sizeHint().isValid())
        size = window->sizeHint();
    // Visibility and position are read before the window is reparented, because setWidget takes it
    // into the frame and reparenting hides a widget.
    const bool wasShown = window->isVisible();
    const QPoint shownAt = window->pos();
    window->setWindowModality(Qt::NonModal);
    // Closing the window destroys it, and the destroyed connection below then deletes the frame.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Its accessible name is its title, also when the window changes the title later.
    window->setAccessibleName(window->windowTitle());

    auto* frame = new QMdiSubWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWidget(window);   // the window becomes a part of the frame
    frame->setWindowIcon(windowIcon());
    m_work->addSubWindow(frame);
    // The main window filters this window's events to follow its title changes and hides; see
    // eventFilter.
    window->installEventFilter(this);
    // A window that closes itself (a saved entry window) takes its frame along.
    connect(window, &QObject::destroyed, frame, &QObject::deleteLater);

    const QMargins edge = frame->contentsMargins();
    const QSize framed = size.grownBy(edge);
    frame->resize(framed);
    const QRect area(QPoint(0, 0), m_work->viewport()->size());
    // A window already shown on its own keeps its screen position, mapped into the viewport. Any
    // other window is placed by TaskWindowPosition, with the viewport serving as both work area
    // and screen.
    frame->move(wasShown ? m_work->viewport()->mapFromGlobal(shownAt) : TaskWindowPosition(framed, area, area));
    // Recorded only once the frame exists, so TaskWindow finds the window from here on.
    m_taskWindows.insert(name, window);
    window->show();
    frame->show();
    frame->raise();
    m_work->setActiveSubWindow(frame);
    return window;
}

QPoint MainWindow::TaskWindowPosition(const QSize& window, const QRect& workArea, const QRect& screen)
{
    // Example: an 800x300 window, a 600x400 work area at (150,0) and a 1000x700 screen at (0,0).
    // Centring gives left 50 and top 50. The first pass moves left to 150 because the screen has
    // room there (1000 - 800 = 200), and top stays 50; the second pass keeps (150,50).
    QRect r(QPoint(0, 0), window);
    r.moveCenter(workArea.center());
    // A window wider or taller than the work area starts at its left or top edge (off the
    // navigation panel) as long as the screen has room for it there, and stays on the screen.
    r.moveLeft(std::max(r.left(), std::min(workArea.left(), screen.right() + 1 - r.width())));
    r.moveTop(std::max(r.top(), std::min(workArea.top(), screen.bottom() + 1 - r.height())));
    // The second pass clamps inside the screen; the left and top edges win when the window is
    // larger than the screen.
    r.moveLeft(std::max(std::min(r.left(), screen.right() + 1 - r.width()), screen.left()));
    r.moveTop(std::max(std::min(r.top(), screen.bottom() + 1 - r.height()), screen.top()));
    return r.topLeft();
}

void MainWindow::dropEmptyFrame(QMdiSubWindow* frame)
{
    QWidget* window = frame->widget();
    // A minimised, shaded or hidden frame hides its window without that window having closed, so
    // such a frame stays.
    if (frame->isMinimized() || frame->isShaded() || !frame->isVisible())
        return;
    // Closing the frame also deletes it, since it carries WA_DeleteOnClose.
    if (!window || !window->isVisible())
        frame->close();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        // Keeps the accessible name following the title, both for task windows inside frames and
        // for top-level windows.
        if (event->type() == QEvent::WindowTitleChange && (window->isWindow() || frame))
            window->setAccessibleName(window->windowTitle());
        if (event->type() == QEvent::Hide && frame) {
            // Hidden by itself (closed, saved, accepted) rather than by a minimised frame: once
            // the frame has settled, an empty frame goes too.
            const QPointer<QMdiSubWindow> f = frame;
            // Deferred with a zero timer because at the moment of Hide the frame may still be
            // minimising or shading. The QPointer skips a frame deleted in the meantime.
            QTimer::singleShot(0, this, [this, f] {
                if (f)
                    dropEmptyFrame(f);
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::CloseTaskWindows()
{
    // Every task window, and every visible window below the main window, whether opened here
    // or by another window.
    QList<QPointer<QWidget>> windows;
    // Collected first as guarded pointers because closing one window can delete others in the
    // list.
    for (QMdiSubWindow* frame : m_work->subWindowList())
        windows << frame;
    for (QWidget* w : findChildren<QWidget*>()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            windows << w;
    }
    for (const QPointer<QWidget>& w : std::as_const(windows)) {
        if (w)
            w->close();
    }
    // Cleared so that each name creates a new window the next time it is opened.
    m_taskWindows.clear();
}

bool MainWindow::CheckAllowed(const QString& permission)
{
    // A missing hook counts as not logged in. The login check comes first, so a logged-out
    // operator sees only the login hint.
    if (!m_hooks.isLoggedIn || !m_hooks.isLoggedIn()) {
        Messages::Show(this, Messages::HintTitle(), PermissionText::NotLoggedIn);
        return false;
    }
    return CheckPermission(permission);
}

bool MainWindow::CheckPermission(const QString& permission)
{
    // A missing hasPermission hook denies every permission.
    if (!m_hooks.hasPermission || !m_hooks.hasPermission(permission)) {
        Messages::Show(this, Messages::HintTitle(), PermissionText::NotPermitted);
        return false;
    }
    return true;
}

void MainWindow::openGated(const QString& permission, const QString& window)
{
    if (CheckAllowed(permission))
        OpenTaskWindow(window);
}

void MainWindow::Login()
{
    // When already logged in, the operator only gets a hint; otherwise the loginRequested hook, if
    // set, is given this window.
    if (m_hooks.isLoggedIn && m_hooks.isLoggedIn()) {
        Messages::Show(this, Messages::HintTitle(), QStringLiteral("提示：已登录系统！"));
        return;
    }
    if (m_hooks.loginRequested)
        m_hooks.loginRequested(*this);
}

void MainWindow::Logout()
{
    if (m_hooks.logout)
        m_hooks.logout();
    // Clears the operator number, resets navigation, hides the reminders, restores the welcome
    // banner and closes every task window before loggedOut is emitted. Receivers therefore find
    // the window already in its logged-out state.
    SetOperatorNumber(QString());
    ResetNavigation();
    m_reminder->hide();
    ResetBanner();
    CloseTaskWindows();
    emit loggedOut();
}

void MainWindow::NewListing()
{
    openGated(QStringLiteral("新增房源"), QStringLiteral("新增房源"));
}

void MainWindow::NewDeal()
{
    openGated(QStringLiteral("新增租售"), QStringLiteral("新增租售"));
}

void MainWindow::LoanCalculator()
{
    // The permission and the task window share the name 贷款计算器, while the toolbar button reads
    // 贷款计算.
    openGated(QStringLiteral("贷款计算器"), QStringLiteral("贷款计算器"));
}

void MainWindow::About()
{
    // Shown modally: exec returns when the about window closes, and the window is destroyed when
    // the function ends.
    AboutWindow about(this);
    about.exec();
}
