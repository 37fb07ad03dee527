#pragma once
// The hold list "预留预售列表": its query (holds without a customer or whose listing is gone
// are listed too), grid columns, query types, search and export.
#include <QList>
#include <QString>

#include "grid/SearchSql.h"

inline const QString kHoldListTitle = QStringLiteral("预留预售列表");
inline const QString kHoldListKey = QStringLiteral("a.ld_id");

// "Select a.ld_id,b.fy_name,c.kh_name,a.ld_djje,a.ld_djylrq,a.ld_lx,iif(a.ld_zt=1,'是','否'),
// a.ld_djrq,a.ld_czy from ldxx a LEFT JOIN fyxx b ON ... LEFT JOIN khxx c ON ... where 1=1 ".
QString HoldListQuery();

// Data columns 1..9 (column 1, the number, hidden): 房源名称, 客户姓名, 定金金额, 失效日期,
// 留售类型, 完成状态, 登记时间, 操作员.
const QList<ListColumn>& HoldListColumns();

// "查询全部" (0), "房源名称" (1), "客户姓名" (2), "定金金额" (3), "预留日期" (4), "完成状态" (5,
// searched as "是"/"否"), "登记时间" (6), "操作员" (7).
const QList<SearchField>& HoldSearchFields();

// Base query + "and " + the condition; no choice or "查询全部" is the base query; an empty
// text is refused with "请输入查询内容！". Dates and the state are compared as text on both
// kinds (the server kind casts them), "是"/"否" read as the stored 1/0.
ListSearchPlan BuildHoldSearch(int fieldValue, const QString& text, bool fuzzy);

