#pragma once
// The building list "楼盘列表": its query, grid columns, query types and search.
#include <QDate>
#include <QList>
#include <QString>

#include "grid/SearchSql.h"

inline const QString kBuildingListQuery = QStringLiteral(
    "Select lp_id,lp_name,lp_data,lp_address,lp_ssdd,lp_zongdimj,lp_jzmd,lp_rjl,lp_lhbl,lp_ckgs,lp_cwgs,lp_zbhj from lpxx ");
inline const QString kBuildingListKey = QStringLiteral("lp_id");
inline const QString kBuildingListTitle = QStringLiteral("楼盘列表");

// Data columns 1..12 in order.
const QList<ListColumn>& BuildingListColumns();

// "查询全部" (value 0, no column), "楼盘名称" (1, lp_name), "登记日期" (2, lp_data),
// "楼盘地址" (3, lp_address), "所属地段" (4, lp_ssdd), "周边环境" (5, lp_zbhj).
const QList<SearchField>& BuildingSearchFields();

struct BuildingSearch
{
    int fieldValue = -1;   // value of the chosen query type; -1 when none is chosen
    QString text;
    bool fuzzy = false;
    QDate start;           // 始日期
    QDate end;             // 止日期
};

// The start date must be before the end date; "查询全部" (or no choice) searches the date range
// alone; any other type needs a text and adds its column's match to the range.
ListSearchPlan BuildBuildingSearch(const BuildingSearch& search);
