/*
 * Recomputes derived listing boxes as the operator types: the block type from the floor count, the
 * shared area and ratio from the inner area, the mirrored areas for 租售, and the asking and actual
 * prices under the discount method. Each handler reads numbers with Decimal::Leading. Results are
 * written through put, which leaves a box unchanged when the formatted result is empty.
 */
#include "records/listings/ListingComputations.h"

#include "core/Decimal.h"
#include "records/listings/ListingRecord.h"
#include "records/listings/ListingRules.h"

namespace {

Decimal number(const QString& text)
{
    return Decimal::Leading(text);
}

// Writes a result unless it has no finite value.
void put(QString& box, const QString& text)
{
    if (!text.isEmpty())
        box = text;
}

// 实际总价 and then 实际单价 from 挂牌总价 and the discount, for the two discounting methods.
void discountedPrices(ListingRecord& r, DiscountMethod method)
{
    const Decimal total = number(r.askTotal);
    const Decimal discount = number(r.discount);
    // With a percent discount, a total of 100 and a discount of 5 give 95.0000. Otherwise the
    // discount is divided by 10000 before it is subtracted: 100 and 20000 give 98.0000.
    if (method == DiscountMethod::Percent)
        put(r.actualTotal, (total * (100 - discount) / 100).Fixed(4));
    else
        put(r.actualTotal, (total - discount / 10000).Fixed(4));
    // The actual unit price is rounded to whole numbers: an actual total of 98.0000 over an area
    // of 100 gives 9800.
    put(r.actualUnit, (number(r.actualTotal) * 10000 / number(r.floorArea)).Fixed(0));
}

}  // namespace

QString BlockTypeForFloors(const QString& floors)
{
    const Decimal n = number(floors);
    // The bounds are strict: 14 floors give 高层, 8 to 13 give 小高层, and 7 or fewer give 多层.
    if (n > 13)
        return QStringLiteral("高层");
    if (n > 7)
        return QStringLiteral("小高层");
    return QStringLiteral("多层");
}

void InnerAreaChanged(ListingRecord& r)
{
    const Decimal floor = number(r.floorArea);
    const Decimal inner = number(r.innerArea);
    // For a floor area of 100 and an inner area of 80, the shared area is 20 and the ratio is
    // 80.00.
    put(r.sharedArea, (floor - inner).Plain());
    put(r.innerRatio, (inner / floor * 100).Fixed(2));
}

void RentAreaTyped(ListingRecord& r)
{
    if (r.dealType == DealTypeText::RentAndSale)
        r.floorArea = r.rentArea;
}

void FloorAreaTyped(ListingRecord& r)
{
    if (r.dealType == DealTypeText::RentAndSale)
        r.rentArea = r.floorArea;
}

void AskUnitTyped(ListingRecord& r)
{
    // Nothing is computed without a floor area, which is both the factor and the divisor here. For
    // example, an area of 100 and a unit price of 15000 give an asking total of 150.0000.
    if (r.floorArea.isEmpty())
        return;
    const DiscountMethod method = DiscountMethodOf(r.discountMethod);
    put(r.askTotal, (number(r.floorArea) * number(r.askUnit) / 10000).Fixed(4));
    if (method == DiscountMethod::None) {
        r.actualUnit = r.askUnit;
        r.actualTotal = r.askTotal;
        return;
    }
    discountedPrices(r, method);
}

void AskTotalTyped(ListingRecord& r)
{
    if (r.floorArea.isEmpty())
        return;
    const DiscountMethod method = DiscountMethodOf(r.discountMethod);
    put(r.askUnit, (number(r.askTotal) * 10000 / number(r.floorArea)).Plain());
    if (method == DiscountMethod::None) {
        r.actualUnit = r.askUnit;
        r.actualTotal = r.askTotal;
        return;
    }
    discountedPrices(r, method);
}

void AskTotalLeft(ListingRecord& r)
{
    if (r.askTotal.isEmpty())
        return;
    // Normalizes the total to four decimals and copies it to the actual total, whatever the
    // discount method.
    put(r.askTotal, number(r.askTotal).Fixed(4));
    r.actualTotal = r.askTotal;
}

void DiscountChanged(ListingRecord& r)
{
    const DiscountMethod method = DiscountMethodOf(r.discountMethod);
    if (r.askTotal.isEmpty() || method == DiscountMethod::None)
        return;
    discountedPrices(r, method);
}

void DiscountMethodChosen(ListingRecord& r)
{
    // The discount is cleared first, so the recomputation runs with a discount of 0. The actual
    // prices are then reset to the asking prices.
    r.discount.clear();
    DiscountChanged(r);
    r.actualTotal = r.askTotal;
    r.actualUnit = r.askUnit;
}
