/*
 * Supplies the hold list's base query, its grid columns and its search choices, and turns a chosen
 * search field and typed text into a search plan through AndColumnSearch. The query uses LEFT
 * JOINs, so a hold whose listing or customer row is missing still appears, with an empty name
 * cell. The select list, the column list and the search list share one order, so a change to one
 * needs matching changes in the others.
 */
#include "records/reservations/HoldList.h"

#include "records/ListSearchText.h"
#include "records/reservations/HoldStore.h"

QString HoldListQuery()
{
    // The trailing "where 1=1 " lets a search condition be appended as "and <condition>" with no
    // check for an existing where clause.
    return QStringLiteral("Select a.ld_id,b.fy_name,c.kh_name,a.ld_djje,a.ld_djylrq,a.ld_lx,"
                          "iif(a.ld_zt=1,'是','否'),a.ld_djrq,a.ld_czy from ldxx a LEFT JOIN fyxx b ON "
                          "a.fy_id=b.fy_id LEFT JOIN khxx c ON a.kh_id=c.kh_id where 1=1 ");
}

const QList<ListColumn>& HoldListColumns()
{
    // Width 0 keeps the hold number out of sight while it is still loaded as the row's first
    // value.
    static const QList<ListColumn> columns{
        {QStringLiteral("预留预售编号"), 0},
        {QStringLiteral("房源名称"), 105},
        {QStringLiteral("客户姓名"), 105},
        {QStringLiteral("定金金额"), 70, WidestText::Amount},
        {QStringLiteral("失效日期"), 60, WidestText::DateTime},
        {QStringLiteral("留售类型"), 70, WidestText::Longest({HoldKind::Reserve, HoldKind::PreSell})},
        {QStringLiteral("完成状态"), 70, WidestText::Longest({QStringLiteral("是"), QStringLiteral("否")})},
        {QStringLiteral("登记时间"), 60, WidestText::DateTime},
        {QStringLiteral("操作员"), 70, WidestText::OperatorNumber},
    };
    return columns;
}

const QList<SearchField>& HoldSearchFields()
{
    static const QList<SearchField> fields{
        {QStringLiteral("查询全部"), 0, {}},
        {QStringLiteral("房源名称"), 1, QStringLiteral("b.fy_name")},
        {QStringLiteral("客户姓名"), 2, QStringLiteral("c.kh_name")},
        {QStringLiteral("定金金额"), 3, QStringLiteral("a.ld_djje")},
        {QStringLiteral("预留日期"), 4, QStringLiteral("a.ld_djylrq")},
        {QStringLiteral("完成状态"), 5, QStringLiteral("a.ld_zt")},
        {QStringLiteral("登记时间"), 6, QStringLiteral("a.ld_djrq")},
        {QStringLiteral("操作员"), 7, QStringLiteral("a.ld_czy")},
    };
    return fields;
}

ListSearchPlan BuildHoldSearch(int fieldValue, const QString& text, bool fuzzy)
{
    QString typed = text;
    // Value 5 is the 完成状态 entry: the grid shows iif(a.ld_zt=1,'是','否'), so 是 must become 1 and 否
    // become 0 to match the stored column. Any other text, such as "1", is searched as typed.
    if (fieldValue == 5) {
        // The list shows the state as 是/否; the column holds 1/0.
        if (typed == QStringLiteral("是"))
            typed = QStringLiteral("1");
        else if (typed == QStringLiteral("否"))
            typed = QStringLiteral("0");
    }
    // The last list names the columns that are compared as text: the expiry date, the state and
    // the entry time.
    return AndColumnSearch(HoldListQuery(), HoldSearchFields(), fieldValue, typed, fuzzy,
                           {QStringLiteral("a.ld_djylrq"), QStringLiteral("a.ld_zt"), QStringLiteral("a.ld_djrq")});
}
