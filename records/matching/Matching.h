#pragma once
// Matching customers and listings: a customer's wishes against the listings on offer, and a
// listing's figures against every customer's wishes. The statements are the same on both
// kinds: the column side is the number kept beside each text (db/NumberColumns.h), the chosen
// record's figures are read the same way in the program and reach them only as whole numbers
// of ten-thousandths or quoted texts.
#include <QList>
#include <QStringList>
#include <QString>

#include "grid/SearchSql.h"

struct CustomerRecord;
struct ListingParty;

// A wish as "from" and "to". Absent when both ends are empty; an end of 0 is no bound.
struct MatchRange
{
    QString from;
    QString to;
};

// What a customer wishes (from khxx).
struct CustomerCriteria
{
    QString purpose;   // kh_md 求购 / 求租
    QString layout;    // kh_hxyq
    MatchRange floor, area, price, total;
};
CustomerCriteria CriteriaOf(const CustomerRecord& customer);

// What a listing offers (from fyxx).
struct ListingCriteria
{
    QString type;       // fy_lx 出租 / 出售 / 租售
    QString layout;     // fy_hxjg
    QString floor;      // fy_lc
    QString area;       // fy_fjmj
    QString unitPrice;  // fy_gpdj
    QString total;      // fy_gpzj
    QString rent;       // fy_zljg
};

// The criteria of a listing chosen by the party lookup (its whole fyxx row).
ListingCriteria CriteriaOf(const ListingParty& listing);

// The listing statuses matching never offers: let, sold, reserved and pre-sold listings.
QStringList MatchExcludedStatuses();

// The listings on offer fitting the customer, without the order. Every stored bound reads as
// the number it begins with ("abc~5" is "up to 5"), so there is always a statement.
QString ListingsForCustomerQuery(const CustomerCriteria& customer);
// The customers whose wishes the listing fits, without the order; the listing's figures read
// the same way.
QString CustomersForListingQuery(const ListingCriteria& listing);

inline const QString kListingMatchOrder = QStringLiteral(" order by a.fy_id DESC");
inline const QString kCustomerMatchOrder = QStringLiteral(" order by kh_id DESC");

// Result columns 1..5 of each window (房源编号, 房源名称, 楼盘名称, 装潢等级, 楼盘地址 /
// 客户编号, 客户名称, 客户电话, 客户需求, 备注信息).
const QList<ListColumn>& ListingMatchResultColumns();
const QList<ListColumn>& CustomerMatchResultColumns();

namespace MatchText {
inline const QString NoCustomer = QStringLiteral("请选择客户！");
inline const QString NoListing = QStringLiteral("请选择房源！");
inline const QString NoListingRow = QStringLiteral("请选择被操作房源");
inline const QString NoCustomerRow = QStringLiteral("请选择被操作客户");
}  // namespace MatchText
