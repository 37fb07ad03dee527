#pragma once
// Matching customers and listings: a customer's wishes against the listings on offer, and a
// listing's figures against every customer's wishes. The statements are the same on both
// kinds: the column side is the number kept beside each text (db/NumberColumns.h), the chosen
// record's figures are read the same way in the program and reach them only as whole numbers
// of ten-thousandths or quoted texts.
#include <QList>
#include <QStringList>
#include <QString>

#include "db/SqlDialect.h"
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

// How far a near miss may lie from a wish: prices (unit price and rent), areas and totals by a
// percentage of the wish's bound, floors by a number of floors; a different layout may be a near
// miss or not. A tolerance of 0 admits no near miss on that figure.
struct NearTolerance
{
    int pricePercent = 10;
    int areaPercent = 10;
    int totalPercent = 10;
    int floors = 2;
    bool layoutIgnored = true;
};

// Matching with near misses: the exact matches of the statements above first, then what misses
// the wishes by at most the tolerance, the nearest first (then by number, newest first). Each
// row carries, after the five result columns, why it misses ("租金高出5%，面积少3㎡，户型不同";
// empty for an exact match), 0 for an exact match or 1 for a near miss, and how far it misses
// (the sum over the figures of the part of their tolerance used, in thousandths; a different
// layout counts as a whole tolerance). Ranking and reasons are worked out by the engine, in
// whole numbers, so both kinds give the same rows, reasons and order. A figure or bound beyond
// 100,000,000 is matched exactly only.
// The tolerance the agency set (其它配置).
NearTolerance CurrentNearTolerance();
QString RankedListingsForCustomerQuery(const CustomerCriteria& customer, const NearTolerance& tolerance, DbKind kind);
QString RankedCustomersForListingQuery(const ListingCriteria& listing, const NearTolerance& tolerance, DbKind kind);

// Their conditions alone: on fyxx as "a", and on khxx without an alias.
QString ListingsForCustomerCondition(const CustomerCriteria& customer);
QString CustomersForListingCondition(const ListingCriteria& listing);

inline const QString kListingMatchOrder = QStringLiteral(" order by a.fy_id DESC");
inline const QString kCustomerMatchOrder = QStringLiteral(" order by kh_id DESC");

inline const QString kRankedListingOrder = QStringLiteral(" order by qm_near, qm_score, a.fy_id DESC");
inline const QString kRankedCustomerOrder = QStringLiteral(" order by qm_near, qm_score, kh_id DESC");
// The field of a ranked row holding its reasons (data column 6), and the one saying whether it is
// a near miss ("1").
inline constexpr int kMatchReasonField = 5;
inline constexpr int kMatchNearField = 6;

// Result columns 1..5 of each window (房源编号, 房源名称, 楼盘名称, 装潢等级, 楼盘地址 /
// 客户编号, 客户名称, 客户电话, 客户需求, 备注信息).
const QList<ListColumn>& ListingMatchResultColumns();
const QList<ListColumn>& CustomerMatchResultColumns();
// The same with the reasons of a near miss as column 6 ("相近原因").
QList<ListColumn> WithMatchReasonColumn(const QList<ListColumn>& columns);

// The colour of near misses in the result lists (a light orange, as a Windows colour number).
inline constexpr quint32 kNearMatchColour = 0xB4DCFF;

namespace MatchText {
inline const QString NoCustomer = QStringLiteral("请选择客户！");
inline const QString NoListing = QStringLiteral("请选择房源！");
inline const QString NoListingRow = QStringLiteral("请选择被操作房源");
inline const QString NoCustomerRow = QStringLiteral("请选择被操作客户");
}  // namespace MatchText
