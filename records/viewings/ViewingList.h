#pragma once
// The viewing list "看房列表": its query (viewings whose listing or customer is gone are not
// listed), grid columns, query types and search.
#include <QList>
#include <QString>

#include "grid/SearchSql.h"

inline const QString kViewingListTitle = QStringLiteral("看房列表");
inline const QString kViewingListKey = QStringLiteral("a.kf_id");

QString ViewingListQuery();
// Data columns 1..10 (1, the number, hidden): 房源名称, 客户姓名, 看房费, 店接人员, 外接人员,
// 看房日期, 备注信息, 登记时间, 操作员.
const QList<ListColumn>& ViewingListColumns();
// "查询全部" (0), then 房源名称, 客户姓名, 看房费, 店接人员, 外接人员, 看房日期, 备注信息, 登记时间,
// 操作员 (1..9).
const QList<SearchField>& ViewingSearchFields();
ListSearchPlan BuildViewingSearch(int fieldValue, const QString& text, bool fuzzy);
