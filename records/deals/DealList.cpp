/*
 * Describes the deal list: the three-table query that fills it, its columns, query types, search
 * and the row colour by deal type. Row texts follow the select, so text 3 is zs_zslx.
 */
#include "records/deals/DealList.h"

#include "records/ListSearchText.h"
#include "records/listings/ListingRules.h"

QString DealListQuery()
{
    // The where clause pairs each deal in zsxx with its listing in fyxx and its customer in khxx,
    // so a deal whose listing or customer row is gone is not listed.
    return QStringLiteral("Select a.zs_id,b.fy_name,c.kh_name,a.zs_zslx,a.zs_jfyj,a.zs_yfyj,a.zs_djje,a.zs_djczy,"
                          "b.fy_fjmj,a.zs_zljg,a.zs_zlsj,a.zs_cssjdj,a.zs_cssjzj,a.zs_djrq,a.zs_czy "
                          "from zsxx a,fyxx b,khxx c where c.kh_id=a.kh_id and b.fy_id=a.fy_id ");
}

const QList<ListColumn>& DealListColumns()
{
    // The widths were laid out for a narrower font: number columns name the widest text they
    // show, so the grid widens them to show it whole (a commission has at most nine digits).
    static const QList<ListColumn> columns{
        {QStringLiteral("编号"), 100, QStringLiteral("HT20261213012345")},
        {QStringLiteral("房源名称"), 50},
        {QStringLiteral("客户姓名"), 50},
        {QStringLiteral("类型"), 30, WidestText::Longest({DealTypeText::Rent, DealTypeText::Sale})},
        {QStringLiteral("甲佣金"), 40, WidestText::Amount},
        {QStringLiteral("乙佣金"), 40, WidestText::Amount},
        {QStringLiteral("定金"), 40, WidestText::Amount},
        {QStringLiteral("经办人"), 45, WidestText::OperatorNumber},
        {QStringLiteral("房源面积"), 50, WidestText::Amount},
        {QStringLiteral("租赁价格"), 50, WidestText::Amount},
        {QStringLiteral("租赁时间"), 50},
        {QStringLiteral("实际单价"), 50, WidestText::Amount},
        {QStringLiteral("总价|万元"), 55, WidestText::Amount},
        {QStringLiteral("登记时间"), 65, WidestText::DateTime},
        {QStringLiteral("操作员"), 45, WidestText::OperatorNumber},
    };
    return columns;
}

const QList<SearchField>& DealSearchFields()
{
    // Columns carry their table aliases, since fy_name and kh_name come from the joined tables.
    static const QList<SearchField> fields{
        {QStringLiteral("查询全部"), 0, {}},
        {QStringLiteral("房源名称"), 1, QStringLiteral("b.fy_name")},
        {QStringLiteral("客户姓名"), 2, QStringLiteral("c.kh_name")},
        {QStringLiteral("租售类型"), 3, QStringLiteral("a.zs_zslx")},
        {QStringLiteral("登记时间"), 4, QStringLiteral("a.zs_djrq")},
        {QStringLiteral("操作员"), 5, QStringLiteral("a.zs_czy")},
    };
    return fields;
}

ListSearchPlan BuildDealSearch(const DealSearch& search)
{
    // The recording time is searched as text.
    return AndColumnSearch(DealListQuery(), DealSearchFields(), search.fieldValue, search.text, search.fuzzy,
                           {QStringLiteral("a.zs_djrq")});
}

ListColour DealRowColourOf(const QString& dealType)
{
    // Only the sale text gets the sale colour; any other type, empty included, is coloured as a
    // rental.
    return dealType == DealTypeText::Sale ? ListColour::DealSale : ListColour::DealRent;
}

ColourNumber DealRowColour(const QStringList& rowTexts, const AppConfig& settings)
{
    return settings.colour(DealRowColourOf(rowTexts.value(3)));
}
