#pragma once
// Putting a listing back on offer: its status follows its deal type again (出租 → 待租, 出售 →
// 待售, 租售 → 待租待售; any other stored type leaves the status alone). Completing or lapsing a
// hold and ending a rental all come through here, inside the caller's write.
#include <QString>

class RecordWrite;

// The statement that does it for listing `listingId` (quoted); runs the same on both kinds.
QString PutBackOnOfferSql(const QString& listingId);
// The same for every listing that `condition` (SQL on fyxx's columns) names.
QString PutBackOnOfferWhereSql(const QString& condition);

// Runs that statement inside `write`; false once the write has failed.
bool PutListingBackOnOffer(RecordWrite& write, const QString& listingId);
