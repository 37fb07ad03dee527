/*
 * A PeriodStatsWindow given the deal period statistics and the deal titles; all its behaviour
 * comes from the base class.
 */
#include "ui/deals/DealStatsWindow.h"

#include "records/deals/DealStats.h"

DealStatsWindow::DealStatsWindow(QWidget* parent)
    : PeriodStatsWindow(DealPeriodStats(), DealStatsText::WindowTitle, DealStatsText::TitleLabel, parent)
{
}
