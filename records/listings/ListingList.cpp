/*
 * Builds the SQL pieces and fixed tables behind the listing list: the joined query, the grid
 * columns, the status boxes, and the WHERE conditions produced by the text and range searches.
 * Conditions are plain strings. Each search starts from "where " and appends one part per panel,
 * while the status boxes add or remove exclusion fragments on whatever string is in force. Field
 * and comparison choices are looked up by their value, not by their position. Row colours come
 * from matching field 2's status text against the boxes.
 */
#include "records/listings/ListingList.h"

#include "core/Decimal.h"
#include "core/TypedText.h"
#include "db/NumberColumns.h"
#include "db/SqlDialect.h"
#include "records/listings/ListingRules.h"

QString ListingListQuery()
{
    // The select list's order fixes each row's field indices. Field 2 is a.fy_zt, which
    // ListingRowColour reads, and the 19 selected columns line up one to one with
    // ListingListColumns.
    return QStringLiteral(
        "Select a.fy_id,a.fy_lx,a.fy_zt,a.fy_name,c.lp_name,c.lp_address,a.fy_lc,a.fy_zc,a.fy_hxjg,a.fy_fwcx,"
        "a.fy_fjmj,a.fy_zljg,a.fy_gpdj,a.fy_gpzj,a.fy_gjrq,a.fy_zhdj,c.lp_data,a.fy_djrq,a.fy_czy "
        "from fyxx as a LEFT JOIN lpxx as c  ON a.lp_id=c.lp_id ");
}

const QList<ListColumn>& ListingListColumns()
{
    // Entries match the query's select list by position, so adding a column means adding it in
    // both places at the same index. Each entry gives a caption, a width, an optional widest
    // sample text, and, only for 户型结构, 朝向 and 装潢等级, a fourth value.
    static const QList<ListColumn> columns{
        {QStringLiteral("编号"), 105, WidestText::RecordNumber},
        {QStringLiteral("类型"), 40, WidestText::Longest({DealTypeText::Rent, DealTypeText::Sale, DealTypeText::RentAndSale})},
        {QStringLiteral("状态"), 40, WidestText::Longest({ListingStatus::ForRent, ListingStatus::ForSale, ListingStatus::ForRentAndSale, ListingStatus::Held, ListingStatus::PreSold, ListingStatus::Let, ListingStatus::Sold})},
        {QStringLiteral("房源名称"), 90},
        {QStringLiteral("楼盘名称"), 90},
        {QStringLiteral("楼盘地址"), 160},
        {QStringLiteral("楼层"), 40, WidestText::Amount},
        {QStringLiteral("总层"), 40, WidestText::Amount},
        {QStringLiteral("户型结构"), 90, {}, QStringLiteral("h_hxjg")},
        {QStringLiteral("朝向"), 40, {}, QStringLiteral("h_fwcx")},
        {QStringLiteral("面积"), 70, WidestText::Amount},
        {QStringLiteral("租赁价格"), 70, WidestText::Amount},
        {QStringLiteral("单价"), 70, WidestText::Amount},
        {QStringLiteral("总价|万元"), 70, WidestText::Amount},
        {QStringLiteral("跟进日期"), 60, WidestText::DateTime},
        {QStringLiteral("装潢等级"), 70, {}, QStringLiteral("h_zhdj")},
        {QStringLiteral("建造日期"), 60, WidestText::DateTime},
        {QStringLiteral("录入时间"), 60, WidestText::DateTime},
        {QStringLiteral("录入人员"), 60, WidestText::OperatorNumber},
    };
    return columns;
}

const std::array<ListingStatusBox, 7>& ListingStatusBoxes()
{
    // The statuses come from the ListingStatus constants, which are the same texts the offer and
    // search code compare fy_zt against.
    static const std::array<ListingStatusBox, 7> boxes{{
        {QStringLiteral("出售"), ListingStatus::ForSale, ListColour::ListingSale},
        {QStringLiteral("出租"), ListingStatus::ForRent, ListColour::ListingRent},
        {QStringLiteral("租售"), ListingStatus::ForRentAndSale, ListColour::ListingRentOrSale},
        {QStringLiteral("已售"), ListingStatus::Sold, ListColour::ListingSold},
        {QStringLiteral("已租"), ListingStatus::Let, ListColour::ListingRented},
        {QStringLiteral("预留"), ListingStatus::Held, ListColour::ListingHeld},
        {QStringLiteral("预售"), ListingStatus::PreSold, ListColour::ListingPresold},
    }};
    return boxes;
}

QString StatusExclusion(const QString& status)
{
    // ToggleStatus finds this fragment by its exact text, so it must be built the same way on
    // every call.
    return QStringLiteral(" and a.fy_zt <> ") + SqlQuoted(status);
}

QString ToggleStatus(const QString& condition, const QString& status, bool ticked)
{
    // Removing before re-adding leaves at most one copy and moves it to the end. A ticked box
    // whose fragment is absent, for example after a search replaced the condition, leaves the
    // condition unchanged.
    const QString fragment = StatusExclusion(status);
    QString result = condition;
    result.remove(fragment);
    if (!ticked)
        result += fragment;
    return result;
}

const QList<SearchField>& ListingTextFields()
{
    static const QList<SearchField> fields{
        {QStringLiteral("暂无查询"), 0, {}},
        {QStringLiteral("房源编号"), 1, QStringLiteral("a.fy_id")},
        {QStringLiteral("房源类型"), 2, QStringLiteral("a.fy_lx")},
        {QStringLiteral("房源状态"), 3, QStringLiteral("a.fy_zt")},
        {QStringLiteral("房源名称"), 4, QStringLiteral("a.fy_name")},
        {QStringLiteral("楼盘名称"), 5, QStringLiteral("c.lp_name")},
        {QStringLiteral("楼盘地址"), 6, QStringLiteral("c.lp_address")},
        {QStringLiteral("户型结构"), 7, QStringLiteral("a.fy_hxjg")},
        {QStringLiteral("跟进日期"), 8, QStringLiteral("a.fy_gjrq")},
        {QStringLiteral("装潢等级"), 9, QStringLiteral("a.fy_zhdj")},
        {QStringLiteral("建造日期"), 10, QStringLiteral("c.lp_data")},
        {QStringLiteral("录入时间"), 11, QStringLiteral("a.fy_djrq")},
        {QStringLiteral("录入人员"), 12, QStringLiteral("a.fy_czy")},
    };
    return fields;
}

namespace {

// Indexed by panel position. The text search uses all three words; the range search uses only the
// first two.
const QStringList kOrdinals{QStringLiteral("第一"), QStringLiteral("第二"), QStringLiteral("第三")};

// Linear search by value. An unknown value, or -1 when nothing is chosen, gives an empty column,
// which the callers treat like "暂无查询".
QString columnOf(const QList<SearchField>& fields, int value)
{
    for (const SearchField& f : fields)
        if (f.value == value)
            return f.column;
    return {};
}

}  // namespace

ListingSearchPlan BuildListingTextSearch(const std::array<ListingTextPanel, 3>& panels)
{
    // The numbered 1=1-style parts keep the string valid whatever the panels hold. With no fields
    // chosen it ends as "where  1=1  and 2=2  and 3=3 ".
    QString condition = QStringLiteral("where ");
    for (int i = 0; i < 3; ++i) {
        const ListingTextPanel& p = panels[size_t(i)];
        const QString column = columnOf(ListingTextFields(), p.fieldValue);
        if (column.isEmpty()) {
            // " 1=1 ", " and 2=2 ", " and 3=3 ": a panel without a field.
            condition += (i == 0 ? QStringLiteral(" ") : QStringLiteral(" and ")) + QString::number(i + 1)
                + QLatin1Char('=') + QString::number(i + 1) + QLatin1Char(' ');
            continue;
        }
        // The first panel that has a field but no text stops the whole search, and the plan
        // carries no condition, so parts built for earlier panels are dropped.
        if (p.text.isEmpty())
            return {QStringLiteral("请输入") + kOrdinals[i] + QStringLiteral("查询内容！"), {}};
        condition += (i == 0 ? QStringLiteral(" ") : QStringLiteral(" and ")) + LikeCondition(column, p.text, p.fuzzy);
    }
    return {{}, condition};
}

const QList<SearchField>& ListingRangeFields()
{
    static const QList<SearchField> fields{
        {QStringLiteral("暂无条件"), 0, {}},
        {QStringLiteral("所在楼层"), 1, QStringLiteral("a.fy_lc")},
        {QStringLiteral("楼栋总层"), 2, QStringLiteral("a.fy_zc")},
        {QStringLiteral("房屋面积"), 3, QStringLiteral("a.fy_fjmj")},
        {QStringLiteral("租赁价格"), 4, QStringLiteral("a.fy_zljg")},
        {QStringLiteral("挂牌单价"), 5, QStringLiteral("a.fy_gpdj")},
        {QStringLiteral("挂牌总价"), 6, QStringLiteral("a.fy_gpzj")},
    };
    return fields;
}

const QStringList& ListingComparisons()
{
    static const QStringList items{QStringLiteral("等于"), QStringLiteral("小于"), QStringLiteral("大于")};
    return items;
}

ListingSearchPlan BuildListingRangeSearch(const std::array<ListingRangeCondition, 2>& conditions)
{
    // Indices match ListingComparisons: 0 is equals, 1 is less than, 2 is greater than.
    static const QStringList operators{QStringLiteral(" = "), QStringLiteral(" < "), QStringLiteral(" > ")};
    QString condition = QStringLiteral("where ");
    for (int i = 0; i < 2; ++i) {
        const ListingRangeCondition& c = conditions[size_t(i)];
        const QString column = columnOf(ListingRangeFields(), c.fieldValue);
        const QString joint = i == 0 ? QStringLiteral(" ") : QStringLiteral(" and ");
        if (column.isEmpty()) {
            condition += joint + QString::number(i + 1) + QLatin1Char('=') + QString::number(i + 1) + QLatin1Char(' ');
            continue;
        }
        // The text is normalised and then trimmed before any check, so a value of spaces only
        // counts as missing rather than as a non-number.
        const QString value = NormalizeNumberText(c.value).trimmed();
        if (value.isEmpty())
            return {QStringLiteral("请输入") + kOrdinals[i] + QStringLiteral("查询条件！"), {}};
        // Only the two typed-value refusals set check to true. The missing-value refusal above
        // keeps the default title.
        if (!IsSqlNumber(value))
            return {kOrdinals[i] + QStringLiteral("查询条件必须是数字！"), {}, true};
        // Also catches -1, when no comparison is chosen, so operators is never indexed outside
        // 0..2.
        if (c.comparison < 0 || c.comparison >= operators.size())
            return {QStringLiteral("请选择") + kOrdinals[i] + QStringLiteral("比较方式！"), {}, true};
        // The listing's number kept beside the text (db/NumberColumns.h): the text's leading
        // number, 0 when none, the same on both kinds, and indexed.
        condition += joint + NumberColumnOf(column) + operators[c.comparison] + NumberUnitsLiteral(Decimal::Parse(value))
            + QLatin1Char(' ');
    }
    return {{}, condition};
}

std::optional<ColourNumber> ListingRowColour(const QStringList& rowTexts, const AppConfig& settings)
{
    // value(2) yields an empty string on a row shorter than three fields instead of failing.
    const QString status = rowTexts.value(2);
    for (const ListingStatusBox& box : ListingStatusBoxes())
        if (box.status == status)
            return settings.colour(box.colour);
    return std::nullopt;
}
