#pragma once
// "业绩统计": the period statistics of the deals, per recording operator: 甲方佣金, 乙方佣金,
// 佣金合计 and 定金, with the totals row "合计：".
#include "ui/widgets/PeriodStatsWindow.h"

class DealStatsWindow : public PeriodStatsWindow
{
    Q_OBJECT
public:
    explicit DealStatsWindow(QWidget* parent = nullptr);
};
