/*
 * Builds the SQL texts that match customers' wishes against listings, in both directions. The
 * exact statements join one part per wish, with always-true placeholders where a wish or figure is
 * absent. The ranked statements turn each bound into a BoundPart through KnownBound or KnownValue
 * and collect the parts in FitParts. FitParts supplies the widened near condition for the where
 * clause and, through RankedColumns, the reason, near-flag and score columns. Figures enter the
 * text as whole numbers of ten-thousandths, so rounding, reasons and ranking are worked out in
 * SQL. The result column lists are built once and shared.
 */
#include "records/matching/Matching.h"

#include <algorithm>

#include "admin/AppConfig.h"
#include "core/Decimal.h"
#include "db/NumberColumns.h"
#include "db/SqlDialect.h"
#include "records/PartyLookup.h"
#include "records/customers/CustomerRecord.h"
#include "records/listings/ListingRules.h"

namespace {

// Empty after trimming, or a lone dash, counts as no value; the range overload below only checks
// for emptiness, so a dash end does not make a range absent.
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
    // Example: value 800000 against lo 600000 and hi 0 passes, since hi=0 leaves the upper side
    // open; lo 900000 fails the first group.
    return QStringLiteral(" ( ") + lo + QStringLiteral(" <= ") + value + QStringLiteral(" or ") + lo
        + QStringLiteral("=0 ) and ( ") + hi + QStringLiteral(" >= ") + value + QStringLiteral(" or ") + hi
        + QStringLiteral("=0 ) ");
}

// Wraps Inside as one more AND-ed part, in its own parentheses so that its ORs cannot bind to
// neighbouring parts.
QString Window(const QString& value, const QString& lo, const QString& hi)
{
    return QStringLiteral(" and (") + Inside(value, lo, hi) + QStringLiteral(") ");
}

// The purpose part of each direction: the listing's deal type for the customer's purpose, and
// the customers' purpose for the listing's deal type.
QString ListingPurpose(const QString& purpose)
{
    // With no purpose, every deal type is admitted through an always-true part.
    if (Absent(purpose))
        return QStringLiteral(" 1=1 ");
    // Any purpose other than CustomerPurpose::Buy, after trimming, is treated as renting.
    const bool buying = purpose.trimmed() == CustomerPurpose::Buy;
    return QStringLiteral(" a.fy_lx like '%") + (buying ? QStringLiteral("售") : QStringLiteral("租"))
        + QStringLiteral("%' ");
}

QString CustomerPurposeFor(const QString& type)
{
    if (Absent(type))
        return QStringLiteral(" 1=1 ");
    // The type is compared untrimmed; both callers pass it trimmed. A type matching none of the
    // three leaves wish empty, so the pattern becomes '%%' and accepts every non-null kh_md.
    QString wish;
    if (type == DealTypeText::Sale)
        wish = QStringLiteral("购");
    else if (type == DealTypeText::Rent)
        wish = QStringLiteral("租");
    else if (type == DealTypeText::RentAndSale)
        wish = QStringLiteral("求");
    return QStringLiteral(" kh_md like '%") + wish + QStringLiteral("%' ");
}

}  // namespace

CustomerCriteria CriteriaOf(const CustomerRecord& c)
{
    // Brace order follows CustomerCriteria: purpose, layout, then the floor, area, price and total
    // ranges.
    return {c.purpose, c.layout, {c.floorFrom, c.floorTo}, {c.areaFrom, c.areaTo},
            {c.priceFrom, c.priceTo}, {c.totalFrom, c.totalTo}};
}

ListingCriteria CriteriaOf(const ListingParty& l)
{
    const auto f = [&l](const char* column) { return l.Field(QString::fromLatin1(column)); };
    // This column list must stay in the field order of ListingCriteria: type, layout, floor, area,
    // unit price, total, rent.
    return {f("fy_lx"), f("fy_hxjg"), f("fy_lc"), f("fy_fjmj"), f("fy_gpdj"), f("fy_gpzj"), f("fy_zljg")};
}

QStringList MatchExcludedStatuses()
{
    // The statuses excluded for the Viewing picker host are the ones matching leaves out; the
    // listing side of the statements here and the new-match rows all use this one list.
    return ExcludedStatuses(PickerHost::Viewing);
}

QString ListingsForCustomerCondition(const CustomerCriteria& c)
{
    // Buying decides which price column the price wish meets: the asking unit price, otherwise the
    // rent.
    const bool buying = c.purpose.trimmed() == CustomerPurpose::Buy;
    QString where = ListingPurpose(c.purpose);
    where += Absent(c.layout) ? QStringLiteral(" and 2=2 ")
                              : QStringLiteral(" and a.fy_hxjg =") + SqlQuoted(c.layout) + QLatin1Char(' ');
    // Part holds a reference to the criteria's range. Each placeholder is always true and keeps
    // one slot per wish, numbered 3 to 6 after the layout's 2=2.
    struct Part { const MatchRange& range; QString column; const char* placeholder; };
    const Part parts[] = {
        {c.floor, QStringLiteral("a.fy_lc"), " and 3=3 "},
        {c.area, QStringLiteral("a.fy_fjmj"), " and 4=4 "},
        {c.price, buying ? QStringLiteral("a.fy_gpdj") : QStringLiteral("a.fy_zljg"), " and 5=5 "},
        {c.total, QStringLiteral("a.fy_gpzj"), " and 6=6 "},
    };
    // Example: area from "80" to "" yields one part, the area number column >= the units of 80,
    // the open upper end adding nothing.
    for (const Part& p : parts)
        where += Absent(p.range) ? QString::fromLatin1(p.placeholder) : RangePart(NumberColumnOf(p.column), p.range);
    // The status exclusion is always added last, so even a customer with no wishes gets a
    // statement restricted to listings on offer.
    return where + QStringLiteral(" and ") + StatusExclusionCondition(MatchExcludedStatuses(), QStringLiteral("a.fy_zt"))
        + QLatin1Char(' ');
}

QString ListingsForCustomerQuery(const CustomerCriteria& c)
{
    // The LEFT JOIN keeps listings without an lpxx row; their c.lp_name and c.lp_address are then
    // null.
    return QStringLiteral("Select a.fy_id,a.fy_name,c.lp_name,a.fy_zhdj,c.lp_address from fyxx as a LEFT JOIN lpxx as c "
                          " ON a.lp_id=c.lp_id where ")
        + ListingsForCustomerCondition(c);
}

QString CustomersForListingCondition(const ListingCriteria& l)
{
    // Each present figure as it stands in the statement.
    QString floor, area, total, unit, rent;
    // Value binds each criterion to its output string; an absent figure leaves its string empty,
    // and below an empty string selects the placeholder instead of a window.
    struct Value { const QString& text; QString& out; };
    for (const Value& v : {Value{l.floor, floor}, Value{l.area, area}, Value{l.total, total},
                           Value{l.unitPrice, unit}, Value{l.rent, rent}})
        if (!Absent(v.text))
            v.out = Figure(v.text);

    const QString type = l.type.trimmed();
    // Purpose comes first. The next part admits a customer whose layout wish is empty or equals
    // the listing's layout; a listing without a layout meets only customers with none.
    QString where = CustomerPurposeFor(type);
    where += Absent(l.layout) ? QStringLiteral(" and  kh_hxyq ='' ")
                              : QStringLiteral(" and ( kh_hxyq =") + SqlQuoted(l.layout) + QStringLiteral(" or kh_hxyq ='' ) ");
    const auto column = [](const char* text) { return NumberColumnOf(QString::fromLatin1(text)); };
    where += floor.isEmpty() ? QStringLiteral(" and 2=2 ") : Window(floor, column("kh_lc"), column("kh_zlc"));
    where += area.isEmpty() ? QStringLiteral(" and 3=3 ") : Window(area, column("kh_mj"), column("kh_zmj"));

    // One customer price range kh_dj..kh_zdj serves both unit price and rent; the listing's type
    // picks which figure meets it, and any other or absent type compares no price at all.
    const QString lo = column("kh_dj");
    const QString hi = column("kh_zdj");
    // In the rent-and-sale branch, the two halves share one pair of parentheses. Both prices give
    // " and ((U) or (R)) ", unit only gives " and ((U) and 5=5) ", and rent only gives " and (4=4
    // or (R)) ", which is always true.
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
    // The Sale and Rent branches each add slots 4 and 5 once; other types leave both out.
    return where;
}

QString CustomersForListingQuery(const ListingCriteria& l)
{
    // There is no join or alias here, so the condition's bare kh_ column names resolve against
    // khxx.
    return QStringLiteral("Select kh_id,kh_name,kh_xldh,kh_md,kh_xxbz from khxx where ") + CustomersForListingCondition(l);
}

const QList<ListColumn>& ListingMatchResultColumns()
{
    // Built once on first call and returned by reference; the first column is sized by
    // WidestText::RecordNumber.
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

QList<ListColumn> WithMatchReasonColumn(const QList<ListColumn>& columns)
{
    // Returns a copy, leaving the shared static list untouched, with the reason column appended as
    // the sixth.
    QList<ListColumn> out = columns;
    out.append({QStringLiteral("相近原因"), 150});
    return out;
}

// ---- Near misses -------------------------------------------------------------------------------

namespace {

// Figures and bounds past this (in ten-thousandths: 100,000,000) are matched exactly only, so
// that no product the engine works out can leave 64 bits.
constexpr qint64 kNearLimit = Q_INT64_C(1000000000000);
// Percentages are capped at 90 so that 100 - pct, a divisor in KnownValue, stays at least 10, and
// a lower edge of a positive bound stays above 0.
constexpr int kMaxPercent = 90;

// Integer division rounding toward minus infinity. C++ truncates toward zero, so one is taken off
// when a remainder exists and the signs differ: -7 / 2 gives -3, corrected to -4.
qint64 FloorDiv(__int128 a, qint64 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return qint64(q);
}

// Rounds up by negating around FloorDiv: 7 / 2 becomes -FloorDiv(-7, 2) = -(-4) = 4.
qint64 CeilDiv(__int128 a, qint64 b)
{
    return -FloorDiv(-a, b);
}

QString Lit(qint64 v)
{
    return QString::number(v);
}

// A whole number as text, the same on both kinds.
QString Text(const QString& v)
{
    return QStringLiteral("CAST(") + v + QStringLiteral(" AS VARCHAR(20))");
}

// What a figure is measured in, which decides its tolerance and how a miss reads.
enum class Measure { Price, Area, Total, Floor };

// Pairs a measure with the label that opens its reason text.
struct Gauge
{
    Measure measure;
    QString label;   // "租金", "单价", "面积", "总价", "楼层"
};

// The percentage tolerance of a gauge, clamped to 0..90; floors give 0 because their tolerance is
// t.floors, which is read separately.
int Percent(const Gauge& g, const NearTolerance& t)
{
    switch (g.measure) {
    case Measure::Price: return std::clamp(t.pricePercent, 0, kMaxPercent);
    case Measure::Area: return std::clamp(t.areaPercent, 0, kMaxPercent);
    case Measure::Total: return std::clamp(t.totalPercent, 0, kMaxPercent);
    case Measure::Floor: return 0;
    }
    // Reached only for a value outside the enum's four members.
    return 0;
}

// One bound of one wish as the ranked statement uses it. `exact` and `near` are conditions;
// `misses` says the row lies on the wrong side of it, and `score` and `reason` are read only
// when it does (and the row is near).
struct BoundPart
{
    QString exact;
    QString near;
    QString misses;
    QString score;
    QString reason;
};

// The score and the reason of a miss of `miss` (an expression, > 0) beyond `bound` (> 0).
void DescribeMiss(BoundPart& p, const Gauge& g, bool below, const QString& miss, const QString& bound,
                  const NearTolerance& t)
{
    // The miss is parenthesised so that a subtraction passed in stays whole inside the products
    // below.
    const QString m = QLatin1Char('(') + miss + QLatin1Char(')');
    if (g.measure == Measure::Floor) {
        // The floor score is the miss over floors × 10. With floors 2, a one-floor miss (10000)
        // scores 10000 / 20 = 500, half the tolerance in thousandths; the max guards against a
        // zero divisor.
        p.score = m + QStringLiteral(" / ") + Lit(qint64(std::max(t.floors, 1)) * 10);
        // Adding 9999 before dividing by 10000 rounds up to whole floors, so a miss of 15000 reads
        // 2.
        p.reason = QStringLiteral("'") + g.label + (below ? QStringLiteral("低") : QStringLiteral("高出"))
            + QStringLiteral("' || ") + Text(QStringLiteral("(") + m + QStringLiteral(" + 9999) / 10000"))
            + QStringLiteral(" || '层，'");
        return;
    }
    // For the percentage reason after the area case, (miss*100 + bound - 1) / bound rounds up: a
    // miss of 50001 on a bound of 1000000 reads 6%.
    const int pct = Percent(g, t);
    // The score is the miss as thousandths of the allowed band: bound 1000000, pct 10 and miss
    // 50000 give 5000000000 / 10000000 = 500.
    p.score = QStringLiteral("(") + m + QStringLiteral(" * 100000) / (") + bound + QStringLiteral(" * ")
        + Lit(std::max(pct, 1)) + QLatin1Char(')');
    if (g.measure == Measure::Area) {
        // In square metres, rounded up to a tenth: "3", "2.5".
        const QString tenths = QStringLiteral("((") + m + QStringLiteral(" + 999) / 1000)");
        // rest is the tenths digit. A miss of 25000 gives tenths (25000+999)/1000 = 25, so a whole
        // part of 2 and a rest of 5, which reads "2.5"; 30000 gives 30, a rest of 0 and no decimal
        // point.
        const QString rest = QStringLiteral("(") + tenths + QStringLiteral(" - (") + tenths + QStringLiteral(" / 10) * 10)");
        p.reason = QStringLiteral("'") + g.label + (below ? QStringLiteral("少") : QStringLiteral("多"))
            + QStringLiteral("' || ") + Text(tenths + QStringLiteral(" / 10")) + QStringLiteral(" || CASE WHEN ")
            + rest + QStringLiteral(" > 0 THEN '.' || ") + Text(rest) + QStringLiteral(" ELSE '' END || '㎡，'");
        return;
    }
    // A whole percentage of the bound, rounded up.
    p.reason = QStringLiteral("'") + g.label + (below ? QStringLiteral("低") : QStringLiteral("高出"))
        + QStringLiteral("' || ")
        + Text(QStringLiteral("(") + m + QStringLiteral(" * 100 + ") + bound + QStringLiteral(" - 1) / ") + bound)
        + QStringLiteral(" || '%，'");
}

// The customer's bound is known (`bound`, ten-thousandths, not 0), the listing's figure is the
// column `value`.
BoundPart KnownBound(const Gauge& g, bool below, std::optional<qint64> bound, const QString& value,
                     const NearTolerance& t)
{
    BoundPart p;
    if (!bound) {
        // A bound without a reading: no row meets it, as in the exact statement.
        p.exact = p.near = value + (below ? QStringLiteral(" >= NULL") : QStringLiteral(" <= NULL"));
        return p;
    }
    const qint64 b = *bound;
    // On the exact side, a from bound keeps values at or above it and a to bound keeps values at
    // or below it.
    p.exact = value + (below ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) + Lit(b);
    const int pct = Percent(g, t);
    // Floors are tolerant by a count and the other measures by a percentage; either being 0 keeps
    // only the exact condition.
    const bool tolerant = g.measure == Measure::Floor ? t.floors > 0 : pct > 0;
    // Past kNearLimit, or for a non-floor bound at or below 0 (the score divides by the bound),
    // near equals exact and misses stays empty, so FitParts adds no score or reason.
    if (!tolerant || b > kNearLimit || b < -kNearLimit || (g.measure != Measure::Floor && b <= 0)) {
        p.near = p.exact;
        return p;
    }
    // edge is how far the band reaches, rounded inward. From 80 (800000) at 10% gives
    // CeilDiv(800000*90, 100) = 720000; to 100 gives FloorDiv(1000000*110, 100) = 1100000. Floors
    // move by whole floors of 10000.
    qint64 edge;
    if (g.measure == Measure::Floor)
        edge = below ? b - qint64(t.floors) * 10000 : b + qint64(t.floors) * 10000;
    else
        edge = below ? CeilDiv(__int128(b) * (100 - pct), 100) : FloorDiv(__int128(b) * (100 + pct), 100);
    // The clamp keeps the band from ever excluding a value that the exact bound admits.
    edge = below ? std::min(edge, b) : std::max(edge, b);
    p.near = value + (below ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) + Lit(edge);
    // A row is a miss only past the exact bound; the miss is then b - value below or value - b
    // above, so it is positive wherever it is read.
    p.misses = value + (below ? QStringLiteral(" < ") : QStringLiteral(" > ")) + Lit(b);
    DescribeMiss(p, g, below, below ? Lit(b) + QStringLiteral(" - ") + value : value + QStringLiteral(" - ") + Lit(b),
                 Lit(b), t);
    return p;
}

// The listing's figure is known (`value`, ten-thousandths), the customer's bound is the column
// `bound` (0 meaning none).
BoundPart KnownValue(const Gauge& g, bool below, std::optional<qint64> value, const QString& bound,
                     const NearTolerance& t)
{
    BoundPart p;
    // open admits customers whose bound column is 0, meaning no bound on that side.
    const QString open = QStringLiteral("( ") + bound + QStringLiteral(" = 0 or ") + bound;
    if (!value) {
        // A figure without a reading meets only customers without that bound, as in the exact
        // statement.
        p.exact = p.near = open + (below ? QStringLiteral(" <= NULL )") : QStringLiteral(" >= NULL )"));
        return p;
    }
    const qint64 v = *value;
    // Exact means the customer's lower bound is at or below the value, or the customer's upper
    // bound is at or above it.
    p.exact = open + (below ? QStringLiteral(" <= ") : QStringLiteral(" >= ")) + Lit(v) + QStringLiteral(" )");
    const int pct = Percent(g, t);
    const bool tolerant = g.measure == Measure::Floor ? t.floors > 0 : pct > 0;
    // This is the same limit as in KnownBound, applied here to the listing's figure, since the
    // bound is a column.
    if (!tolerant || v > kNearLimit || v < -kNearLimit) {
        p.near = p.exact;
        return p;
    }
    // edge inverts KnownBound's band onto the customer's column. A value of 720000 at 10% meets
    // lower bounds up to FloorDiv(72000000, 90) = 800000, so a customer wanting from 800000 sees
    // it as near, just as that customer's own ranked search would.
    qint64 edge;
    if (g.measure == Measure::Floor)
        edge = below ? v + qint64(t.floors) * 10000 : v - qint64(t.floors) * 10000;
    else
        // v >= b * (100 - pct) / 100, and v <= b * (100 + pct) / 100.
        edge = below ? FloorDiv(__int128(v) * 100, 100 - pct) : CeilDiv(__int128(v) * 100, 100 + pct);
    // The exact matches stay inside whatever the edge (a bound below 0, say).
    edge = below ? std::max(edge, v) : std::min(edge, v);
    p.near = open + (below ? QStringLiteral(" <= ") : QStringLiteral(" >= ")) + Lit(edge) + QStringLiteral(" )");
    // A miss needs a set bound (not 0) on the wrong side of the value; the score and the
    // percentage then divide by that customer's bound, as in KnownBound.
    p.misses = bound + QStringLiteral(" <> 0 and ") + bound + (below ? QStringLiteral(" > ") : QStringLiteral(" < ")) + Lit(v);
    DescribeMiss(p, g, below, below ? bound + QStringLiteral(" - ") + Lit(v) : Lit(v) + QStringLiteral(" - ") + bound,
                 bound, t);
    return p;
}

// A wish or a group of them: conditions AND-ed, scores added, reasons joined.
struct FitParts
{
    QStringList exact;
    QStringList near;
    QStringList score;
    QStringList reason;

    // exact and near take every part; score and reason take only parts that can miss, each in a
    // CASE that yields 0 or an empty text when that bound is met.
    void add(const BoundPart& p)
    {
        exact << p.exact;
        near << p.near;
        if (!p.misses.isEmpty()) {
            score << QStringLiteral("CASE WHEN ") + p.misses + QStringLiteral(" THEN ") + p.score
                    + QStringLiteral(" ELSE 0 END");
            reason << QStringLiteral("TRIM(CASE WHEN ") + p.misses + QStringLiteral(" THEN ") + p.reason
                    + QStringLiteral(" ELSE '' END)");
        }
    }
    // With nothing to check, the condition reads (1=1), so a record without wishes matches every
    // row.
    QString exactCondition() const
    {
        return exact.isEmpty() ? QStringLiteral("(1=1)") : QStringLiteral("((") + exact.join(QStringLiteral(") and (")) + QStringLiteral("))");
    }
    QString nearCondition() const
    {
        return near.isEmpty() ? QStringLiteral("(1=1)") : QStringLiteral("((") + near.join(QStringLiteral(") and (")) + QStringLiteral("))");
    }
    QString scoreSum() const
    {
        return score.isEmpty() ? QStringLiteral("0") : QStringLiteral("(") + score.join(QStringLiteral(" + ")) + QLatin1Char(')');
    }
    QString reasons() const
    {
        // Reasons are concatenated, each ending in its own full-width comma; RankedColumns strips
        // the last one.
        return reason.isEmpty() ? QStringLiteral("''") : reason.join(QStringLiteral(" || "));
    }
};

// The layout: different layouts are near misses when the tolerance ignores layouts.
void AddLayout(FitParts& fit, const QString& exact, const NearTolerance& t)
{
    // The layout always joins the exact condition, but it restricts the near condition only when
    // layouts are not ignored.
    fit.exact << exact;
    if (!t.layoutIgnored) {
        fit.near << exact;
        return;
    }
    // A layout mismatch scores 1000, a whole tolerance in the thousandths that the other scores
    // use.
    fit.score << QStringLiteral("CASE WHEN ") + exact + QStringLiteral(" THEN 0 ELSE 1000 END");
    // Trimmed: the server kind pads a choice between two literals to the longer one.
    fit.reason << QStringLiteral("TRIM(CASE WHEN ") + exact + QStringLiteral(" THEN '' ELSE '户型不同，' END)");
}

// Adds the three columns that follow the five result columns. An exact row gets an empty reason, 0
// and 0; any other row gets its joined reasons, 1 and the summed score.
QString RankedColumns(const FitParts& fit, DbKind kind)
{
    const QString joined = fit.reasons();
    // Only the trailing comma is removed: by TRIM(TRAILING ...) on DbKind::Fdb, and by rtrim with
    // a character list on the other kind.
    const QString reasons = kind == DbKind::Fdb
        ? QStringLiteral("TRIM(TRAILING '，' FROM ") + joined + QLatin1Char(')')
        : QStringLiteral("rtrim(") + joined + QStringLiteral(", '，')");
    const QString exact = fit.exactCondition();
    // The text starts with a comma and ends with a space, so it fits between the fixed select list
    // and "from".
    return QStringLiteral(", CASE WHEN ") + exact + QStringLiteral(" THEN '' ELSE ") + reasons
        + QStringLiteral(" END AS qm_reason, CASE WHEN ") + exact + QStringLiteral(" THEN 0 ELSE 1 END AS qm_near, CASE WHEN ")
        + exact + QStringLiteral(" THEN 0 ELSE ") + fit.scoreSum() + QStringLiteral(" END AS qm_score ");
}

std::optional<qint64> BoundUnits(const QString& text)
{
    // nullopt when NumberUnits gives no reading; KnownBound and KnownValue turn that into a
    // comparison with NULL.
    return NumberUnits(Decimal::Leading(text));
}

}  // namespace

NearTolerance CurrentNearTolerance()
{
    const AppConfig& s = Settings();
    // Fields go in NearTolerance's order: the price, area and total percentages, then floors, then
    // whether layouts are ignored.
    return {s.nearPricePercent(), s.nearAreaPercent(), s.nearTotalPercent(), s.nearFloors(), s.nearIgnoresLayout()};
}

QString RankedListingsForCustomerQuery(const CustomerCriteria& c, const NearTolerance& t, DbKind kind)
{
    const bool buying = c.purpose.trimmed() == CustomerPurpose::Buy;
    FitParts fit;
    // Unlike the exact statement, an absent layout adds nothing here rather than a placeholder.
    if (!Absent(c.layout))
        AddLayout(fit, QStringLiteral("a.fy_hxjg =") + SqlQuoted(c.layout), t);
    // Same columns and price choice as ListingsForCustomerCondition, plus the gauge that decides
    // the tolerance and the reason label.
    struct Wish { const MatchRange& range; const char* column; Gauge gauge; };
    const Wish wishes[] = {
        {c.floor, "a.fy_lc", {Measure::Floor, QStringLiteral("楼层")}},
        {c.area, "a.fy_fjmj", {Measure::Area, QStringLiteral("面积")}},
        {c.price, buying ? "a.fy_gpdj" : "a.fy_zljg",
         {Measure::Price, buying ? QStringLiteral("单价") : QStringLiteral("租金")}},
        {c.total, "a.fy_gpzj", {Measure::Total, QStringLiteral("总价")}},
    };
    for (const Wish& w : wishes) {
        if (Absent(w.range))
            continue;
        const QString column = NumberColumnOf(QString::fromLatin1(w.column));
        // A bound that reads 0 ("", "0", "abc") leaves its side open.
        for (const bool below : {true, false}) {
            const QString& text = below ? w.range.from : w.range.to;
            // A bound with no reading is not skipped; KnownBound turns it into a NULL comparison,
            // so, as in the exact statement, no listing passes.
            const std::optional<qint64> units = BoundUnits(text);
            if (units && *units == 0)
                continue;
            fit.add(KnownBound(w.gauge, below, units, column, t));
        }
    }
    // Purpose and status stay exact, and the wishes enter only through the widened near condition;
    // exact matches are told apart by qm_near, and no order is added here.
    return QStringLiteral("Select a.fy_id,a.fy_name,c.lp_name,a.fy_zhdj,c.lp_address") + RankedColumns(fit, kind)
        + QStringLiteral("from fyxx as a LEFT JOIN lpxx as c  ON a.lp_id=c.lp_id where ") + ListingPurpose(c.purpose)
        + QStringLiteral(" and ") + fit.nearCondition() + QStringLiteral(" and ")
        + StatusExclusionCondition(MatchExcludedStatuses(), QStringLiteral("a.fy_zt")) + QLatin1Char(' ');
}

QString RankedCustomersForListingQuery(const ListingCriteria& l, const NearTolerance& t, DbKind kind)
{
    const QString type = l.type.trimmed();
    FitParts fit;
    // The layout part is always added here: an absent layout still asks for customers with no
    // layout wish, which ignoring layouts turns into a near miss.
    AddLayout(fit,
              Absent(l.layout) ? QStringLiteral("kh_hxyq =''")
                               : QStringLiteral("( kh_hxyq =") + SqlQuoted(l.layout) + QStringLiteral(" or kh_hxyq ='' )"),
              t);
    const auto column = [](const char* text) { return NumberColumnOf(QString::fromLatin1(text)); };
    // The parts of a figure of the listing against the customer's range lo..hi.
    const auto figure = [&](const QString& text, const char* lo, const char* hi, const Gauge& g) {
        FitParts parts;
        if (Absent(text))
            return parts;
        const std::optional<qint64> v = BoundUnits(text);
        parts.add(KnownValue(g, true, v, column(lo), t));
        parts.add(KnownValue(g, false, v, column(hi), t));
        return parts;
    };
    // Appends a figure's parts to the whole as they stand, each score still wrapped in its CASE.
    const auto merge = [&fit](const FitParts& parts) {
        fit.exact << parts.exact;
        fit.near << parts.near;
        fit.score << parts.score;
        fit.reason << parts.reason;
    };
    merge(figure(l.floor, "kh_lc", "kh_zlc", {Measure::Floor, QStringLiteral("楼层")}));
    merge(figure(l.area, "kh_mj", "kh_zmj", {Measure::Area, QStringLiteral("面积")}));
    // Both price parts are built up front with the same customer columns. The type decides which
    // of them enter, and for rent-and-sale with one price absent, neither does.
    const FitParts unit = figure(l.unitPrice, "kh_dj", "kh_zdj", {Measure::Price, QStringLiteral("单价")});
    const FitParts rent = figure(l.rent, "kh_dj", "kh_zdj", {Measure::Price, QStringLiteral("租金")});
    if (type == DealTypeText::Sale) {
        merge(unit);
    } else if (type == DealTypeText::Rent) {
        merge(rent);
    } else if (type == DealTypeText::RentAndSale && !Absent(l.unitPrice) && !Absent(l.rent)) {
        // Either price may fit; a near miss counts by the nearer one. Each price's score and
        // reason are read only where that price is near.
        const QString exact = QStringLiteral("(") + unit.exactCondition() + QStringLiteral(" or ") + rent.exactCondition()
            + QLatin1Char(')');
        const QString uNear = unit.nearCondition();
        const QString rNear = rent.nearCondition();
        fit.exact << exact;
        fit.near << QStringLiteral("(") + uNear + QStringLiteral(" or ") + rNear + QLatin1Char(')');
        // pick chooses per row: nothing for an exact row, the other price when one price is not
        // near, and otherwise the smaller score, with ties going to the unit price.
        const auto pick = [&](const QString& u, const QString& r, const QString& none) {
            return QStringLiteral("CASE WHEN ") + exact + QStringLiteral(" THEN ") + none + QStringLiteral(" WHEN NOT ")
                + uNear + QStringLiteral(" THEN ") + r + QStringLiteral(" WHEN NOT ") + rNear + QStringLiteral(" THEN ") + u
                + QStringLiteral(" WHEN ") + unit.scoreSum() + QStringLiteral(" <= ") + rent.scoreSum()
                + QStringLiteral(" THEN ") + u + QStringLiteral(" ELSE ") + r + QStringLiteral(" END");
        };
        // The score and the reason use the same choice, so the reason names the price whose score
        // is counted.
        fit.score << pick(unit.scoreSum(), rent.scoreSum(), QStringLiteral("0"));
        fit.reason << pick(unit.reasons(), rent.reasons(), QStringLiteral("''"));
    }
    // The total enters whatever the type.
    merge(figure(l.total, "kh_zj", "kh_zzj", {Measure::Total, QStringLiteral("总价")}));

    // Customers are filtered by purpose and the near condition only; there is no status test on
    // this side.
    return QStringLiteral("Select kh_id,kh_name,kh_xldh,kh_md,kh_xxbz") + RankedColumns(fit, kind)
        + QStringLiteral("from khxx where ") + CustomerPurposeFor(type) + QStringLiteral(" and ") + fit.nearCondition();
}
