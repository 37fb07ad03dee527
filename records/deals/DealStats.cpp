#include "records/deals/DealStats.h"

#include "core/Decimal.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

QString DealStatsQuery(const SqlDialect& dialect, const QDate& start, const QDate& end)
{
    const auto sum = [&dialect](const char* column) {
        return QStringLiteral("SUM(") + dialect.NumericCast(QString::fromLatin1(column)) + QLatin1Char(')');
    };
    const QString sums = sum("zs_jfyj") + QLatin1Char(',') + sum("zs_yfyj") + QLatin1Char(',') + sum("zs_jfyj")
        + QStringLiteral(" + ") + sum("zs_yfyj") + QLatin1Char(',') + sum("zs_djje");
    return QStringLiteral("Select  zs_czy,") + sums + QStringLiteral(" from zsxx where zs_djrq >= ")
        + dialect.DateLiteral(start.startOfDay()) + QStringLiteral(" and zs_djrq < ")
        + dialect.DateLiteral(end.startOfDay()) + QStringLiteral(" GROUP BY zs_czy");
}

DealStatsResult LoadDealStats(const QDate& start, const QDate& end)
{
    EnsureConnected();
    DealStatsResult result;
    constexpr int kSums = 4;
    QList<Decimal> totals(kSums, Decimal(0));
    Recordset rs;
    if (!rs.Open(DealStatsQuery(Dialect(), start, end), SharedDb().connection)) {
        result.ok = false;
        result.error = rs.LastError();
    } else if (!rs.IsEOF()) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            DealStatsRow row;
            row.operatorId = rs.GetText(0);
            for (int i = 0; i < kSums; ++i) {
                // A sum of no number (every amount empty on the desktop kind) reads as 0.
                const Decimal value = Decimal::Leading(rs.GetText(i + 1));
                row.sums << value.Plain();
                totals[i] = totals[i] + value;
            }
            result.rows << row;
        }
    }
    for (const Decimal& total : totals)
        result.totals << total.Plain();
    return result;
}
