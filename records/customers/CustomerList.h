#pragma once
// The customer list "客户列表": its query per database kind, grid columns, query types, search
// and the colour of a row by purpose and completion.
#include <QList>
#include <QString>
#include <QStringList>

#include "admin/AppConfig.h"
#include "grid/SearchSql.h"

class SqlDialect;

inline const QString kCustomerListKey = QStringLiteral("kh_id");
inline const QString kCustomerListTitle = QStringLiteral("客户列表");

// "Select kh_id,kh_name,kh_md,kh_wcjd,kh_hxyq,kh_zgyt,(kh_lc+'-'+kh_zlc),... from khxx ": the
// ranges joined as "from-to", with the kind's text join.
QString CustomerListQuery(const SqlDialect& dialect);

// Data columns 1..12: 编号, 姓名, 租购, 完成, 户型要求, 用途, 楼层要求, 面积要求, 单价要求,
// 总价要求, 信息备注, 登记时间.
const QList<ListColumn>& CustomerListColumns();

// "查询全部" (0), "客户姓名" (1, kh_name), "租购需求" (2, kh_md), "户型要求" (3, kh_hxyq),
// "楼层要求" (4, kh_lc), "面积要求" (5, kh_mj), "单价要求" (6, kh_dj), "总价要求" (7, kh_zj),
// "信息备注" (8, kh_xxbz). The range entries search the from value only.
const QList<SearchField>& CustomerSearchFields();

struct CustomerSearch
{
    int fieldValue = -1;   // value of the chosen query type; -1 when none is chosen
    QString text;
    bool fuzzy = false;
};

// No choice or "查询全部" lists every customer; any other type needs a text ("请输入查询内容！"
// otherwise) and matches its column, containing the text when fuzzy, else equal to it.
ListSearchPlan BuildCustomerSearch(const CustomerSearch& search, const SqlDialect& dialect);

// The colour of a list row from its texts (field 2 the purpose, field 3 the completion):
// 求购 and "未" 客户列表求购颜色, 求购 otherwise 客户列表已购颜色, any other purpose with "未"
// 客户列表求租颜色, otherwise 客户列表已租颜色.
ListColour CustomerRowColourOf(const QString& purpose, const QString& completion);
ColourNumber CustomerRowColour(const QStringList& rowTexts, const AppConfig& settings);

// The legend above the grid: captions "求购", "求租", "已购", "已租" and their colours.
struct CustomerLegendEntry
{
    QString caption;
    ListColour colour;
};
const QList<CustomerLegendEntry>& CustomerLegend();
