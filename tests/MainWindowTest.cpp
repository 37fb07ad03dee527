/*
 * These tests drive the main window through a FakeSession whose fields the hooks installed in
 * SetUp read, so login state and permissions change by editing plain members. Task windows are
 * registered by name with factories that can count how many windows they make, and the names are
 * removed from the shared registry in TearDown. Messages go to a RecordingMessages recorder, so
 * tests check the recorded title, text and icon instead of dialogs. The cases cover navigation
 * layout, lazy item creation and scrolling; toolbar, item and reminder gating (login first, then
 * permission); task windows in the work area and the window menu; placement; accessibility; the
 * clock; the background picture; the about window; and the recorder.
 */
#include "ui/shell/AboutWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/shell/NavigationPanel.h"
#include "ui/shell/ReminderPanel.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/shell/WorkArea.h"
#include "ui/widgets/WindowPlacement.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// kNotLoggedIn is shown when an action is asked for before login, and kNotAllowed when logged in
// without the needed permission.
const QString kNotLoggedIn = QStringLiteral("提示：请先登陆系统！");
const QString kNotAllowed = QStringLiteral("提示：未经授权无法执行！");

// A stand-in operator session driving the window's hooks.
struct FakeSession
{
    // loggedIn and permissions are what the window reads through its hooks, while the counters
    // record how often it called the other hooks.
    bool loggedIn = false;
    QSet<QString> permissions;
    int loginRequests = 0;
    int logouts = 0;
    int resets = 0;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks are set before the window is shown, so every later check goes through this
        // session.
        MainWindow::Hooks& h = window.hooks();
        h.isLoggedIn = [this] { return session.loggedIn; };
        h.hasPermission = [this](const QString& p) { return session.permissions.contains(p); };
        h.loginRequested = [this](MainWindow&) { ++session.loginRequests; };
        // logout and resetPermissions change the session the way the window expects, so the logout
        // test can check both effects.
        h.logout = [this] {
            ++session.logouts;
            session.loggedIn = false;
        };
        h.resetPermissions = [this] {
            ++session.resets;
            session.permissions.clear();
        };
        // 800×600 keeps the navigation panel shorter than its 1380-pixel fully expanded content,
        // which the scrolling tests rely on.
        window.resize(800, 600);
        window.show();
        // This lets showing and resizing finish so that the geometry the tests read has settled.
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The registry is shared across tests, so every name registered here is removed again.
        for (const QString& name : registered)
            TaskWindowRegistry::Unregister(name);
    }

    // Registers a plain window under `name` and counts how often one is made.
    void RegisterWindow(const QString& name, const QString& title, int* made = nullptr)
    {
        registered << name;
        // Each call makes a new plain widget with the given title, and counts the call when a
        // counter was passed.
        RegisterTaskWindow(name, [title, made](MainWindow&) {
            if (made)
                ++*made;
            auto* w = new QWidget;
            w->setWindowTitle(title);
            return w;
        });
    }

    // Setting the session alone only changes what the hooks answer; ApplyPermissions is what
    // enables or disables the navigation items.
    void LogIn(const QStringList& permissions)
    {
        session.loggedIn = true;
        session.permissions = QSet<QString>(permissions.begin(), permissions.end());
        window.ApplyPermissions([this](const QString& p) { return session.permissions.contains(p); });
    }

    void Trigger(const QString& toolbarText)
    {
        QAction* action = window.ToolbarAction(toolbarText);
        // If the action is missing, only this helper ends, and the text that was not found is
        // named.
        ASSERT_NE(action, nullptr) << toolbarText.toStdString();
        action->trigger();
    }

    // Closed windows are removed through deferred deletion; this runs the pending deletions so
    // that QPointers read null.
    static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // It is declared before window, so the recorder is in place before the window is built and
    // outlives it.
    RecordingMessages messages;
    FakeSession session;
    MainWindow window;
    QStringList registered;
};

TEST_F(MainWindowTest, StartsLoggedOutWithOnlyListingsOpenAndEveryItemDisabled)
{
    EXPECT_EQ(window.windowTitle(), "QM58软件 - 房产中介系统");
    const NavigationLayout& nav = window.Navigation()->Layout();
    // Only group 1 starts expanded.
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(nav.IsExpanded(g), g == 1) << g;
    ASSERT_EQ(window.Navigation()->Items().size(), 30);
    for (QToolButton* item : window.Navigation()->Items())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();

    EXPECT_EQ(window.Banner(), "→ 欢迎使用QM58软件 - 房产中介系统");
    EXPECT_EQ(window.StatusPane(0)->text(), "操作员：");
    EXPECT_EQ(window.StatusPane(1)->text(), "");
    EXPECT_EQ(window.StatusPane(2)->text(), "系统时间");
    EXPECT_TRUE(window.StatusPane(3)->text().startsWith("今天是星期"));
    EXPECT_EQ(window.StatusPane(0)->width(), 150);
    EXPECT_EQ(window.StatusPane(2)->width(), 200);
    EXPECT_EQ(window.StatusPane(3)->width(), 100);
    EXPECT_EQ(window.ClockLabel()->text(), "00:00:00");

    EXPECT_FALSE(window.Reminder()->isVisible());
    EXPECT_TRUE(window.Reminder()->RentalButton()->isHidden());
    EXPECT_TRUE(window.Reminder()->FollowUpButton()->isHidden());
    EXPECT_TRUE(window.Reminder()->NewMatchButton()->isHidden());
    // The reminder panel is a child of the work area's viewport, not of the main window itself.
    EXPECT_EQ(window.Reminder()->parentWidget(), window.Work()->viewport());
    // Three lines: due rentals, due follow-ups, new matches.
    EXPECT_EQ(window.Reminder()->geometry(), QRect(1, 5, 250, 130));
}

TEST_F(MainWindowTest, ToolbarHasSevenButtonsInGroupsWithTooltipsAndPictures)
{
    const QStringList texts = {"登录", "注销", "新增房源", "新增租售", "贷款计算", "退出", "关于"};
    const QStringList tips = {"登录软件", "注销软件", "新增房源", "新增租售", "贷款计算器", "退出软件", "关于本软件"};
    QStringList seen;
    QSet<QByteArray> pictures;
    // Separators are recorded as | so the grouping can be compared; actions without text are left
    // out.
    for (QAction* a : window.ToolBar()->actions()) {
        if (a->isSeparator())
            seen << "|";
        else if (!a->text().isEmpty()) {
            seen << a->text();
            // The tooltip is looked up by the text's index, and an unexpected text gives index -1
            // and an empty tooltip, which fails the check.
            EXPECT_EQ(a->toolTip(), tips.value(texts.indexOf(a->text()))) << a->text().toStdString();
            ASSERT_FALSE(a->icon().isNull());
            const QImage image = a->icon().pixmap(32, 32).toImage();
            // Pictures are compared by their raw 32×32 pixel bytes, so seven distinct byte arrays
            // mean seven different pictures.
            pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
            EXPECT_EQ(a->icon().actualSize(QSize(32, 32)), QSize(32, 32));
        }
    }
    EXPECT_EQ(seen.join(' '), "登录 注销 | 新增房源 | 新增租售 | 贷款计算 | 退出 | 关于");
    EXPECT_EQ(pictures.size(), 7) << "each button has its own picture";
}

TEST_F(MainWindowTest, EveryButtonCarriesItsTextAsAccessibleNameAndItemsHaveDistinctPictures)
{
    // Buttons without text are not checked.
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->text().isEmpty()) {
            EXPECT_EQ(b->accessibleName(), b->text());
        }
    }
    QSet<QByteArray> pictures;
    for (QToolButton* item : window.Navigation()->Items()) {
        const QImage image = item->icon().pixmap(32, 32).toImage();
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 30);
}

TEST_F(MainWindowTest, ExpandingAllGroupsOnASmallWindowNeedsTheScrollBar)
{
    NavigationPanel* nav = window.Navigation();
    QScrollBar* bar = nav->ScrollBar();
    // With only group 1 expanded, the content fits and the bar stays disabled.
    EXPECT_LT(nav->height(), 600);
    EXPECT_FALSE(bar->isEnabled());

    // Clicking a header toggles its group; groups 0, 2 and 3 are opened alongside group 1.
    for (int g : {0, 2, 3})
        QTest::mouseClick(nav->Header(g), Qt::LeftButton);
    EXPECT_EQ(nav->Layout().ContentHeight(), 1380);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(nav->Layout().ScrollRange(), 1380);
    // For a bar starting at 0, the content length equals maximum + pageStep, here 1380.
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 1380);
    // groups are stacked: the last header sits right under the three groups above it
    EXPECT_EQ(nav->Header(3)->mapTo(nav, QPoint(0, 0)).y(), 285 + 205 + 205);

    // Clicking all four headers folds every group, leaving four 24-pixel headers, 96 pixels in
    // all.
    for (int g : {0, 1, 2, 3})
        QTest::mouseClick(nav->Header(g), Qt::LeftButton);
    EXPECT_EQ(nav->Layout().ContentHeight(), 4 * 24);
    EXPECT_FALSE(bar->isEnabled());
    // With nothing to scroll, both range and position read 1.
    EXPECT_EQ(nav->Layout().ScrollRange(), 1);
    EXPECT_EQ(nav->Layout().ScrollPosition(), 1);

    // a taller window fits everything without scrolling
    for (int g = 0; g < 4; ++g)
        nav->SetGroupExpanded(g, true);
    // At 1600 pixels high, all 1380 pixels of content fit.
    window.resize(800, 1600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(MainWindowTest, ArrowsBarClicksAndWheelMoveFiftyPixelsAndStopAtTheEnds)
{
    NavigationPanel* nav = window.Navigation();
    for (int g = 0; g < 4; ++g)
        nav->SetGroupExpanded(g, true);
    QScrollBar* bar = nav->ScrollBar();
    // last is the farthest the content can move up.
    const int last = 1380 - nav->height();
    QToolButton* firstHeader = nav->Header(0);
    auto contentTop = [&] { return firstHeader->mapTo(nav, QPoint(0, 0)).y(); };

    // One single step and one page step are 50 pixels each, giving 100.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 50);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(contentTop(), -100);

    // A wheel delta of -120 is one notch down, and it also moves 50.
    QWheelEvent down(QPointF(20, 20), nav->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(nav, &down);
    EXPECT_EQ(bar->value(), 150);
    EXPECT_EQ(contentTop(), -150);

    // Ten page steps back clamp at 0. Forty single steps forward (2000 pixels) clamp at last.
    for (int i = 0; i < 10; ++i)
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(contentTop(), 0);
    for (int i = 0; i < 40; ++i)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), last);
    EXPECT_EQ(contentTop(), -last);
    // Three notches on the bar when it is already at its end leave it at last.
    QWheelEvent further(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -360),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &further);
    EXPECT_EQ(bar->value(), last);
}

TEST_F(MainWindowTest, GatedToolbarButtonsAskForLoginThenPermission)
{
    int made = 0;
    // Only 新增房源 has a factory; made stays 0 for as long as the gate refuses.
    RegisterWindow("新增房源", "新增房源", &made);
    struct Case
    {
        const char* button;
        const char* permission;
    };
    // The 贷款计算 button is gated by the 贷款计算器 permission, not by its own text.
    const Case cases[] = {{"新增房源", "新增房源"}, {"新增租售", "新增租售"}, {"贷款计算", "贷款计算器"}};
    for (const Case& c : cases) {
        messages.Clear();
        // Each case starts logged out, with no messages and no permissions.
        session = FakeSession{};
        Trigger(c.button);
        ASSERT_EQ(messages.Entries().size(), 1) << c.button;
        EXPECT_EQ(messages.Last().title, "提示");
        EXPECT_EQ(messages.Last().text, kNotLoggedIn);
        EXPECT_EQ(messages.Last().icon, MessageIcon::None);

        // logged in with every permission but the one needed
        session.loggedIn = true;
        // Every navigation item's name is granted as a permission, and then the one this button
        // needs is removed.
        for (QString p : NavigationLayout::Items())
            session.permissions << p;
        session.permissions.remove(c.permission);
        Trigger(c.button);
        ASSERT_EQ(messages.Entries().size(), 2) << c.button;
        EXPECT_EQ(messages.Last().text, kNotAllowed);
    }
    EXPECT_EQ(made, 0);

    messages.Clear();
    LogIn({"新增房源"});
    Trigger("新增房源");
    Trigger("新增房源");
    EXPECT_TRUE(messages.Entries().isEmpty());
    EXPECT_EQ(made, 1) << "one window per name";
    QWidget* opened = window.TaskWindow("新增房源");
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    // A window of the work area, in a frame of its own there.
    QMdiSubWindow* frame = window.TaskWindowFrame("新增房源");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(opened->parentWidget(), frame);
    EXPECT_TRUE(window.Work()->subWindowList().contains(frame));
    EXPECT_EQ(opened->windowModality(), Qt::NonModal);
}

TEST_F(MainWindowTest, LoginOpensTheLoginWindowOnlyWhenNobodyIsLoggedIn)
{
    // While logged out, the button only calls the loginRequested hook and shows no message.
    Trigger("登录");
    EXPECT_EQ(session.loginRequests, 1);
    EXPECT_TRUE(messages.Entries().isEmpty());

    // Once logged in, the hook is not called again and a message is shown instead.
    session.loggedIn = true;
    Trigger("登录");
    EXPECT_EQ(session.loginRequests, 1);
    ASSERT_EQ(messages.Entries().size(), 1);
    EXPECT_EQ(messages.Last().title, "提示");
    EXPECT_EQ(messages.Last().text, "提示：已登录系统！");
}

TEST_F(MainWindowTest, ItemsFollowPermissionsAndOpenTheirWindows)
{
    int made = 0;
    RegisterWindow("房源列表", "房源列表", &made);
    LogIn({"房源列表", "贷款计算器", "修改密码"});
    // Each item is enabled exactly when its text is among the granted permissions.
    for (QToolButton* item : window.Navigation()->Items()) {
        const bool held = session.permissions.contains(item->text());
        EXPECT_EQ(item->isEnabled(), held) << item->text().toStdString();
    }
    QTest::mouseClick(window.Navigation()->Item("房源列表"), Qt::LeftButton);
    EXPECT_EQ(made, 1);
    ASSERT_NE(window.TaskWindow("房源列表"), nullptr);
    EXPECT_EQ(window.TaskWindow("房源列表")->windowTitle(), "房源列表");
}

TEST_F(MainWindowTest, ItemsOfFoldedGroupsAreMadeWhenOpenedUnderThePermissionsThenHeld)
{
    NavigationPanel* nav = window.Navigation();
    // This counts buttons marked with the navItem property, that is, the navigation items made so
    // far.
    const auto made = [nav] {
        QStringList names;
        for (QToolButton* b : nav->findChildren<QToolButton*>())
            if (b->property("navItem").toBool())
                names << b->text();
        return names.size();
    };
    EXPECT_EQ(made(), 4);   // 房源信息 only
    // Applying permissions creates no items.
    LogIn({"租售统计", "新增楼盘"});
    EXPECT_EQ(made(), 4);

    // Unfolding group 3 makes its 16 items, for 20 in all.
    QTest::mouseClick(nav->Header(3), Qt::LeftButton);
    EXPECT_EQ(made(), 20);
    QToolButton* statistics = nav->Item("租售统计");
    ASSERT_NE(statistics, nullptr);
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_TRUE(statistics->isEnabled());
    EXPECT_FALSE(nav->Item("业绩统计")->isEnabled());
    // In place: the second item of its group, centred under the header.
    EXPECT_EQ(statistics->pos(), QPoint(nav->Item("新增租售")->x(), NavigationLayout::ItemTop(1)));
    EXPECT_EQ(statistics->x(), nav->Item("新增房源")->x());

    // Asked for by name, a folded group's items are made with the permissions in force.
    EXPECT_TRUE(nav->Item("数据导入")->isEnabled());   // opened by 新增楼盘
    EXPECT_FALSE(nav->Item("修改密码")->isEnabled());
    // Asking for 数据导入 by name made its group's six items, for 26 in all.
    EXPECT_EQ(made(), 26);

    // ResetNavigation makes the last four items and disables every item.
    window.ResetNavigation();
    for (QToolButton* item : nav->Items())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_EQ(made(), 30);
}

TEST_F(MainWindowTest, LogoutClosesTaskWindowsAndReturnsToTheLoggedOutState)
{
    RegisterWindow("房源列表", "房源列表");
    RegisterWindow("客户列表", "客户列表");
    LogIn({"房源列表", "客户列表"});
    window.SetBanner("→ 欢迎[<b>张三</b>]进入房产中介系统  您上次登录时间为：");
    window.SetOperatorNumber("1001");
    window.Reminder()->show();
    // QPointer tracks deletion, so after logout the test can tell closed windows from merely
    // hidden ones.
    QPointer<QWidget> listings = window.OpenTaskWindow("房源列表");
    QPointer<QWidget> customers = window.OpenTaskWindow("客户列表");
    // a window opened by another window, as an edit window from a list
    QPointer<QWidget> edit = new QWidget(listings, Qt::Window);
    edit->show();
    ASSERT_TRUE(listings && customers && edit->isVisible());

    // Logout runs through the logout and resetPermissions hooks and closes the task windows,
    // including one opened by a task window.
    Trigger("注销");
    // This runs the deferred deletions so the pointers below can read null.
    DeleteClosed();
    EXPECT_EQ(session.logouts, 1);
    EXPECT_FALSE(session.loggedIn);
    EXPECT_TRUE(listings.isNull());
    EXPECT_TRUE(customers.isNull());
    // A window opened from a task window may be either deleted or hidden; both pass.
    EXPECT_TRUE(edit.isNull() || !edit->isVisible());
    EXPECT_EQ(window.TaskWindow("房源列表"), nullptr);
    EXPECT_FALSE(window.Reminder()->isVisible());
    EXPECT_EQ(window.Banner(), MainWindow::WelcomeBanner());
    EXPECT_EQ(window.StatusPane(0)->text(), "操作员：");
    for (QToolButton* item : window.Navigation()->Items())
        EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(session.permissions.isEmpty());
    EXPECT_TRUE(window.isVisible()) << "the main window stays";
}

TEST_F(MainWindowTest, ReminderButtonsNeedTheirPermissions)
{
    int rentals = 0, followUps = 0;
    RegisterWindow("出租到期提示", "房源出租到期提示列表", &rentals);
    RegisterWindow("跟进提示", "房源跟进提示列表", &followUps);
    // Only the follow-up permission is held, so one reminder button opens its window and the other
    // is refused.
    LogIn({"跟进提示"});
    ReminderPanel* panel = window.Reminder();
    panel->SetSummary("您有<font color=red>2</font>条出租到期提示<br>您有<font color=red>3</font>条跟进提示");
    panel->show();
    // The buttons start hidden, so they are shown here alongside the summary set above.
    panel->RentalButton()->show();
    panel->FollowUpButton()->show();

    QTest::mouseClick(panel->RentalButton(), Qt::LeftButton);
    EXPECT_EQ(rentals, 0);
    ASSERT_EQ(messages.Entries().size(), 1);
    EXPECT_EQ(messages.Last().text, kNotAllowed);

    QTest::mouseClick(panel->FollowUpButton(), Qt::LeftButton);
    EXPECT_EQ(followUps, 1);
    // There is still one message, because the permitted click adds none.
    EXPECT_EQ(messages.Entries().size(), 1);

    QTest::mouseClick(panel->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MainWindowTest, ClockTickShowsTimeDateAndWeekday)
{
    // The clock pads with zeros but the status date does not (9时5分); 10 March 2024 is a Sunday.
    window.TickClock(QDateTime(QDate(2024, 3, 10), QTime(9, 5, 0)));
    EXPECT_EQ(window.ClockLabel()->text(), "09:05:00");
    EXPECT_EQ(window.StatusPane(2)->text(), "2024年3月10日9时5分");
    EXPECT_EQ(window.StatusPane(3)->text(), "今天是星期日");
}

TEST_F(MainWindowTest, BackgroundPictureIsShownOnlyWhenReadable)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bg.jpg");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are not an image, so setting the picture fails and the work area keeps no
    // picture.
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(window.SetBackgroundPicture(bad));
    EXPECT_TRUE(window.Work()->Picture().isNull());
    // A file that does not exist fails as well.
    EXPECT_FALSE(window.SetBackgroundPicture(dir.filePath("missing.bmp")));

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString good = dir.filePath("bg.bmp");
    ASSERT_TRUE(image.save(good));
    EXPECT_TRUE(window.SetBackgroundPicture(good));
    EXPECT_EQ(window.Work()->Picture().size(), QSize(40, 30));
    // the picture fills the area whatever its proportions
    const QImage shown = window.Work()->grab().toImage();
    // The sampled pixel is near the bottom right of the whole work area, far beyond 40×30, so it
    // shows the picture was stretched to fill it.
    EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() - 2), QColor(Qt::darkCyan));
}

// A task window opens centred on the work area, off the navigation panel; one larger than the
// work area starts at its edge as far as the screen allows, and none leaves the screen.
TEST_F(MainWindowTest, TaskWindowsOpenCentredOnTheWorkArea)
{
    // This is registered directly to give the window a fixed 300×200 size; the name is still added
    // to registered for TearDown.
    registered << "小窗口";
    RegisterTaskWindow("小窗口", [](MainWindow&) {
        auto* w = new QWidget;
        w->setWindowTitle("小窗口");
        w->resize(300, 200);
        return w;
    });
    QWidget* opened = window.OpenTaskWindow("小窗口");
    ASSERT_NE(opened, nullptr);
    QMdiSubWindow* frame = window.TaskWindowFrame("小窗口");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(opened->size(), QSize(300, 200)) << "the window keeps its size inside its frame";
    const QRect work = window.Work()->viewport()->rect();
    const QRect placed = frame->geometry();
    EXPECT_TRUE(work.contains(placed)) << placed.x() << "," << placed.y();
    // A tolerance of one pixel allows for rounding when the size difference is odd.
    EXPECT_LE(std::abs(placed.center().x() - work.center().x()), 1);
    EXPECT_LE(std::abs(placed.center().y() - work.center().y()), 1);
    // Opening it again leaves it where it is.
    frame->move(placed.topLeft() + QPoint(7, 5));
    window.OpenTaskWindow("小窗口");
    EXPECT_EQ(frame->pos(), placed.topLeft() + QPoint(7, 5));

    const QRect screen(0, 0, 1280, 800);
    const QRect area(170, 90, 630, 490);
    struct Case { QSize size; QPoint at; };
    // Worked example for the centred case: 170 + (630 − 300) / 2 = 335 and 90 + (490 − 200) / 2 =
    // 235. 800 is wider than 630, so the window starts at the area's corner. A window 1200 wide
    // placed at x = 170 would end at 1370, past 1280, so x becomes 1280 − 1200 = 80.
    const Case cases[] = {
        {{300, 200}, {335, 235}},    // centred
        {{800, 500}, {170, 90}},     // wider and taller: from the work area's corner
        {{1200, 500}, {80, 90}},     // as wide as the screen allows
        {{1400, 900}, {0, 0}},       // larger than the screen: its top left corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindow::TaskWindowPosition(c.size, area, screen), c.at) << c.size.width() << "x" << c.size.height();
}

// Task windows are windows to assistive technologies, named by their title as it changes.
TEST_F(MainWindowTest, TaskWindowsAreAccessibleWindowsNamedByTheirTitle)
{
    RegisterWindow("项目类型", "项目类型");
    QWidget* types = window.OpenTaskWindow("项目类型");
    ASSERT_NE(types, nullptr);
    // The window the operator sees is its frame in the work area.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window.TaskWindowFrame("项目类型"));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name), "项目类型");
    // Changing the title updates both the widget's accessible name and the frame's.
    types->setWindowTitle(" 项目类型--房屋朝向");
    EXPECT_EQ(types->accessibleName(), " 项目类型--房屋朝向");
    EXPECT_EQ(iface->text(QAccessible::Name), " 项目类型--房屋朝向");
    // A window of its own (opened without the main window) is a window too.
    QWidget own;
    own.setWindowTitle("贷款计算器");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&own)->role(), QAccessible::Window);
    // A part of a window stays a part.
    QWidget part(types);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&part)->role(), QAccessible::Client);
}

// Task windows live in the work area: they are parts of the main window that nothing outside
// can put behind it; opening another window keeps the open ones, and opening one again brings
// it to the front.
TEST_F(MainWindowTest, TaskWindowsStayInTheWorkAreaAndComeToTheFrontWhenOpenedAgain)
{
    RegisterWindow("房源列表", "房源列表");
    RegisterWindow("客户列表", "客户列表");
    QWidget* listings = window.OpenTaskWindow("房源列表");
    QWidget* customers = window.OpenTaskWindow("客户列表");
    ASSERT_TRUE(listings && customers);
    for (QWidget* w : {listings, customers}) {
        // Task windows are children inside the work area, not top-level windows, and window()
        // returns the main window.
        EXPECT_FALSE(w->isWindow());
        EXPECT_EQ(w->window(), &window);
        EXPECT_TRUE(w->isVisible());
    }
    // The last window opened is at the front.
    EXPECT_EQ(window.FrontTaskWindow(), customers);
    // Opening again returns the same widget and brings it to the front.
    EXPECT_EQ(window.OpenTaskWindow("房源列表"), listings);
    EXPECT_EQ(window.FrontTaskWindow(), listings);
    EXPECT_TRUE(customers->isVisible()) << "opening another window hides none";

    // A minimised one comes back when opened again.
    window.TaskWindowFrame("客户列表")->showMinimized();
    EXPECT_EQ(window.OpenTaskWindow("客户列表"), customers);
    EXPECT_FALSE(window.TaskWindowFrame("客户列表")->isMinimized());
    EXPECT_TRUE(customers->isVisible());
    EXPECT_EQ(window.FrontTaskWindow(), customers);
}

// The 窗口 menu lists the open windows (the front one ticked), brings the one chosen to the front,
// switches with Ctrl+Tab, cascades, tiles and closes them all.
TEST_F(MainWindowTest, WindowMenuListsArrangesSwitchesAndClosesTaskWindows)
{
    const char* names[] = {"房源列表", "客户列表", "看房列表"};
    for (const char* n : names)
        RegisterWindow(n, n);
    for (const char* n : names) {
        // All three get the same size and position, so cascading and tiling have to move them
        // before they can be told apart.
        window.OpenTaskWindow(n)->resize(200, 120);
        window.TaskWindowFrame(n)->move(10, 10);
    }
    QMenu* menu = window.WindowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "窗口(&W)");
    window.RefreshWindowMenu();
    QStringList listed;
    QString ticked;
    for (QAction* a : menu->actions()) {
        if (a->isCheckable()) {
            listed << a->text();
            if (a->isChecked())
                ticked = a->text();
        }
    }
    // Windows are listed in the order opened, and the last one opened is ticked as the front
    // window.
    EXPECT_EQ(listed, QStringList({"房源列表", "客户列表", "看房列表"}));
    EXPECT_EQ(ticked, "看房列表");

    window.WindowMenuAction("房源列表")->trigger();
    EXPECT_EQ(window.FrontTaskWindow(), window.TaskWindow("房源列表"));

    // Ctrl+Tab from inside the front window goes to the next one and back with Ctrl+Shift+Tab.
    QAction* next = window.WindowMenuAction("下一个窗口");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // Next followed by previous returns to the same window.
    QWidget* before = window.FrontTaskWindow();
    next->trigger();
    EXPECT_NE(window.FrontTaskWindow(), before);
    window.WindowMenuAction("上一个窗口")->trigger();
    EXPECT_EQ(window.FrontTaskWindow(), before);

    window.WindowMenuAction("层叠")->trigger();
    QSet<int> lefts;
    for (const char* n : names)
        lefts << window.TaskWindowFrame(n)->x();
    EXPECT_EQ(lefts.size(), 3) << "cascaded windows are stepped";

    window.WindowMenuAction("平铺")->trigger();
    // Every pair of tiled frames must not overlap.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(window.TaskWindowFrame(names[i])->geometry().intersects(window.TaskWindowFrame(names[j])->geometry()))
                << names[i] << " " << names[j];

    QPointer<QWidget> one = window.TaskWindow("房源列表");
    // Pending deletions are run twice before the pointer and the frame list are checked.
    window.WindowMenuAction("关闭全部")->trigger();
    DeleteClosed();
    DeleteClosed();
    EXPECT_TRUE(one.isNull());
    EXPECT_TRUE(window.OpenTaskWindows().isEmpty());
    EXPECT_TRUE(window.Work()->subWindowList().isEmpty());
    window.RefreshWindowMenu();
    // With no windows left, arranging is disabled.
    EXPECT_FALSE(window.WindowMenuAction("层叠")->isEnabled()) << "nothing to arrange";
}

// A window that closes itself (an entry window after saving) or hides itself takes its frame
// along; a minimised one keeps it; one that refuses to close stays.
TEST_F(MainWindowTest, AWindowThatClosesItselfTakesItsFrameAlong)
{
    RegisterWindow("新增房源", "新增房源");
    QPointer<QWidget> entry = window.OpenTaskWindow("新增房源");
    QPointer<QMdiSubWindow> frame = window.TaskWindowFrame("新增房源");
    ASSERT_TRUE(entry && frame);
    // Closing the content, not the frame, must still remove the frame; events and deletions are
    // run in between.
    entry->close();
    DeleteClosed();
    QCoreApplication::processEvents();
    DeleteClosed();
    EXPECT_TRUE(entry.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(window.TaskWindow("新增房源"), nullptr);

    RegisterWindow("客户列表", "客户列表");
    QPointer<QWidget> list = window.OpenTaskWindow("客户列表");
    frame = window.TaskWindowFrame("客户列表");
    // Minimising keeps the frame.
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame.isNull()) << "minimised, not closed";
    frame->showNormal();
    // Hiding the content makes the frame either go away or become hidden; both pass.
    list->hide();
    QCoreApplication::processEvents();
    DeleteClosed();
    DeleteClosed();
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());

    // A window that says no to closing (unsaved input kept) keeps its frame.
    struct Refusing : QWidget
    {
        // Ignoring the close event is how this window refuses to close.
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    auto* refusing = new Refusing;
    refusing->setWindowTitle("修改房源");
    // ShowTaskWindow places a widget made outside the registry under a name.
    window.ShowTaskWindow("修改房源", refusing);
    // Closing the frame asks its content first, so the refusal keeps both visible.
    window.TaskWindowFrame("修改房源")->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.TaskWindowFrame("修改房源")->isVisible());
    EXPECT_TRUE(refusing->isVisible());
}

// Dialogs and windows a task window opens (a message, the picture window, a file dialog) appear
// centred on that task window, not on the main window or the screen's corner; shown again, they
// stay where they were put.
TEST_F(MainWindowTest, WindowsOpenedByATaskWindowAreCentredOnIt)
{
    window.resize(1000, 700);
    RegisterWindow("房源列表", "房源列表");
    QWidget* list = window.OpenTaskWindow("房源列表");
    list->resize(300, 200);
    QMdiSubWindow* frame = window.TaskWindowFrame("房源列表");
    // The frame is moved to the top right so that centring on the opener gives a different point
    // from centring on the main window.
    frame->move(window.Work()->viewport()->width() - frame->width(), 0);   // top right of the work area
    // This is the opener's rectangle in screen coordinates, the same space that the top-level
    // windows' frameGeometry uses.
    const QRect opener(frame->mapToGlobal(QPoint(0, 0)), frame->size());

    QMessageBox message(QMessageBox::NoIcon, "提示", "请选择被操作房源", QMessageBox::Ok, list);
    QWidget picture(list, Qt::Window);
    picture.setWindowTitle("查看图片");
    picture.resize(240, 160);
    QDialog dialog(list);
    dialog.resize(120, 90);
    // A message box, a separate window and a dialog, all parented to the task window.
    for (QWidget* w : {static_cast<QWidget*>(&message), &picture, static_cast<QWidget*>(&dialog)}) {
        w->show();
        const QPoint centre = w->frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - opener.center().x()), 1) << w->windowTitle().toStdString();
        EXPECT_LE(std::abs(centre.y() - opener.center().y()), 1) << w->windowTitle().toStdString();
    }
    picture.hide();
    // Moved by hand while hidden, it keeps that place when shown again.
    picture.move(5, 5);
    picture.show();
    EXPECT_EQ(picture.pos(), QPoint(5, 5));

    const QRect screen(0, 0, 1280, 800);
    // A 200×100 box centred on the 400×300 rect at (100,100) gives 100 + 100 = 200 on each axis.
    EXPECT_EQ(CentredOn(QSize(200, 100), QRect(100, 100, 400, 300), screen), QPoint(200, 200));
    // Centring on the 100×50 rect at (1180,0) gives (1130,-25); keeping it on the screen turns
    // that into (1080,0).
    EXPECT_EQ(CentredOn(QSize(200, 100), QRect(1180, 0, 100, 50), screen), QPoint(1080, 0)) << "kept on the screen";
}

// Labels whose text changes keep their names and say what they show.
TEST_F(MainWindowTest, ChangingLabelsExposeTheirText)
{
    window.TickClock(QDateTime(QDate(2024, 3, 10), QTime(9, 5, 0)));
    window.SetOperatorNumber("1001");
    window.SetBanner("→ 欢迎[<b>张三</b>]进入房产中介系统");
    struct Expected { QLabel* label; const char* name; const char* text; };
    // The banner's description drops the <b> markup found in its text.
    const Expected labels[] = {
        {window.ClockLabel(), "时钟", "09:05:00"},
        {window.StatusPane(0), "状态栏第1栏", "操作员：1001"},
        {window.StatusPane(2), "状态栏第3栏", "2024年3月10日9时5分"},
        {window.StatusPane(3), "状态栏第4栏", "今天是星期日"},
        {window.findChild<QLabel*>("banner"), "欢迎", "→ 欢迎[张三]进入房产中介系统"},
    };
    for (const Expected& e : labels) {
        ASSERT_NE(e.label, nullptr) << e.name;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e.label);
        ASSERT_NE(iface, nullptr) << e.name;
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(e.name));
        EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(e.text)) << e.name;
    }
}

TEST(AboutWindowTest, ShowsTheWelcomeLinesInAGroupBox)
{
    AboutWindow about;
    EXPECT_EQ(about.windowTitle(), "关于");
    EXPECT_EQ(about.size(), QSize(372, 225));
    auto* group = about.findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "关于");
    QStringList texts;
    for (QLabel* label : group->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("QM58软件欢迎您使用"));
    EXPECT_TRUE(texts.contains("管理创造财富"));
}

TEST(MessageSeamTest, RecorderAnswersQuestionsInOrderAndRestoresTheDialogs)
{
    MessageSink* before = Messages::Current();
    {
        // The recorder makes itself current while it lives and restores the previous sink when
        // destroyed.
        RecordingMessages recorder;
        EXPECT_EQ(Messages::Current(), &recorder);
        // Answers are used in order, and once they run out Ask returns false.
        recorder.QueueAnswers({true, false});
        EXPECT_TRUE(Messages::Ask(nullptr, "提示", "确定删除吗？"));
        EXPECT_FALSE(Messages::Ask(nullptr, "提示", "确定删除吗？"));
        EXPECT_FALSE(Messages::Ask(nullptr, "提示", "没有准备答案时取消"));
        Messages::Show(nullptr, "信息：", "删除成功！");
        // Three questions and one plain message were recorded, and the last entry is not a
        // question.
        ASSERT_EQ(recorder.Entries().size(), 4);
        EXPECT_TRUE(recorder.Entries()[0].question);
        EXPECT_TRUE(recorder.Entries()[0].answer);
        EXPECT_EQ(recorder.Entries()[0].icon, MessageIcon::Question);
        EXPECT_FALSE(recorder.Last().question);
        EXPECT_EQ(recorder.Last().title, "信息：");
    }
    EXPECT_EQ(Messages::Current(), before);
}

} // namespace
