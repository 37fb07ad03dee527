/*
 * Registers the three viewing windows under their navigation item names and opens the viewing view
 * and the fee statistics. Each view window is keyed by "查看看房登记:" followed by the viewing id, so
 * one viewing gets at most one open view while different viewings can be open side by side.
 */
#include "ui/viewings/ViewingWindows.h"

#include <QString>

#include "ui/shell/TaskWindowRegistry.h"
#include "ui/viewings/ViewingListWindow.h"
#include "ui/viewings/ViewingViewWindow.h"
#include "ui/viewings/ViewingWindow.h"
#include "ui/widgets/PeriodStatsWindow.h"

void RegisterViewingWindows()
{
    RegisterTaskWindow(QStringLiteral("看房登记"), [](MainWindow&) { return new ViewingWindow; });
    RegisterTaskWindow(QStringLiteral("看房登记列表"), [](MainWindow&) { return new ViewingListWindow; });
    // Like the two factories above, this one ignores the MainWindow it is given.
    RegisterTaskWindow(QStringLiteral("看房费统计"), [](MainWindow&) { return NewViewingFeeStatsWindow(); });
}

QWidget* OpenViewingView(const QString& viewingId)
{
    // Capturing viewingId by reference works because OpenTaskWindowOnce calls `make` before it
    // returns.
    return OpenTaskWindowOnce(QStringLiteral("查看看房登记:") + viewingId,
                              [&viewingId]() -> QWidget* { return new ViewingViewWindow(viewingId); });
}

QWidget* NewViewingFeeStatsWindow()
{
    PeriodStats stats;
    stats.table = QStringLiteral("kfxx");
    stats.dateColumn = QStringLiteral("kf_djrq");
    stats.operatorColumn = QStringLiteral("kf_czy");
    // A single sum named 看房费 over column kf_kff, counted per operator column kf_czy and dated by
    // kf_djrq.
    stats.sums = {{QStringLiteral("看房费"), 170, {QStringLiteral("kf_kff")}}};
    return new PeriodStatsWindow(stats, QStringLiteral("看房费统计"), QStringLiteral(" 看房费统计"));
}

QWidget* OpenViewingFeeStats()
{
    // A new statistics window is built on every call, without the look-up for an open window that
    // OpenViewingView does.
    return ShowTaskWindowOrOwn(QStringLiteral("看房费统计"), NewViewingFeeStatsWindow());
}
