/*
 * Converts between deal types, their stored texts and on-offer statuses, and applies what a change
 * of type clears on a ListingRecord. The string overloads go through DealTypeOf, so a text that is
 * no deal type yields an empty status or false coverage. SwitchDealType first sets the record's
 * type name and then clears the group the new type leaves out, using ClearRentGroup or
 * ClearSaleGroup.
 */
#include "records/listings/ListingRules.h"

#include "records/listings/ListingRecord.h"

QString DealTypeName(DealType type)
{
    // RentAndSale breaks out of the switch to the final return, so that return also serves any
    // value that is neither Rent nor Sale and every path returns a text.
    switch (type) {
    case DealType::Rent: return DealTypeText::Rent;
    case DealType::Sale: return DealTypeText::Sale;
    case DealType::RentAndSale: break;
    }
    return DealTypeText::RentAndSale;
}

std::optional<DealType> DealTypeOf(const QString& text)
{
    if (text == DealTypeText::Rent)
        return DealType::Rent;
    if (text == DealTypeText::Sale)
        return DealType::Sale;
    if (text == DealTypeText::RentAndSale)
        return DealType::RentAndSale;
    return std::nullopt;
}

QString OnOfferStatus(DealType type)
{
    switch (type) {
    case DealType::Rent: return ListingStatus::ForRent;
    case DealType::Sale: return ListingStatus::ForSale;
    case DealType::RentAndSale: break;
    }
    return ListingStatus::ForRentAndSale;
}

QString OnOfferStatus(const QString& dealType)
{
    const auto type = DealTypeOf(dealType);
    return type ? OnOfferStatus(*type) : QString();
}

// Example: "出售" gives Sale and so false; "租售" gives RentAndSale and so true; an empty or unknown
// text gives nullopt and so false.
bool CoversRent(const QString& dealType)
{
    const std::optional<DealType> type = DealTypeOf(dealType);
    return type && CoversRent(*type);
}

bool CoversSale(const QString& dealType)
{
    const std::optional<DealType> type = DealTypeOf(dealType);
    return type && CoversSale(*type);
}

bool CoversRent(DealType type)
{
    return type != DealType::Sale;
}

bool CoversSale(DealType type)
{
    return type != DealType::Rent;
}

void ClearRentGroup(ListingRecord& r, const QDateTime& now)
{
    r.rent.clear();
    r.rentFloor.clear();
    r.minimumTerm.clear();
    r.rentArea.clear();
    // 入住时间 is reset to `now` instead of emptied, so a cleared rent group still holds a valid
    // date-time.
    r.moveIn = now;
    r.rentStyle.clear();
    r.rentFree.clear();
}

void ClearSaleGroup(ListingRecord& r)
{
    for (QString* box : {&r.floorArea, &r.innerArea, &r.sharedArea, &r.innerRatio, &r.usableArea, &r.balconyArea,
                         &r.askUnit, &r.askTotal, &r.discount, &r.actualUnit, &r.actualTotal})
        box->clear();
    // The method becomes 不打折 instead of empty, so DiscountMethodOf and the stored fy_zkff both
    // read as no discount.
    r.discountMethod = DiscountMethodText::None;
}

void SwitchDealType(ListingRecord& r, DealType type, const QDateTime& now)
{
    r.dealType = DealTypeName(type);
    // RentAndSale matches neither branch, so both groups keep what was typed.
    if (type == DealType::Rent)
        ClearSaleGroup(r);
    else if (type == DealType::Sale)
        ClearRentGroup(r, now);
}

DiscountMethod DiscountMethodOf(const QString& text)
{
    if (text == DiscountMethodText::Percent)
        return DiscountMethod::Percent;
    if (text == DiscountMethodText::Amount)
        return DiscountMethod::Amount;
    // An empty text and any unknown text land here.
    return DiscountMethod::None;
}

DiscountBoxLook DiscountBoxLookOf(DiscountMethod method)
{
    switch (method) {
    case DiscountMethod::None: return {QStringLiteral("折扣待定"), QString(), false};
    case DiscountMethod::Percent: return {QStringLiteral("折扣比列"), QStringLiteral("%"), true};
    case DiscountMethod::Amount: break;
    }
    return {QStringLiteral("折扣金额"), QStringLiteral("元"), true};
}
