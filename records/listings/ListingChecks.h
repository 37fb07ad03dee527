#pragma once
// The checks made before a listing is stored, in their order, with the messages the operator
// sees, and the other texts of the listing windows.
#include <QString>

struct ListingRecord;

namespace ListingText {
inline const QString SelfNumberEmpty = QStringLiteral("自编房源编号为空！");
inline const QString NameMissing = QStringLiteral("请填写房源名称！");
inline const QString BuildingMissing = QStringLiteral("请填写所在楼盘！");
inline const QString AddressMissing = QStringLiteral("请填写楼盘地址！");
inline const QString LandlordMissing = QStringLiteral("请填写房东名称！");
inline const QString PhoneMissing = QStringLiteral("请填写房东电话！");
inline const QString AskTotalTooLong = QStringLiteral("挂牌总价大于12位！");
inline const QString ActualTotalTooLong = QStringLiteral("实际总价大于12位！");
inline const QString RentBelowFloor = QStringLiteral("租赁价格必须大于租赁底价！");
inline const QString NameTaken = QStringLiteral("房源名称重复！");
inline const QString Duplicate = QStringLiteral("房源信息重复！");
// Shown in the phone box when the operator's daily contact views are used up.
inline const QString ViewsUsedUp = QStringLiteral("查看超次");
// "<label>必须大于零！": a box that must not be negative.
QString Negative(const QString& label);
// "请填写<label>！": a box the deal type requires.
QString Required(const QString& label);
}  // namespace ListingText

// Which window stores the listing: only the new-listing window has "自编".
enum class ListingWindowKind { Entry, Edit };

// The message of the first failed check, empty when all pass. In order:
//  1. Entry window only: "自编" ticked and 房源编号 empty.
//  2. 房源名称, 所在楼盘, 楼盘地址, 房东姓名, 房东电话 required.
//  3. 挂牌总价, then 实际总价, at most 12 GBK bytes.
//  4. 租赁面积, 租赁价格, 租赁底价, 起租时间, 建筑面积, 套内面积, 公摊面积, 使用面积, 阳台面积,
//     挂牌单价, 挂牌总价 and the discount not negative (down to −0.0000001; zero and empty pass).
//  5. Types 出租 and 租售: 租赁面积, 租赁价格, 租赁底价 required, 租赁价格 not below 租赁底价 (equal
//     passes), 起租时间 required.
//  6. Types 出售 and 租售: 建筑面积, 挂牌单价, 挂牌总价 required.
//  7. Every text within its column's length (listing, and the building and landlord boxes).
// The type used in 5 and 6 is record.dealType. The boxes take any text: a box's number is the
// number its text begins with ("3000元" is 3000), here, in searches and in matching alike.
QString CheckListing(const ListingRecord& record, ListingWindowKind window, bool selfNumbered = false);
