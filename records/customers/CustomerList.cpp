/*
 * Describes the customer list for the shared grid code: the SQL that fills it, its columns, the
 * query types that search it and the row colours. Row texts come in the select's column order, so
 * the positions the colour functions read depend on CustomerListQuery.
 */
#include "records/customers/CustomerList.h"

#include "db/SqlDialect.h"
#include "records/customers/CustomerRecord.h"

QString CustomerListQuery(const SqlDialect& dialect)
{
    const QString join = dialect.ConcatOp();
    // Wraps a from and a to column in the dialect's join: with "+" as the join, range("kh_lc",
    // "kh_zlc") gives "(kh_lc+'-'+kh_zlc)"; empty ranges are stored as "0", so such a row shows
    // "0-0".
    const auto range = [&join](const char* from, const char* to) {
        return QStringLiteral("(") + QLatin1String(from) + join + QStringLiteral("'-'") + join + QLatin1String(to)
            + QStringLiteral(")");
    };
    return QStringLiteral("Select kh_id,kh_name,kh_md,kh_wcjd,kh_hxyq,kh_zgyt,") + range("kh_lc", "kh_zlc")
        + QLatin1Char(',') + range("kh_mj", "kh_zmj") + QLatin1Char(',') + range("kh_dj", "kh_zdj")
        + QLatin1Char(',') + range("kh_zj", "kh_zzj") + QStringLiteral(",kh_xxbz,kh_djrq from khxx ");
}

const QList<ListColumn>& CustomerListColumns()
{
    // Columns follow the select after kh_id. The third field names the widest text the column must
    // show whole, and the layout and use columns carry h_hxjg and h_gwyt as a fourth field.
    static const QList<ListColumn> columns{
        {QStringLiteral("编号"), 110, WidestText::RecordNumber},
        {QStringLiteral("姓名"), 60},     {QStringLiteral("租购"), 30, WidestText::Longest({CustomerPurpose::Buy, CustomerPurpose::Rent})},
        {QStringLiteral("完成"), 30, WidestText::Longest({CustomerCompletion::Open, CustomerCompletion::Served})},     {QStringLiteral("户型要求"), 60, {}, QStringLiteral("h_hxjg")}, {QStringLiteral("用途"), 30, {}, QStringLiteral("h_gwyt")},
        {QStringLiteral("楼层要求"), 60, WidestText::AmountRange}, {QStringLiteral("面积要求"), 60, WidestText::AmountRange}, {QStringLiteral("单价要求"), 60, WidestText::AmountRange},
        {QStringLiteral("总价要求"), 60, WidestText::AmountRange}, {QStringLiteral("信息备注"), 130},
        {QStringLiteral("登记时间"), 65, WidestText::DateTime},
    };
    return columns;
}

const QList<SearchField>& CustomerSearchFields()
{
    // Each entry's number equals its position and is the value a CustomerSearch carries in
    // fieldValue; entry 0 has no column.
    static const QList<SearchField> fields{
        {QStringLiteral("查询全部"), 0, {}},
        {QStringLiteral("客户姓名"), 1, QStringLiteral("kh_name")},
        {QStringLiteral("租购需求"), 2, QStringLiteral("kh_md")},
        {QStringLiteral("户型要求"), 3, QStringLiteral("kh_hxyq")},
        {QStringLiteral("楼层要求"), 4, QStringLiteral("kh_lc")},
        {QStringLiteral("面积要求"), 5, QStringLiteral("kh_mj")},
        {QStringLiteral("单价要求"), 6, QStringLiteral("kh_dj")},
        {QStringLiteral("总价要求"), 7, QStringLiteral("kh_zj")},
        {QStringLiteral("信息备注"), 8, QStringLiteral("kh_xxbz")},
    };
    return fields;
}

ListSearchPlan BuildCustomerSearch(const CustomerSearch& search, const SqlDialect& dialect)
{
    return ColumnSearch(CustomerListQuery(dialect), CustomerSearchFields(), search.fieldValue, search.text,
                        search.fuzzy);
}

ListColour CustomerRowColourOf(const QString& purpose, const QString& completion)
{
    // Any completion other than "未" counts as done, and any purpose other than "求购" counts as
    // renting.
    const bool open = completion == CustomerCompletion::Open;
    if (purpose == CustomerPurpose::Buy)
        return open ? ListColour::CustomerBuying : ListColour::CustomerBought;
    return open ? ListColour::CustomerRenting : ListColour::CustomerRented;
}

ColourNumber CustomerRowColour(const QStringList& rowTexts, const AppConfig& settings)
{
    // Texts 2 and 3 are kh_md and kh_wcjd in the query; value() yields an empty text for a short
    // row, which colours it as a finished rental.
    return settings.colour(CustomerRowColourOf(rowTexts.value(2), rowTexts.value(3)));
}

const QList<CustomerLegendEntry>& CustomerLegend()
{
    static const QList<CustomerLegendEntry> legend{
        {QStringLiteral("求购"), ListColour::CustomerBuying},
        {QStringLiteral("求租"), ListColour::CustomerRenting},
        {QStringLiteral("已购"), ListColour::CustomerBought},
        {QStringLiteral("已租"), ListColour::CustomerRented},
    };
    return legend;
}
