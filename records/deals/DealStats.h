#pragma once
// The deal statistics "业绩统计": per recording operator, over a period of recording dates, the
// party-A and party-B commissions, their sum and the deposits, every deal counted (rentals and
// sales, ended or not), with the totals of all operators.
#include <QString>

#include "grid/PeriodStats.h"

namespace DealStatsText {
inline const QString WindowTitle = QStringLiteral("业绩统计");
inline const QString TitleLabel = QStringLiteral(" 业绩统计");
}  // namespace DealStatsText

// zsxx by zs_czy over zs_djrq: 甲方佣金 (zs_jfyj), 乙方佣金 (zs_yfyj), 佣金合计 (both), 定金
// (zs_djje), each column 68 wide.
const PeriodStats& DealPeriodStats();
