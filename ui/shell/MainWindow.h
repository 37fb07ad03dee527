#pragma once
// The main window "QM58软件 - 房产中介系统": toolbar, clock, navigation panel, banner, work area
// with the work-reminder panel, and the status bar. Every task window is opened from here.
//
// The window keeps no session of its own: whoever owns the operator session fills in the
// hooks (logged in?, holds permission?, open the login window, clear the session).
#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

#include "ui/shell/NavigationPictures.h"

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class NavigationPanel;
class ReminderPanel;
class WorkArea;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char* kTitle = "QM58软件 - 房产中介系统";
    static QString WelcomeBanner() { return QStringLiteral("→ 欢迎使用QM58软件 - 房产中介系统"); }
    static QString OperatorPaneText() { return QStringLiteral("操作员："); }

    struct Hooks
    {
        // Whether an operator is logged in (nobody when unset).
        std::function<bool()> isLoggedIn;
        // Whether the logged-in operator holds the permission of this name (none when unset).
        std::function<bool(const QString&)> hasPermission;
        // Toolbar 登录 while nobody is logged in: show the login window modal.
        std::function<void(MainWindow&)> loginRequested;
        // Toolbar 注销: empty the operator session (number, name, digest, logged out).
        std::function<void()> logout;
        // All permission flags to false; part of ResetNavigation.
        std::function<void()> resetPermissions;
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The program's main window while one exists.
    static MainWindow* Instance();
    // Has the pictures the window shows when it opens drawn on a thread of their own while it
    // is built (NavigationPictures::DrawAhead); before the window is made. Keep the result
    // while the application object lives.
    [[nodiscard]] static NavigationPictures::DrawingAhead DrawPicturesAhead();

    Hooks& hooks() { return m_hooks; }

    // Disables the 29 navigation items and resets the permissions (hook).
    void ResetNavigation();
    // Enables each navigation item exactly when `has` answers true for its name.
    void ApplyPermissions(const std::function<bool(QString)>& has);
    // Closes every open task window.
    void CloseTaskWindows();

    // Opens the task window registered under `name` as a non-modal window of the work area, or
    // brings the open one to the front; nullptr when no window is registered under that name.
    QWidget* OpenTaskWindow(const QString& name);
    // Shows a window made elsewhere as the task window `name` (one instance per name) in a
    // frame of the work area, where clicking the main window cannot hide it. A window not yet
    // shown opens centred on the work area; its accessible name follows its title. Closing
    // the window (or the window closing itself) closes its frame.
    QWidget* ShowTaskWindow(const QString& name, QWidget* window);
    // Where a task window of this size opens: centred on the work area, moved right or down to
    // the work area's edge when it is larger and the screen has room, and never off the screen
    // (all in one coordinate system; inside the work area `screen` is the work area itself).
    static QPoint TaskWindowPosition(const QSize& window, const QRect& workArea, const QRect& screen);
    // The open task window of this name, nullptr when it is not open.
    QWidget* TaskWindow(const QString& name) const;
    // The frame in the work area holding the open task window `name`, nullptr when not open.
    QMdiSubWindow* TaskWindowFrame(const QString& name) const;
    // The task window in front (the active one of the work area), nullptr when none is open.
    QWidget* FrontTaskWindow() const;
    // The open task windows, in the order they were opened.
    QList<QWidget*> OpenTaskWindows() const;
    // The 窗口 menu: 层叠, 平铺, 关闭全部, 下一个窗口 (Ctrl+Tab), 上一个窗口 (Ctrl+Shift+Tab) and
    // one checkable item per open task window (the front one checked), which brings it to the
    // front. The window items are brought up to date whenever the menu opens.
    QMenu* WindowMenu() const { return m_windowMenu; }
    // The 窗口 menu's action with this text.
    QAction* WindowMenuAction(const QString& text) const;
    void RefreshWindowMenu();

    // Checks done by toolbar buttons: a logged-in operator ("提示：请先登陆系统！") holding
    // `permission` ("提示：未经授权无法执行！"). Shows the refusal and answers false.
    bool CheckAllowed(const QString& permission);
    // The permission check alone (for windows only reachable while logged in).
    bool CheckPermission(const QString& permission);

    // Banner above the work area: rich text, or the welcome as plain text.
    void SetBanner(const QString& richText);
    QString Banner() const;
    void ResetBanner();
    // Status pane 0: "操作员：" followed by the operator number (nothing when empty).
    void SetOperatorNumber(const QString& operatorId);
    // The four status panes (0..3).
    QLabel* StatusPane(int index) const;
    // A warning that stays at the right of the status bar for the rest of the run (the whole
    // text in its tooltip); empty text removes it.
    void ShowNotice(const QString& text);
    QLabel* Notice() const { return m_notice; }

    // Background of the work area; false (and none) when the picture cannot be read.
    bool SetBackgroundPicture(const QString& path);

    NavigationPanel* Navigation() const { return m_navigation; }
    ReminderPanel* Reminder() const { return m_reminder; }
    WorkArea* Work() const { return m_work; }
    QLabel* ClockLabel() const { return m_clock; }
    QToolBar* ToolBar() const { return m_toolbar; }
    // The toolbar action with this text ("登录", "注销", ...).
    QAction* ToolbarAction(const QString& text) const;

    // Shows `now` in the clock label and the date-time panes.
    void TickClock(const QDateTime& now);

    // Toolbar actions.
    void Login();
    void Logout();
    void NewListing();
    void NewDeal();
    void LoanCalculator();
    void About();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After a logout has run.
    void loggedOut();

private:
    void buildToolbar();
    void buildCentre();
    void buildStatusBar();
    void buildWindowMenu();
    // Closes the frame of a task window that closed or hid itself (not one only minimised).
    void dropEmptyFrame(QMdiSubWindow* frame);
    void openGated(const QString& permission, const QString& window);

    Hooks m_hooks;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_banner = nullptr;
    NavigationPanel* m_navigation = nullptr;
    WorkArea* m_work = nullptr;
    ReminderPanel* m_reminder = nullptr;
    QList<QLabel*> m_panes;
    QLabel* m_notice = nullptr;
    QTimer* m_clockTimer = nullptr;
    QHash<QString, QAction*> m_actions;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowMenuFixed;
    QList<QAction*> m_windowMenuItems;
    QHash<QString, QPointer<QWidget>> m_taskWindows;
};
