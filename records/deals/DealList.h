#pragma once
// The deal list "租售业绩": its query (deals with their listing and customer), grid columns,
// query types, search and the colour of a row by deal type.
#include <QList>
#include <QString>
#include <QStringList>

#include "admin/AppConfig.h"
#include "grid/SearchSql.h"

inline const QString kDealListTitle = QStringLiteral("租售业绩");
// The key the list is ordered by (newest number first) and the selection's number.
inline const QString kDealListKey = QStringLiteral("a.zs_id");

// "Select a.zs_id,b.fy_name,c.kh_name,... from zsxx a,fyxx b,khxx c where c.kh_id=a.kh_id and
// b.fy_id=a.fy_id ": deals whose listing or customer row is missing are not listed.
QString DealListQuery();

// Data columns 1..15: 编号, 房源名称, 客户姓名, 类型, 甲佣金, 乙佣金, 定金, 经办人, 房源面积,
// 租赁价格, 租赁时间, 实际单价, 总价|万元, 登记时间, 操作员.
const QList<ListColumn>& DealListColumns();

// "查询全部" (0), "房源名称" (1, b.fy_name), "客户姓名" (2, c.kh_name), "租售类型" (3,
// a.zs_zslx), "登记时间" (4, a.zs_djrq), "操作员" (5, a.zs_czy).
const QList<SearchField>& DealSearchFields();

struct DealSearch
{
    int fieldValue = -1;   // value of the chosen query type; -1 when none is chosen
    QString text;
    bool fuzzy = false;
};

// No choice or "查询全部" lists every deal; any other type needs a text ("请输入查询内容！"
// otherwise) and gives the base query + "and " + the column's like condition.
ListSearchPlan BuildDealSearch(const DealSearch& search);

// A sale row (field 3 "出售") in 租售业绩出售颜色, every other row (an empty type too) in
// 租售业绩出租颜色.
ListColour DealRowColourOf(const QString& dealType);
ColourNumber DealRowColour(const QStringList& rowTexts, const AppConfig& settings);
