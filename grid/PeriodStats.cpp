/*
 * Builds and runs the per-operator sums query for a period statistics kind. PeriodStatsQuery turns
 * each Sum into one select expression, adding the dialect's SumOf of each of its columns.
 * RunPeriodStats reads each group row, turns each sum's text into a Decimal and adds it into that
 * column's total.
 */
#include "grid/PeriodStats.h"

#include "core/Decimal.h"
#include "db/AppDatabase.h"
#include "db/NumberColumns.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "grid/SearchSql.h"

QString PeriodStatsQuery(const PeriodStats& stats, const QDate& start, const QDate& end, const SqlDialect& dialect)
{
    QStringList sums;
    for (const PeriodStats::Sum& sum : stats.sums) {
        QStringList parts;
        for (const QString& column : sum.columns)
            parts << dialect.SumOf(column);
        // For "佣金合计" this gives SumOf(zs_jfyj) + SumOf(zs_yfyj).
        sums << parts.join(QStringLiteral(" + "));
    }
    const auto literal = [&dialect](const QDate& d) { return dialect.DateLiteral(d.startOfDay()); };
    return QStringLiteral("Select  ") + stats.operatorColumn + QLatin1Char(',') + sums.join(QLatin1Char(','))
        + QStringLiteral(" from ") + stats.table + QStringLiteral(" where ") + stats.dateColumn + QStringLiteral(" >= ")
        + literal(start) + QStringLiteral(" and ") + stats.dateColumn + QStringLiteral(" < ") + literal(end)
        + QStringLiteral(" GROUP BY ") + stats.operatorColumn;
}

PeriodStatsResult RunPeriodStats(const PeriodStats& stats, const QDate& start, const QDate& end)
{
    PeriodStatsResult result;
    // The totals start at 0, so a failed query or an empty period still yields "0" for every
    // column.
    QList<Decimal> totals(stats.sums.size(), Decimal(0));
    EnsureConnected();
    Recordset rs;
    if (rs.Open(PeriodStatsQuery(stats, start, end, Dialect()), SharedDb().connection)) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            PeriodStatsRow row;
            row.operatorName = rs.GetText(0);
            for (int i = 0; i < stats.sums.size(); ++i) {
                // Field 0 is the operator, so sum i is read from field i + 1.
                const Decimal sum = FromNumberUnits(rs.GetText(i + 1));
                row.sums << sum.Plain();
                totals[i] = totals[i] + sum;
            }
            result.rows << row;
        }
        rs.Close();
    } else {
        result.ok = false;
        result.error = rs.LastError();
    }
    for (const Decimal& total : totals)
        result.totals << total.Plain();
    return result;
}
