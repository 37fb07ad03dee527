/*
 * Implements the deal window's arithmetic and checks on a DealRecord in memory, with no database
 * access: box texts are read as Decimal figures taken from their leading number, and results go
 * back into the record as text. Choosing a listing goes through FillDealFromListing, which fills
 * the rent or sale group by the listing's type and empties the other. The discount boxes are
 * computed by copying the sale boxes into a ListingRecord, running the listing form's rules on it
 * and copying the prices back. Commission and down-payment amounts depend on the deal type, the
 * rent and the actual total, so they are recomputed after those change. CheckDeal is the last step
 * before saving.
 */
#include "records/deals/DealRules.h"

#include "core/Decimal.h"
#include "db/ColumnSizes.h"
#include "records/customers/CustomerRecord.h"
#include "records/listings/ListingComputations.h"
#include "records/listings/ListingRecord.h"
#include "records/listings/ListingRules.h"

namespace {

// Every figure in this file is read here, so a text such as "12.5万" counts as its leading figure
// 12.5 instead of failing.
Decimal number(const QString& text)
{
    return Decimal::Leading(text);
}

// A floor rent typed as 2500.9 lets the deal go down to 2500, not 2501: the fraction is cut.
Decimal truncated(const Decimal& value)
{
    // Rounded(0) can round away from zero, and stepping one back toward zero turns that into
    // truncation: 2500.9 rounds to 2501, which is above the value, so 2500 is kept; -3.7 rounds to
    // -4, below the value, so -3; 2500.4 rounds to 2500 and stays.
    Decimal whole = value.Rounded(0);
    if (!value.IsNegative() && whole > value)
        whole = whole - 1;
    else if (value.IsNegative() && whole < value)
        whole = whole + 1;
    return whole;
}

// The listing form's discount computation, run on the deal's sale boxes.
ListingRecord asListing(const DealRecord& d)
{
    // Only the seven sale fields that the listing's discount rules use are copied; every other
    // field of the ListingRecord keeps its default.
    ListingRecord r;
    r.floorArea = d.floorArea;
    r.askUnit = d.askUnit;
    r.askTotal = d.askTotal;
    r.discountMethod = d.discountMethod;
    r.discount = d.discount;
    r.actualUnit = d.actualUnit;
    r.actualTotal = d.actualTotal;
    return r;
}

// Only the fields the discount rules change come back, so the ask prices and the method chosen in
// the deal are kept.
void takePrices(DealRecord& d, const ListingRecord& r)
{
    d.discount = r.discount;
    d.actualUnit = r.actualUnit;
    d.actualTotal = r.actualTotal;
}

// Tolerance of the floor-rent comparison: a rent equal to the floor passes.
const Decimal kRentTolerance = Decimal::Parse(QStringLiteral("0.0000001"));

}  // namespace

QString WholeFloorRent(const QString& rentFloor)
{
    // Fixed(0) prints the truncated whole number without decimals, e.g. "2500.9" → 2500 → "2500".
    return truncated(number(rentFloor)).Fixed(0);
}

void ClearDealRent(DealRecord& d)
{
    d.area.clear();
    d.rent.clear();
    d.minimumTerm.clear();
    d.term.clear();
    d.rentPayment.clear();
    d.rentFree.clear();
}

void ClearDealSale(DealRecord& d)
{
    d.discountMethod = DiscountMethodText::None;
    d.downPayment.clear();
    d.floorArea.clear();
    d.askUnit.clear();
    d.askTotal.clear();
    d.discount.clear();
    d.actualUnit.clear();
    d.actualTotal.clear();
    d.discountUnit.clear();
    d.salePayment.clear();
    d.downRate.clear();
}

void FillDealFromListing(DealRecord& d, const DealListing& l, const QDateTime& now)
{
    d.listingId = l.id;
    d.listingName = l.name;
    d.listingStatus = l.status;
    d.listingDealType = l.dealType;
    // The floor rent is emptied first, so a listing whose type skips the rent branch keeps no
    // floor rent from a listing chosen before it.
    d.floorRent.clear();
    if (CoversRent(l.dealType)) {
        d.area = l.area;
        d.rent = l.rent;
        d.floorRent = WholeFloorRent(l.rentFloor);
        d.rentPayment = l.rentStyle;
        d.minimumTerm = l.minimumTerm;
        d.rentFree = l.rentFree;
        // The handover is never earlier than now: an invalid or past move-in date gives now, and a
        // move-in date next month gives that date.
        d.handover = l.moveIn.isValid() && l.moveIn > now ? l.moveIn : now;
    }
    if (CoversSale(l.dealType)) {
        d.floorArea = l.area;
        d.askUnit = l.askUnit;
        d.askTotal = l.askTotal;
        d.discountMethod = l.discountMethod;
        d.discountUnit = DiscountUnitOf(l.discountMethod);
        d.discount = l.discount;
        d.actualUnit = l.actualUnit;
        d.actualTotal = l.actualTotal;
    }
    // The hold fields are copied even when empty, so the hold of an earlier listing is always
    // replaced.
    d.holdId = l.holdId;
    d.holdCustomer = l.holdCustomer;
    d.holdOperator = l.holdOperator;
    d.deposit = l.holdDeposit;
    // The customer follows the hold: a listing without one lets a customer chosen before go.
    if (d.customerId != l.holdCustomer)
        d.customerName.clear();
    d.customerId = l.holdCustomer;

    // 租售 keeps both groups filled and starts with 出租 checked; a type outside the three leaves both
    // groups and the checked type as they were.
    if (l.dealType == DealTypeText::Rent) {
        ClearDealSale(d);
        d.dealType = DealTypeText::Rent;
    } else if (l.dealType == DealTypeText::RentAndSale) {
        d.dealType = DealTypeText::Rent;
    } else if (l.dealType == DealTypeText::Sale) {
        ClearDealRent(d);
        d.dealType = DealTypeText::Sale;
    }
}

void ClearDealListing(DealRecord& d)
{
    // The rent and sale boxes, the customer and the deposit stay as they are; only what belongs to
    // the listing itself is forgotten.
    d.listingId.clear();
    d.listingName.clear();
    d.listingStatus.clear();
    d.listingDealType.clear();
    d.floorRent.clear();
    d.holdId.clear();
    d.holdCustomer.clear();
    d.holdOperator.clear();
}

std::optional<QString> DealTypeForPurpose(const QString& purpose)
{
    if (purpose == CustomerPurpose::Rent)
        return DealTypeText::Rent;
    if (purpose == CustomerPurpose::Buy)
        return DealTypeText::Sale;
    return std::nullopt;
}

QString RateOfEntry(const QString& entry)
{
    // Spaces and one trailing % are dropped before the figure is read, so "1.5%" gives 1.5 / 100 =
    // 0.015, and a bare "1.5" also gives 0.015.
    QString figure = entry.trimmed();
    if (figure.endsWith(QLatin1Char('%')))
        figure.chop(1);
    return (number(figure) / 100).Plain();
}

std::optional<QString> CommissionAmount(const QString& rateEntry, const DealRecord& d)
{
    // No entry chosen gives nullopt, so the caller keeps the amount already in the box.
    if (rateEntry.isEmpty())
        return std::nullopt;
    // "0%" gives "0" before the deal type is looked at, so it answers even when no type is
    // checked.
    if (rateEntry == QStringLiteral("0%"))
        return QStringLiteral("0");
    const Decimal rate = Decimal::Parse(RateOfEntry(rateEntry));
    // Rent: 3000 at "1.5%" gives 3000 × 0.015 = 45. Sale: the actual total is in 万元, so 120 at
    // "1.5%" gives 120 × 0.015 × 10000 = 18000 元.
    if (d.dealType == DealTypeText::Rent)
        return (number(d.rent) * rate).Fixed(0);
    if (d.dealType == DealTypeText::Sale)
        return (number(d.actualTotal) * rate * 10000).Fixed(0);
    return std::nullopt;
}

void RecomputeCommissions(DealRecord& d)
{
    // An unchosen entry, or no checked type, leaves that amount untouched, so an amount already in
    // the box survives.
    if (const auto a = CommissionAmount(d.rateA, d))
        d.amountA = *a;
    if (const auto b = CommissionAmount(d.rateB, d))
        d.amountB = *b;
}

QString DiscountUnitOf(const QString& method)
{
    return DiscountBoxLookOf(DiscountMethodOf(method)).unit;
}

void DealDiscountMethodChosen(DealRecord& d)
{
    // The unit is set before the listing rules run, because asListing does not carry it and
    // takePrices does not bring one back.
    d.discountUnit = DiscountUnitOf(d.discountMethod);
    ListingRecord r = asListing(d);
    DiscountMethodChosen(r);
    takePrices(d, r);
}

void DealDiscountChanged(DealRecord& d)
{
    ListingRecord r = asListing(d);
    DiscountChanged(r);
    takePrices(d, r);
}

bool SalePaymentChosen(DealRecord& d)
{
    // The rate box starts open; only 一次性付款 locks it.
    bool rateOpen = true;
    if (d.salePayment == DealChoices::PayAtOnce) {
        d.downRate = QStringLiteral("100%");
        rateOpen = false;
    } else if (d.salePayment == DealChoices::FundLoan) {
        d.downRate = QStringLiteral("50%");
    } else if (DealChoices::SalePayments.contains(d.salePayment)) {
        d.downRate = QStringLiteral("20%");
    } else {
        // An empty or unknown method changes nothing, leaves the rate box open and skips the
        // down-payment computation.
        return true;
    }
    // The default rate becomes a down payment at once, e.g. 公积金按揭 on an actual total of 120 gives
    // 50% → 60.
    DownRateChosen(d);
    return rateOpen;
}

void DownRateChosen(DealRecord& d)
{
    // An empty rate leaves 首付金额 as it is.
    if (d.downRate.isEmpty())
        return;
    // At 100% the total's text is copied unchanged instead of multiplied, so its digits stay
    // exactly as typed.
    if (d.downRate == QStringLiteral("100%")) {
        d.downPayment = d.actualTotal;
        return;
    }
    // e.g. "30%" of an actual total of 120 gives 120 × 0.3 = 36, in 万元 like the total.
    d.downPayment = (number(d.actualTotal) * Decimal::Parse(RateOfEntry(d.downRate))).Plain();
}

QDate LeaseEnd(const QDateTime& handover, const QString& term)
{
    // The months are truncated like the floor rent, so an empty term counts as 0 months;
    // QDate::addMonths clamps to the month's last day, e.g. 31 January plus one month gives the
    // end of February.
    const Decimal months = truncated(number(term));
    return handover.date().addMonths(int(months.ToDouble()));
}

QString CheckDeal(const DealRecord& d)
{
    // The message of the first failing check is the one shown, so the listing and the customer are
    // checked before any figure.
    if (d.listingId.isEmpty())
        return DealText::ListingMissing;
    if (d.customerId.isEmpty())
        return DealText::CustomerMissing;
    // The 9-character limits apply to the text, so "123456789" passes and "1234567.89" (10
    // characters) fails.
    if (d.amountA.size() > 9)
        return DealText::AmountATooLong;
    if (d.amountB.size() > 9)
        return DealText::AmountBTooLong;
    // The statistics add the commissions up: a text that is no number would silently count
    // as 0 or as its leading figure.
    if (!d.amountA.isEmpty() && !Decimal::IsNumberText(d.amountA))
        return DealText::AmountANotANumber;
    if (!d.amountB.isEmpty() && !Decimal::IsNumberText(d.amountB))
        return DealText::AmountBNotANumber;
    // A pre-sold listing may only go to its hold's customer; without a hold holdCustomer is empty,
    // so any chosen customer fails then.
    if (d.listingStatus == ListingStatus::PreSold && d.customerId != d.holdCustomer)
        return DealText::NotThePresaleCustomer;
    // Anything but exactly 出租 or 出售 stops here, before the checks of either group.
    if (d.dealType != DealTypeText::Rent && d.dealType != DealTypeText::Sale)
        return DealText::TypeMissing;
    QList<ColumnText> texts;
    if (d.dealType == DealTypeText::Rent) {
        // A term that is no number would end the rental on its first day.
        if (!d.rent.isEmpty() && !Decimal::IsNumberText(d.rent))
            return DealText::RentNotANumber;
        if (!d.term.isEmpty() && !Decimal::IsNumberText(d.term))
            return DealText::TermNotANumber;
        // An empty rent or term reads as 0 here, so an empty rent passes unless the floor rent is
        // above 0.
        const Decimal rent = number(d.rent);
        const Decimal term = number(d.term);
        if (rent.IsNegative())
            return DealText::RentNegative;
        if (term.IsNegative())
            return DealText::TermNegative;
        // The floor minus the rent must not exceed the tolerance: with a floor of 2500, a rent of
        // 2499.99 fails and a rent of 2500 passes.
        if (number(d.floorRent) - rent > kRentTolerance)
            return DealText::RentBelowFloor;
        // An empty minimum term reads as 0, so any non-negative term then passes; a minimum of 6
        // with a term of 3 fails.
        if (term < number(d.minimumTerm))
            return DealText::TermBelowMinimum;
        if (d.rentPayment.isEmpty())
            return DealText::RentPaymentMissing;
        // Only the rent and term texts are measured against the sizes of their zsxx columns for a
        // rental.
        texts = {{QStringLiteral("zs_zljg"), QStringLiteral("租赁价格"), d.rent},
                 {QStringLiteral("zs_zlsj"), QStringLiteral("租赁时间"), d.term}};
    } else {
        if (!d.discount.isEmpty() && !Decimal::IsNumberText(d.discount))
            return DealText::DiscountNotANumber;
        if (number(d.discount).IsNegative())
            return DealText::DiscountNegative;
        if (d.salePayment.isEmpty())
            return DealText::SalePaymentMissing;
        if (d.downPayment.size() > 12)
            return DealText::DownPaymentTooLong;
        if (d.actualTotal.size() > 12)
            return DealText::ActualTotalTooLong;
        // For a sale only the discount text is measured here; the actual total and the down
        // payment were held to 12 characters above.
        texts = {{QStringLiteral("zs_cszknr"), QStringLiteral("折扣"), d.discount}};
    }
    // A self number made only of spaces counts as empty; without 自编 the number is not checked,
    // since SaveDeal then passes no number to the insert.
    if (d.selfNumbered && d.number.trimmed().isEmpty())
        return DealText::SelfNumberEmpty;
    if (d.selfNumbered)
        texts.append({QStringLiteral("zs_id"), QStringLiteral("合同编号"), d.number});
    return CheckColumnTexts(QStringLiteral("zsxx"), texts);
}

QString DealQuestion(const DealRecord& d)
{
    // The texts go in as they are, so an empty amount shows as "元" alone.
    return QStringLiteral("你确认将 ") + d.listingName + QLatin1Char(' ') + d.dealType + QStringLiteral("给 ")
        + d.customerName + QStringLiteral(" 吗？\n甲方佣金  ") + d.amountA + QStringLiteral("元 乙方佣金  ")
        + d.amountB + QStringLiteral("元");
}
