/*
 * Builds a single UPDATE whose CASE on fy_lx picks the on-offer status for each deal type, with
 * ELSE keeping fy_zt unchanged. It runs this for one listing inside the caller's RecordWrite and
 * then records the listing's matches.
 */
#include "records/listings/ListingOffer.h"

#include "db/SqlDialect.h"
#include "records/RecordWrite.h"
#include "records/listings/ListingRules.h"
#include "records/matching/NewMatches.h"

QString PutBackOnOfferSql(const QString& listingId)
{
    return PutBackOnOfferWhereSql(QStringLiteral("fy_id = ") + SqlQuoted(listingId));
}

QString PutBackOnOfferWhereSql(const QString& condition)
{
    // Builds one " WHEN 'type' THEN 'status'" branch, quoting both texts.
    auto when = [](const QString& type, const QString& status) {
        return QStringLiteral(" WHEN ") + SqlQuoted(type) + QStringLiteral(" THEN ") + SqlQuoted(status);
    };
    return QStringLiteral("UPDATE fyxx SET fy_zt = CASE fy_lx")
         + when(DealTypeText::Rent, ListingStatus::ForRent)
         + when(DealTypeText::Sale, ListingStatus::ForSale)
         + when(DealTypeText::RentAndSale, ListingStatus::ForRentAndSale)
         + QStringLiteral(" ELSE fy_zt END WHERE ") + condition;
}

bool PutListingBackOnOffer(RecordWrite& write, const QString& listingId)
{
    // The && skips recording matches once the status update has failed.
    return write.Execute(PutBackOnOfferSql(listingId)) && RecordListingMatches(write, listingId, true);
}
