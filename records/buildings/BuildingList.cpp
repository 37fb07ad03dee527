/*
 * Turns the building list's search choices into the list query, or into a refusal with its
 * message. The date range is always part of the condition; the chosen query type may add one
 * column match, and the type's value is looked up in BuildingSearchFields to find that column.
 */
#include "records/buildings/BuildingList.h"

const QList<ListColumn>& BuildingListColumns()
{
    // Built on the first call only; the returned reference stays valid for the program's lifetime.
    static const QList<ListColumn> columns{
        {QStringLiteral("编号"), 100, WidestText::RecordNumber},
        {QStringLiteral("名称"), 90},
        {QStringLiteral("登记日期"), 65, WidestText::DateTime},
        {QStringLiteral("楼盘地址"), 120},
        {QStringLiteral("所属地段"), 50},
        {QStringLiteral("宗地面积"), 50, WidestText::Amount},
        {QStringLiteral("密度"), 35, WidestText::Ratio},
        {QStringLiteral("容积"), 35, WidestText::Ratio},
        {QStringLiteral("绿化"), 35, WidestText::Ratio},
        {QStringLiteral("车库"), 30, WidestText::Amount},
        {QStringLiteral("车位"), 30, WidestText::Amount},
        {QStringLiteral("周边环境"), 115},
    };
    return columns;
}

const QList<SearchField>& BuildingSearchFields()
{
    static const QList<SearchField> fields{
        {QStringLiteral("查询全部"), 0, {}},
        {QStringLiteral("楼盘名称"), 1, QStringLiteral("lp_name")},
        {QStringLiteral("登记日期"), 2, QStringLiteral("lp_data")},
        {QStringLiteral("楼盘地址"), 3, QStringLiteral("lp_address")},
        {QStringLiteral("所属地段"), 4, QStringLiteral("lp_ssdd")},
        {QStringLiteral("周边环境"), 5, QStringLiteral("lp_zbhj")},
    };
    return fields;
}

ListSearchPlan BuildBuildingSearch(const BuildingSearch& search)
{
    ListSearchPlan plan;
    // An invalid date or a start that is not strictly earlier than the end is refused, so equal
    // start and end dates also give the range refusal.
    if (!search.start.isValid() || !search.end.isValid() || !(search.start < search.end)) {
        plan.refusal = ListSearchPlan::Refusal::Range;
        plan.message = SearchText::BadRange;
        return plan;
    }
    QString where = QStringLiteral("where ") + DateRangeCondition(QStringLiteral("lp_data"), search.start, search.end);
    QString column;
    // A value of -1 matches no entry and 0 matches "查询全部", whose column is empty; in both cases
    // only the date range is searched.
    for (const SearchField& f : BuildingSearchFields())
        if (f.value == search.fieldValue)
            column = f.column;
    // For example, value 3 with text "东" adds the LikeCondition on lp_address, while value 3 with
    // an empty text is refused.
    if (!column.isEmpty()) {
        if (search.text.isEmpty()) {
            plan.refusal = ListSearchPlan::Refusal::EmptyText;
            plan.message = SearchText::EmptyText;
            return plan;
        }
        where += QStringLiteral("  and ") + LikeCondition(column, search.text, search.fuzzy);
    }
    // kBuildingListQuery ends with a space, so the condition can follow it directly.
    plan.query = kBuildingListQuery + where;
    return plan;
}
