#include "app/shell/TaskWindowCatalog.h"

#include "ui/ChangePasswordWindow.h"
#include "ui/PermissionWindow.h"
#include "ui/TaskWindowRegistry.h"

void RegisterTaskWindows()
{
    // One line per window, e.g.
    //   RegisterTaskWindow(QStringLiteral("房源列表"), [](MainWindow&) { return new ListingListWindow; });
    RegisterTaskWindow(QStringLiteral("修改密码"), [](MainWindow&) { return new ChangePasswordWindow; });
    RegisterTaskWindow(QStringLiteral("人员分工"), [](MainWindow&) { return new PermissionWindow; });
}
