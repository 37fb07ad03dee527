#pragma once
// The deal statistics "业绩统计": per recording operator, over a period of recording dates, the
// party-A and party-B commissions, their sum and the deposits, with the totals of all operators.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

namespace DealStatsText {
inline const QString Title = QStringLiteral("业绩统计");
inline const QString TotalsLabel = QStringLiteral("合计：");
// Headers of the data columns after the hidden column 0.
inline const QStringList Headers{QStringLiteral("操作员"), QStringLiteral("甲方佣金"), QStringLiteral("乙方佣金"),
                                 QStringLiteral("佣金合计"), QStringLiteral("定金")};
}  // namespace DealStatsText

// "Select  zs_czy,SUM(<n>(zs_jfyj)),SUM(<n>(zs_yfyj)),SUM(<n>(zs_jfyj)) + SUM(<n>(zs_yfyj)),
// SUM(<n>(zs_djje)) from zsxx where zs_djrq >= <start> and zs_djrq < <end> GROUP BY zs_czy",
// <n> the kind's number cast. Deals recorded on the end day are outside the period.
QString DealStatsQuery(const SqlDialect& dialect, const QDate& start, const QDate& end);

struct DealStatsRow
{
    QString operatorId;
    QStringList sums;   // 甲方佣金, 乙方佣金, 佣金合计, 定金 as plain decimal texts
};

struct DealStatsResult
{
    bool ok = true;
    QString error;              // the engine's text when the query could not run
    QList<DealStatsRow> rows;   // one per operator
    QStringList totals;         // the four columns added up ("0" each without rows)
};

// Runs the statistics on the shared connection; sums and totals in decimal.
DealStatsResult LoadDealStats(const QDate& start, const QDate& end);
