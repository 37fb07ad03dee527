#pragma once
// The vocabularies of a listing and what its deal type decides: the deal types, the statuses,
// which field groups (rent, sale) a type covers, what switching the type clears, the status a
// listing on offer has, and the discount methods with the look of the discount box.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct ListingRecord;

enum class DealType { Rent, Sale, RentAndSale };

namespace DealTypeText {
inline const QString Rent = QStringLiteral("出租");
inline const QString Sale = QStringLiteral("出售");
inline const QString RentAndSale = QStringLiteral("租售");
}  // namespace DealTypeText

namespace ListingStatus {
inline const QString ForRent = QStringLiteral("待租");
inline const QString ForSale = QStringLiteral("待售");
inline const QString ForRentAndSale = QStringLiteral("待租待售");
inline const QString Held = QStringLiteral("预留");
inline const QString PreSold = QStringLiteral("预售");
inline const QString Let = QStringLiteral("已租");
inline const QString Sold = QStringLiteral("已售");
}  // namespace ListingStatus

namespace Entrustment {
inline const QString Sole = QStringLiteral("独家");
inline const QString Several = QStringLiteral("多家");
inline const QString InformationOnly = QStringLiteral("资料");
inline const QStringList All{Sole, Several, InformationOnly};
}  // namespace Entrustment

QString DealTypeName(DealType type);
// The deal type of a stored or chosen text; nullopt for anything else.
std::optional<DealType> DealTypeOf(const QString& text);

// "待租" for 出租, "待售" for 出售, "待租待售" for 租售: the status of a listing on offer.
QString OnOfferStatus(DealType type);
// The same for a stored fy_lx; empty for a text that is no deal type.
QString OnOfferStatus(const QString& dealType);

// Whether the rent group (租赁…) or the sale group (建筑面积 … 实际总价) applies to a type.
bool CoversRent(DealType type);
bool CoversSale(DealType type);
// The same for a stored fy_lx (出租, 出售, 租售); false for a text that is no deal type.
bool CoversRent(const QString& dealType);
bool CoversSale(const QString& dealType);

// Empties 租赁价格, 租赁底价, 起租时间 and 租赁面积, sets 入住时间 to `now` and 租赁风格 and 免租期
// to no choice.
void ClearRentGroup(ListingRecord& record, const QDateTime& now);
// Empties every sale box and sets 折扣方法 to "不打折".
void ClearSaleGroup(ListingRecord& record);
// Choosing a deal type: 出租 clears the sale group, 出售 the rent group, 租售 nothing; the
// record's type becomes `type`. Switching back never restores what was cleared.
void SwitchDealType(ListingRecord& record, DealType type, const QDateTime& now);

// ---- Discount ----------------------------------------------------------------------------

enum class DiscountMethod { None = 0, Percent = 1, Amount = 2 };

namespace DiscountMethodText {
inline const QString None = QStringLiteral("不打折");
inline const QString Percent = QStringLiteral("百分比");
inline const QString Amount = QStringLiteral("金额");
// The drop-down's items in index order.
inline const QStringList All{None, Percent, Amount};
}  // namespace DiscountMethodText

// The method of a chosen text; no choice (an empty text) and unknown texts count as none.
DiscountMethod DiscountMethodOf(const QString& text);

// How the discount box looks for a method: its label, the unit after it, whether it can be typed.
struct DiscountBoxLook
{
    QString label;
    QString unit;
    bool enabled = false;
};
// 不打折: "折扣待定", no unit, shaded; 百分比: "折扣比列", "%"; 金额: "折扣金额", "元".
DiscountBoxLook DiscountBoxLookOf(DiscountMethod method);
