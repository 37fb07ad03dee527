#pragma once
// What the deal window computes and checks: filling the deal from the chosen listing and its
// open hold, the deal type from the customer's purpose, the commissions, the discount and the
// down payment of a sale, the end of a rental, and the checks of saving in their order. Figures
// are the numbers the boxes' texts begin with (an empty box reads as 0), computed in decimal.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "records/deals/DealRecord.h"

namespace DealText {
inline const QString WindowTitle = QStringLiteral("新增租售信息");
inline const QString ViewTitle = QStringLiteral("查看租售信息");
inline const QString ListingMissing = QStringLiteral("请选择房源！");
inline const QString CustomerMissing = QStringLiteral("请选择客户！");
inline const QString AmountATooLong = QStringLiteral("甲方佣金大于9位！");
inline const QString AmountBTooLong = QStringLiteral("乙方佣金大于9位！");
inline const QString NotThePresaleCustomer = QStringLiteral("与预售客户不符！");
inline const QString RentNegative = QStringLiteral("租赁价格必须大于零！");
inline const QString TermNegative = QStringLiteral("租赁时间必须大于零！");
inline const QString RentBelowFloor = QStringLiteral("租赁价格低于租赁底价！");
inline const QString TermBelowMinimum = QStringLiteral("租赁时间小于起租时间！");
inline const QString RentPaymentMissing = QStringLiteral("请选择出租付款方式！");
inline const QString DiscountNegative = QStringLiteral("折扣必须大于零！");
inline const QString SalePaymentMissing = QStringLiteral("请选择出售付款方式！");
inline const QString DownPaymentTooLong = QStringLiteral("首付金额大于12位！");
inline const QString ActualTotalTooLong = QStringLiteral("实际总价大于12位！");
// A commission that is no number would count as 0 (or its leading figure) in the statistics.
inline const QString AmountANotANumber = QStringLiteral("甲方佣金金额必须是数字！");
inline const QString AmountBNotANumber = QStringLiteral("乙方佣金金额必须是数字！");
inline const QString SelfNumberEmpty = QStringLiteral("自编合同编号为空！");
// Neither 出租 nor 出售 chosen: the deal would mark the listing without saying how it went.
inline const QString TypeMissing = QStringLiteral("请选择租售类型！");
// Stored as typed and read as numbers (the end of the rental, the statistics).
inline const QString RentNotANumber = QStringLiteral("租赁价格必须是数字！");
inline const QString TermNotANumber = QStringLiteral("租赁时间必须是数字！");
inline const QString DiscountNotANumber = QStringLiteral("折扣内容必须是数字！");
inline const QString Duplicate = QStringLiteral("合同编号重复！");
inline const QString Done = QStringLiteral("操作成功！");
inline const QString ConfirmTitle = QStringLiteral("请确认");
// The listing was let or sold meanwhile (another window or workstation).
inline const QString AlreadyDealt = QStringLiteral("该房源已租售，不能再次成交！请重新选择房源。");
// The listing's status changed since it was chosen (held, released, or its hold lapsed).
inline const QString StatusChanged = QStringLiteral("房源状态已改变，请重新选择房源！");
inline const QString SelectFirst = QStringLiteral("请选择被操作租售信息");
}  // namespace DealText

// The items of the drop-downs.
namespace DealChoices {
// Both commission drop-downs.
inline const QStringList CommissionRates{QStringLiteral("0%"),   QStringLiteral("0.5%"), QStringLiteral("1.0%"),
                                         QStringLiteral("1.5%"), QStringLiteral("2.0%"), QStringLiteral("3.0%"),
                                         QStringLiteral("5%"),   QStringLiteral("10%"),  QStringLiteral("15%"),
                                         QStringLiteral("20%"),  QStringLiteral("25%")};
inline const QString PayAtOnce = QStringLiteral("一次性付款");
inline const QString Instalments = QStringLiteral("分期付款");
inline const QString CommercialLoan = QStringLiteral("商用按揭");
inline const QString FundLoan = QStringLiteral("公积金按揭");
inline const QString MixedLoan = QStringLiteral("混合按揭");
inline const QStringList SalePayments{PayAtOnce, Instalments, CommercialLoan, FundLoan, MixedLoan};
inline const QStringList DownRates{QStringLiteral("20%"), QStringLiteral("30%"), QStringLiteral("40%"),
                                   QStringLiteral("50%"), QStringLiteral("60%"), QStringLiteral("70%"),
                                   QStringLiteral("80%"), QStringLiteral("90%"), QStringLiteral("100%")};
}  // namespace DealChoices

// The whole-number part of a stored floor rent, truncated toward zero ("2500.9" → "2500"; an
// empty text → "0").
QString WholeFloorRent(const QString& rentFloor);


// Empties the rent boxes (交易面积, 租赁价格, 起租时间, 租赁时间, both drop-downs unselected).
void ClearDealRent(DealRecord& deal);
// Empties the sale boxes: 折扣 "不打折", the value, unit, prices, payment and down payment.
void ClearDealSale(DealRecord& deal);

// The listing was chosen: its number, name, status and type are kept; the rent boxes are
// filled for 出租 and 租售 (交付日期 = the move-in date when it is later than `now`, else
// `now`), the sale boxes for 出售 and 租售 (the discount method chosen, then the listing's
// discount and actual prices); the hold's number, customer, operator and deposit are kept and
// the customer number becomes the hold's customer (empty without a hold, so a customer chosen
// before is let go). The deal type is checked by the listing's type: 出租 and 租售 "出租",
// 出售 "出售"; for any other type it stays. The boxes of a group the type does not cover are
// emptied.
void FillDealFromListing(DealRecord& deal, const DealListing& listing, const QDateTime& now);

// Clearing the listing: number, name, status, type, floor rent and the hold are forgotten.
void ClearDealListing(DealRecord& deal);

// The deal type for a customer's purpose: 求租 "出租", 求购 "出售", anything else none.
std::optional<QString> DealTypeForPurpose(const QString& purpose);

// The rate of a commission or down-payment entry as a decimal text: "1.5%" → "0.015".
QString RateOfEntry(const QString& entry);

// The amount for a commission entry: "0%" → "0"; for 出租 租赁价格 × rate, for 出售 实际总价 ×
// rate × 10000, both rounded to whole 元 (ties away from zero); nullopt (the amount stays as it
// is) when neither type is checked or no entry is chosen.
std::optional<QString> CommissionAmount(const QString& rateEntry, const DealRecord& deal);
// Both amounts again from the chosen entries (the deal type changed).
void RecomputeCommissions(DealRecord& deal);

// A discount method was chosen: its unit, the value emptied, 实际总价 := 挂牌总价 and
// 实际单价 := 挂牌单价.
void DealDiscountMethodChosen(DealRecord& deal);
// The discount value changed (nothing while 挂牌总价 is empty): 实际总价 and 实际单价 as the
// listing form computes them.
void DealDiscountChanged(DealRecord& deal);
// The unit label of a discount method: "", "%" or "元".
QString DiscountUnitOf(const QString& method);

// The sale payment method was chosen: 一次性付款 "100%" (and the rate box locked), 公积金按揭
// "50%", the others "20%"; then the down payment for that rate. Answers whether the rate box
// can be changed.
bool SalePaymentChosen(DealRecord& deal);
// A down-payment rate was chosen: 首付金额 := 实际总价 × rate as plain decimal text ("100%":
// the 实际总价 text itself).
void DownRateChosen(DealRecord& deal);

// The end of a rental: the handover day plus the whole months of 租赁时间 (12.5 → 12).
QDate LeaseEnd(const QDateTime& handover, const QString& term);

// The checks of saving in their order; the message of the first that fails, empty when all
// pass. A ticked 自编 needs a number, and every typed text must fit its column.
QString CheckDeal(const DealRecord& deal);

// "你确认将 <listing> <type>给 <customer> 吗？\n甲方佣金  <a>元 乙方佣金  <b>元".
QString DealQuestion(const DealRecord& deal);
