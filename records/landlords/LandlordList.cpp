#include "records/landlords/LandlordList.h"

const QList<ListColumn>& LandlordListColumns()
{
    static const QList<ListColumn> columns{
        {QStringLiteral("编号"), 120},
        {QStringLiteral("姓名"), 100},
        {QStringLiteral("备注"), 295},
    };
    return columns;
}

const QList<SearchField>& LandlordSearchFields()
{
    static const QList<SearchField> fields{
        {QStringLiteral("查询全部"), 0, {}},
        {QStringLiteral("房东姓名"), 1, QStringLiteral("fd_name")},
        {QStringLiteral("备注"), 2, QStringLiteral("fd_xxbz")},
    };
    return fields;
}

ListSearchPlan BuildLandlordSearch(const LandlordSearch& search)
{
    ListSearchPlan plan;
    QString column;
    for (const SearchField& f : LandlordSearchFields())
        if (f.value == search.fieldValue)
            column = f.column;
    if (column.isEmpty()) {
        plan.query = kLandlordListQuery;
        return plan;
    }
    if (search.text.isEmpty()) {
        plan.refusal = ListSearchPlan::Refusal::EmptyText;
        plan.message = SearchText::EmptyText;
        return plan;
    }
    plan.query = kLandlordListQuery + QStringLiteral("where ") + LikeCondition(column, search.text, search.fuzzy);
    return plan;
}
