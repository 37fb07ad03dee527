#pragma once
// Reading the listing a deal is made on (with its open hold), saving a deal, and reading one
// back for the view window, on the shared connection. Typed texts reach the SQL quoted or bound.
//
// Saving is one transaction: the listing's open hold completed, the listing let or sold, the
// customer marked as served, the deal row and its log row are written together or not at all.
// Inside it the listing's status is read again, so a listing dealt (or held) meanwhile from
// another window or workstation is refused instead of being dealt twice.
#include <QString>
#include <optional>

#include "records/RecordOutcome.h"
#include "records/deals/DealRecord.h"

// The listing query of the deal window, leaving out the statuses a deal cannot be made on
// (已租, 已售, 预留; a pre-sold listing is dealt to its pre-sale customer):
// "select a.fy_id,b.lp_name,... from fyxx a left join lpxx b on b.lp_id=a.lp_id where
// a.fy_zt <>'已租' and a.fy_zt <>'已售' and a.fy_zt <>'预留' and a.fy_id ='<text>'" (a.fy_name in
// first place and "a.fy_name ='<text>'" when chosen by name); the text quoted. A listing whose
// building row is gone is still found, as the picker finds it.
QString DealListingQuery(const QString& text, bool byName);
// "select * from ldxx where ld_zt = 0 and fy_id ='<id>'".
QString OpenHoldQuery(const QString& listingId);

// The listing with this number (or name: the first one returned) that a deal can be made on,
// with its open hold; nullopt when there is none.
std::optional<DealListing> LoadDealListing(const QString& text, bool byName);

// Saves the deal after the confirmation: the checks, the duplicate test of a typed number
// ("合同编号重复！"), the listing's status read again ("该房源已租售…" when it was let or sold,
// "房源状态已改变…" when it changed otherwise), the hold completed, the listing 已租 / 已售, the
// customer's kh_wcjd "已", the row (numbered "HT…" unless typed; rent columns and the lease end
// for a rental, sale columns and zs_js 1 for a sale) and the log row " [匹配租售] " + number.
// Done with "操作成功！" and the number.
RecordOutcome SaveDeal(const DealRecord& deal);

// The deal with this number as the view window shows it; nullopt when there is none.
std::optional<DealView> LoadDealView(const QString& id);
