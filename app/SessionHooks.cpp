/*
 * Fills the main window's hook functions with calls on the shared operator session, and registers
 * the after-login step that counts reminders.
 */
#include "app/SessionHooks.h"

#include "admin/OperatorSession.h"
#include "ui/admin/LoginWindow.h"
#include "ui/listings/FollowUpWindows.h"
#include "ui/matching/NewMatchListWindow.h"
#include "ui/shell/MainWindow.h"

void InstallSessionHooks(MainWindow& window)
{
    MainWindow::Hooks& hooks = window.hooks();
    // Each lambda captures nothing and reads Session() only when called, so it follows logins made
    // later.
    hooks.isLoggedIn = [] { return Session().LoggedIn; };
    hooks.hasPermission = [](const QString& name) { return HasPermission(name); };
    hooks.loginRequested = [](MainWindow& main) {
        LoginWindow login(&main);
        // exec runs the login dialog modally over the main window.
        login.exec();
    };
    hooks.logout = [] { Session().Clear(); };
    hooks.resetPermissions = [] { Session().Permissions.Clear(); };
    // The reminder panel counts the operator's due rentals, follow-ups and new matches once per
    // login.
    LoginWindow::SetAfterLogin([](MainWindow& main) {
        CountReminders(main);
        CountNewMatchReminder(main);
    });
}
