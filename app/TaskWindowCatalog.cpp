/*
 * Fills the task window registry. Each RegisterTaskWindow call ties a name to a factory lambda,
 * which ignores its MainWindow argument and returns a new window. The Register…Windows calls add
 * the windows of each area. PartyPicker is then given OpenNamedTaskWindow, so the pickers open
 * windows by name through the same registrations.
 */
#include "app/TaskWindowCatalog.h"

#include "ui/buildings/BuildingEntryWindow.h"
#include "ui/buildings/BuildingListWindow.h"
#include "ui/admin/ChangePasswordWindow.h"
#include "ui/admin/ImportWindow.h"
#include "ui/customers/CustomerWindows.h"
#include "ui/deals/DealWindows.h"
#include "ui/landlords/LandlordWindows.h"
#include "ui/listings/ListingWindows.h"
#include "ui/matching/MatchWindows.h"
#include "ui/reservations/ReservationWindows.h"
#include "ui/viewings/ViewingWindows.h"
#include "ui/deals/LoanCalculatorWindow.h"
#include "ui/admin/LogViewWindow.h"
#include "ui/admin/ProjectTypesWindow.h"
#include "ui/admin/SettingsWindow.h"
#include "ui/admin/ViewCountStatsWindow.h"
#include "ui/admin/PermissionWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/PartyPicker.h"

// main calls this before constructing MainWindow, while the databases are still opening; no window
// is created here, because each lambda runs only when its window is opened.
void RegisterTaskWindows()
{
    // One line per window, e.g.
    //   RegisterTaskWindow(QStringLiteral("房源列表"), [](MainWindow&) { return new ListingListWindow; });
    RegisterTaskWindow(QStringLiteral("修改密码"), [](MainWindow&) { return new ChangePasswordWindow; });
    RegisterTaskWindow(QStringLiteral("人员分工"), [](MainWindow&) { return new PermissionWindow; });
    RegisterTaskWindow(QStringLiteral("项目类型"), [](MainWindow&) { return new ProjectTypesWindow; });
    RegisterTaskWindow(QStringLiteral("查看日志"), [](MainWindow&) { return new LogViewWindow; });
    RegisterTaskWindow(QStringLiteral("其它设置"), [](MainWindow&) { return new SettingsWindow; });
    RegisterTaskWindow(QStringLiteral("数据导入"), [](MainWindow&) { return new ImportWindow; });
    RegisterTaskWindow(QStringLiteral("查看次数统计"), [](MainWindow&) { return new ViewCountStatsWindow; });
    RegisterTaskWindow(QStringLiteral("新增楼盘"), [](MainWindow&) { return new BuildingEntryWindow; });
    RegisterTaskWindow(QStringLiteral("楼盘列表"), [](MainWindow&) { return new BuildingListWindow; });
    // Each area registers its own windows at this point in the sequence, between the admin and
    // building windows above and the loan calculator below.
    RegisterLandlordWindows();
    RegisterCustomerWindows();
    RegisterListingWindows();
    RegisterDealWindows();
    RegisterReservationWindows();
    RegisterViewingWindows();
    RegisterMatchWindows();
    RegisterTaskWindow(QStringLiteral("贷款计算器"), [](MainWindow&) { return new LoanCalculatorWindow; });

    // The pickers' "+" buttons open 新增房源 and 新增客户 as task windows of the main window.
    PartyPicker::SetWindowOpener(OpenNamedTaskWindow);
}
