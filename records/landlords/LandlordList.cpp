/*
 * Defines the landlord list's three grid columns and its three query types as static lists built
 * on first use. A search is built by passing these lists, together with the shared list query and
 * the operator's choices, to ColumnSearch.
 */
#include "records/landlords/LandlordList.h"

const QList<ListColumn>& LandlordListColumns()
{
    static const QList<ListColumn> columns{
        {QStringLiteral("编号"), 120, WidestText::RecordNumber},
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
    return ColumnSearch(kLandlordListQuery, LandlordSearchFields(), search.fieldValue, search.text, search.fuzzy);
}
