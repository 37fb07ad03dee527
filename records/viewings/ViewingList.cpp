/*
 * Supplies the viewing list's base query, its grid columns and its search choices, and builds a
 * search plan from a chosen field and typed text through AndColumnSearch. The query joins kfxx to
 * fyxx and khxx with plain where conditions, so a viewing whose listing or customer row is gone
 * drops out of the list. The selected columns, the grid columns and the search fields share one
 * order and numbering, so editing one needs matching edits in the others.
 */
#include "records/viewings/ViewingList.h"

#include "records/ListSearchText.h"

QString ViewingListQuery()
{
    // The query already ends in a where condition followed by a space, so a search appends "and
    // <condition>" directly.
    return QStringLiteral("Select a.kf_id,b.fy_name,c.kh_name,a.kf_kff,a.kf_djczy,a.kf_wjczy,a.kf_kfrq,a.kf_bzxx,"
                          "a.kf_djrq,a.kf_czy from kfxx a,fyxx b,khxx c where c.kh_id=a.kh_id and b.fy_id=a.fy_id ");
}

const QList<ListColumn>& ViewingListColumns()
{
    // Width 0 keeps the viewing number out of sight while it still serves as the row's key value.
    static const QList<ListColumn> columns{
        {QStringLiteral("看房信息编号"), 0},
        {QStringLiteral("房源名称"), 55},
        {QStringLiteral("客户姓名"), 55},
        {QStringLiteral("看房费"), 55, WidestText::Amount},
        {QStringLiteral("店接人员"), 55, WidestText::OperatorNumber},
        {QStringLiteral("外接人员"), 55, WidestText::OperatorNumber},
        {QStringLiteral("看房日期"), 60, WidestText::DateTime},
        {QStringLiteral("备注信息"), 120},
        {QStringLiteral("登记时间"), 60, WidestText::DateTime},
        {QStringLiteral("操作员"), 45, WidestText::OperatorNumber},
    };
    return columns;
}

const QList<SearchField>& ViewingSearchFields()
{
    static const QList<SearchField> fields{
        {QStringLiteral("查询全部"), 0, {}},
        {QStringLiteral("房源名称"), 1, QStringLiteral("b.fy_name")},
        {QStringLiteral("客户姓名"), 2, QStringLiteral("c.kh_name")},
        {QStringLiteral("看房费"), 3, QStringLiteral("a.kf_kff")},
        {QStringLiteral("店接人员"), 4, QStringLiteral("a.kf_djczy")},
        {QStringLiteral("外接人员"), 5, QStringLiteral("a.kf_wjczy")},
        {QStringLiteral("看房日期"), 6, QStringLiteral("a.kf_kfrq")},
        {QStringLiteral("备注信息"), 7, QStringLiteral("a.kf_bzxx")},
        {QStringLiteral("登记时间"), 8, QStringLiteral("a.kf_djrq")},
        {QStringLiteral("操作员"), 9, QStringLiteral("a.kf_czy")},
    };
    return fields;
}

ListSearchPlan BuildViewingSearch(int fieldValue, const QString& text, bool fuzzy)
{
    // Only the viewing date and the entry time are compared as text; the other fields use the
    // plain column search.
    return AndColumnSearch(ViewingListQuery(), ViewingSearchFields(), fieldValue, text, fuzzy,
                           {QStringLiteral("a.kf_kfrq"), QStringLiteral("a.kf_djrq")});
}
