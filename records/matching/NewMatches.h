#pragma once
// New matches: when a listing comes on offer (added, or back after a hold or a rental) or is
// changed, and when a customer is added or changes wishes, the exact matches found then are
// kept in xpxx, so that the operator learns of them after the next login. A match stays new
// until it is opened from the list of new matches; it is shown only while its listing is on
// offer and its customer still waits (no deal recorded for him).
//
// A listing's matches are those of 房源匹配 for it, a customer's those of 客户匹配 for him.
#include <QString>
#include <optional>

#include "records/listings/FollowUps.h"

class RecordWrite;

// Records the customers that the listing now fits, inside `write`. `afresh` (a listing that
// just came on offer): every match is new again; otherwise matches that no longer hold are
// dropped and those already known kept as they are. A listing that is not on offer gets none.
bool RecordListingMatches(RecordWrite& write, const QString& listingId, bool afresh);
// Records the listings that now fit the customer's wishes, inside `write`; matches that no
// longer hold are dropped. (Matches of a customer with a deal recorded are kept, and shown once
// he waits again.)
bool RecordCustomerMatches(RecordWrite& write, const QString& customerId);

// The new matches of the scope's operator (his listings or his customers) or of everyone;
// nullopt, with the engine's text in *error, when they cannot be counted.
std::optional<qint64> CountNewMatches(const ReminderScope& scope, QString* error = nullptr);
// The list of them: columns kh_id, kh_name, fy_id, fy_name, xp_djrq; newest first.
QString NewMatchListQuery(const ReminderScope& scope);
QString NewMatchListOrder();
// "新匹配：<b><font color=red>n</font></b> 条".
QString NewMatchSummary(qint64 count);
// The match of the listing and the customer is no longer new (it was opened).
bool MarkMatchSeen(const QString& listingId, const QString& customerId);
