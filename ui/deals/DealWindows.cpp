/*
 * Puts the three deal windows into the task-window registry under their navigation names. It also
 * opens the view and statistics windows through OpenTaskWindowOnce, each under a fixed key string.
 */
#include "ui/deals/DealWindows.h"

#include <QString>

#include "ui/deals/DealListWindow.h"
#include "ui/deals/DealStatsWindow.h"
#include "ui/deals/DealViewWindow.h"
#include "ui/deals/DealWindow.h"
#include "ui/shell/TaskWindowRegistry.h"

void RegisterDealWindows()
{
    RegisterTaskWindow(QStringLiteral("新增租售"), [](MainWindow&) { return new DealWindow; });
    RegisterTaskWindow(QStringLiteral("租售统计"), [](MainWindow&) { return new DealListWindow; });
    RegisterTaskWindow(QStringLiteral("业绩统计"), [](MainWindow&) { return new DealStatsWindow; });
}

QWidget* OpenDealView(const QString& number)
{
    return OpenTaskWindowOnce(QStringLiteral("查看租售:") + number,
                              [&number]() -> QWidget* { return new DealViewWindow(number); });
}

QWidget* OpenDealStats()
{
    // The cast makes the lambda return QWidget*, matching the view's factory.
    return OpenTaskWindowOnce(QStringLiteral("业绩统计"), [] { return static_cast<QWidget*>(new DealStatsWindow); });
}
