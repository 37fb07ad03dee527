/*
 * Registers the hold task windows and provides the openers used by the list for one hold's view
 * and for the deposit statistics; NewDepositStatsWindow builds the statistics window for both the
 * registry and OpenDepositStats.
 */
#include "ui/reservations/ReservationWindows.h"

#include <QString>

#include "ui/reservations/ReservationListWindow.h"
#include "ui/reservations/ReservationViewWindow.h"
#include "ui/reservations/ReservationWindow.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/PeriodStatsWindow.h"

void RegisterReservationWindows()
{
    RegisterTaskWindow(QStringLiteral("预留预售"), [](MainWindow&) { return new ReservationWindow; });
    RegisterTaskWindow(QStringLiteral("预留预售列表"), [](MainWindow&) { return new ReservationListWindow; });
    RegisterTaskWindow(QStringLiteral("定金统计"), [](MainWindow&) { return NewDepositStatsWindow(); });
}

QWidget* OpenReservationView(const QString& holdId)
{
    // The key joins the title and the hold number, so each hold gets its own view window; for
    // example, hold 5 opens under "查看房源预留预售:5".
    return OpenTaskWindowOnce(QStringLiteral("查看房源预留预售:") + holdId,
                              [&holdId]() -> QWidget* { return new ReservationViewWindow(holdId); });
}

QWidget* NewDepositStatsWindow()
{
    PeriodStats stats;
    stats.table = QStringLiteral("ldxx");
    stats.dateColumn = QStringLiteral("ld_djrq");
    stats.operatorColumn = QStringLiteral("ld_czy");
    // One summed column, 定金金额 from ld_djje at width 170, over table ldxx with ld_djrq as the date
    // column and ld_czy as the operator column.
    stats.sums = {{QStringLiteral("定金金额"), 170, {QStringLiteral("ld_djje")}}};
    return new PeriodStatsWindow(stats, QStringLiteral("定金统计"), QStringLiteral(" 定金统计"));
}

QWidget* OpenDepositStats()
{
    return ShowTaskWindowOrOwn(QStringLiteral("定金统计"), NewDepositStatsWindow());
}
