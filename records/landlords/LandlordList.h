#pragma once
// The landlord list "房东列表": its query, grid columns, query types and search.
#include <QList>
#include <QString>

#include "grid/SearchSql.h"

inline const QString kLandlordListQuery = QStringLiteral("Select fd_id,fd_name,fd_xxbz from fdxx ");
inline const QString kLandlordListKey = QStringLiteral("fd_id");
inline const QString kLandlordListTitle = QStringLiteral("房东列表");

// Data columns 1..3 in order: "编号" (fd_id), "姓名" (fd_name), "备注" (fd_xxbz).
const QList<ListColumn>& LandlordListColumns();

// "查询全部" (value 0, no column), "房东姓名" (1, fd_name), "备注" (2, fd_xxbz).
const QList<SearchField>& LandlordSearchFields();

struct LandlordSearch
{
    int fieldValue = -1;   // value of the chosen query type; -1 when none is chosen
    QString text;
    bool fuzzy = false;
};

// No choice or "查询全部" lists every landlord; any other type needs a text ("请输入查询内容！"
// otherwise) and matches its column, containing the text when fuzzy, else equal to it.
ListSearchPlan BuildLandlordSearch(const LandlordSearch& search);
