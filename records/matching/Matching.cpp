#include "records/matching/Matching.h"

#include "core/Decimal.h"
#include "db/NumberColumns.h"
#include "db/SqlDialect.h"
#include "records/PartyLookup.h"
#include "records/customers/CustomerRecord.h"
#include "records/listings/ListingRules.h"

namespace {

bool Absent(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("-");
}

bool Absent(const MatchRange& range)
{
    return range.from.trimmed().isEmpty() && range.to.trimmed().isEmpty();
}

// A stored figure as the statement compares it: its leading number, 0 when none, in
// ten-thousandths like the number columns it meets; "NULL" past 14 digits, which no row meets.
QString Figure(const QString& text)
{
    return NumberUnitsLiteral(Decimal::Leading(text));
}

// " and e >= from and e <= to ", a bound that reads 0 ("", "0", "abc") leaving its side open.
QString RangePart(const QString& column, const MatchRange& range)
{
    const Decimal from = Decimal::Leading(range.from);
    const Decimal to = Decimal::Leading(range.to);
    QString part;
    if (!from.IsZero())
        part += QStringLiteral(" and ") + column + QStringLiteral(" >= ") + NumberUnitsLiteral(from);
    if (!to.IsZero())
        part += QStringLiteral(" and ") + column + QStringLiteral(" <= ") + NumberUnitsLiteral(to) + QLatin1Char(' ');
    return part;
}

// The value lies inside the customer's range lo..hi, a customer bound of 0 meaning no bound;
// lo and hi are the customer's number columns.
QString Inside(const QString& value, const QString& lo, const QString& hi)
{
    return QStringLiteral(" ( ") + lo + QStringLiteral(" <= ") + value + QStringLiteral(" or ") + lo
        + QStringLiteral("=0 ) and ( ") + hi + QStringLiteral(" >= ") + value + QStringLiteral(" or ") + hi
        + QStringLiteral("=0 ) ");
}

QString Window(const QString& value, const QString& lo, const QString& hi)
{
    return QStringLiteral(" and (") + Inside(value, lo, hi) + QStringLiteral(") ");
}

}  // namespace

CustomerCriteria CriteriaOf(const CustomerRecord& c)
{
    return {c.purpose, c.layout, {c.floorFrom, c.floorTo}, {c.areaFrom, c.areaTo},
            {c.priceFrom, c.priceTo}, {c.totalFrom, c.totalTo}};
}

ListingCriteria CriteriaOf(const ListingParty& l)
{
    const auto f = [&l](const char* column) { return l.Field(QString::fromLatin1(column)); };
    return {f("fy_lx"), f("fy_hxjg"), f("fy_lc"), f("fy_fjmj"), f("fy_gpdj"), f("fy_gpzj"), f("fy_zljg")};
}

QStringList MatchExcludedStatuses()
{
    return ExcludedStatuses(PickerHost::Viewing);
}

QString ListingsForCustomerQuery(const CustomerCriteria& c)
{
    const bool buying = c.purpose.trimmed() == CustomerPurpose::Buy;
    QString where;
    if (Absent(c.purpose))
        where = QStringLiteral(" 1=1 ");
    else
        where = QStringLiteral(" a.fy_lx like '%") + (buying ? QStringLiteral("售") : QStringLiteral("租"))
            + QStringLiteral("%' ");
    where += Absent(c.layout) ? QStringLiteral(" and 2=2 ")
                              : QStringLiteral(" and a.fy_hxjg =") + SqlQuoted(c.layout) + QLatin1Char(' ');
    struct Part { const MatchRange& range; QString column; const char* placeholder; };
    const Part parts[] = {
        {c.floor, QStringLiteral("a.fy_lc"), " and 3=3 "},
        {c.area, QStringLiteral("a.fy_fjmj"), " and 4=4 "},
        {c.price, buying ? QStringLiteral("a.fy_gpdj") : QStringLiteral("a.fy_zljg"), " and 5=5 "},
        {c.total, QStringLiteral("a.fy_gpzj"), " and 6=6 "},
    };
    for (const Part& p : parts)
        where += Absent(p.range) ? QString::fromLatin1(p.placeholder) : RangePart(NumberColumnOf(p.column), p.range);
    return QStringLiteral("Select a.fy_id,a.fy_name,c.lp_name,a.fy_zhdj,c.lp_address from fyxx as a LEFT JOIN lpxx as c "
                          " ON a.lp_id=c.lp_id where ")
        + where + QStringLiteral(" and ") + StatusExclusionCondition(MatchExcludedStatuses(), QStringLiteral("a.fy_zt"))
        + QLatin1Char(' ');
}

QString CustomersForListingQuery(const ListingCriteria& l)
{
    // Each present figure as it stands in the statement.
    QString floor, area, total, unit, rent;
    struct Value { const QString& text; QString& out; };
    for (const Value& v : {Value{l.floor, floor}, Value{l.area, area}, Value{l.total, total},
                           Value{l.unitPrice, unit}, Value{l.rent, rent}})
        if (!Absent(v.text))
            v.out = Figure(v.text);

    const QString type = l.type.trimmed();
    QString where;
    if (Absent(type)) {
        where = QStringLiteral(" 1=1 ");
    } else {
        QString wish;
        if (type == DealTypeText::Sale)
            wish = QStringLiteral("购");
        else if (type == DealTypeText::Rent)
            wish = QStringLiteral("租");
        else if (type == DealTypeText::RentAndSale)
            wish = QStringLiteral("求");
        where = QStringLiteral(" kh_md like '%") + wish + QStringLiteral("%' ");
    }
    where += Absent(l.layout) ? QStringLiteral(" and  kh_hxyq ='' ")
                              : QStringLiteral(" and ( kh_hxyq =") + SqlQuoted(l.layout) + QStringLiteral(" or kh_hxyq ='' ) ");
    const auto column = [](const char* text) { return NumberColumnOf(QString::fromLatin1(text)); };
    where += floor.isEmpty() ? QStringLiteral(" and 2=2 ") : Window(floor, column("kh_lc"), column("kh_zlc"));
    where += area.isEmpty() ? QStringLiteral(" and 3=3 ") : Window(area, column("kh_mj"), column("kh_zmj"));

    const QString lo = column("kh_dj");
    const QString hi = column("kh_zdj");
    if (type == DealTypeText::Sale) {
        where += unit.isEmpty() ? QStringLiteral(" and 4=4 ") : Window(unit, lo, hi);
        where += QStringLiteral(" and 5=5 ");
    } else if (type == DealTypeText::Rent) {
        where += QStringLiteral(" and 4=4 ");
        where += rent.isEmpty() ? QStringLiteral(" and 5=5 ") : Window(rent, lo, hi);
    } else if (type == DealTypeText::RentAndSale) {
        // The unit price fits the customer's price range, or the rent does.
        where += unit.isEmpty() ? QStringLiteral(" and (4=4 ")
                                : QStringLiteral(" and ((") + Inside(unit, lo, hi) + QStringLiteral(") ");
        where += rent.isEmpty() ? QStringLiteral(" and 5=5) ")
                                : QStringLiteral(" or (") + Inside(rent, lo, hi) + QStringLiteral(")) ");
    }
    where += total.isEmpty() ? QStringLiteral(" and 6=6 ") : Window(total, column("kh_zj"), column("kh_zzj"));
    return QStringLiteral("Select kh_id,kh_name,kh_xldh,kh_md,kh_xxbz from khxx where ") + where;
}

const QList<ListColumn>& ListingMatchResultColumns()
{
    static const QList<ListColumn> columns{
        {QStringLiteral("房源编号"), 110, WidestText::RecordNumber}, {QStringLiteral("房源名称"), 75},
        {QStringLiteral("楼盘名称"), 75}, {QStringLiteral("装潢等级"), 75, {}, QStringLiteral("h_zhdj")}, {QStringLiteral("楼盘地址"), 120},
    };
    return columns;
}

const QList<ListColumn>& CustomerMatchResultColumns()
{
    static const QList<ListColumn> columns{
        {QStringLiteral("客户编号"), 110, WidestText::RecordNumber}, {QStringLiteral("客户名称"), 75},
        {QStringLiteral("客户电话"), 75}, {QStringLiteral("客户需求"), 75}, {QStringLiteral("备注信息"), 120},
    };
    return columns;
}
