#pragma once
// Follow-ups of listings (table fygjxx): recording one, marking one done, the follow-up list's
// queries, the two reminder lists (due follow-ups, rentals whose term has ended), ending a
// rental from the latter, and the reminder counts shown after login.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "records/RecordOutcome.h"

namespace FollowUpState {
inline const QString Open = QStringLiteral("执行中");
inline const QString Done = QStringLiteral("已执行");
inline const QStringList All{Open, Done};
}  // namespace FollowUpState

// 执行方式, the first is the default.
const QStringList& FollowUpWays();

namespace FollowUpText {
inline const QString NoListing = QStringLiteral("请选择房源！");
inline const QString NoDetails = QStringLiteral("请填写详细信息！");
inline const QString Recorded = QStringLiteral("操作成功！");
inline const QString SelectFirst = QStringLiteral("请先选择跟进信息！");
inline const QString Completed = QStringLiteral("完成跟进！");
inline const QString AlreadyDone = QStringLiteral("该跟进信息已执行，无需再次完成！");
inline const QString SearchEmpty = QStringLiteral("请房源编号后查找！");
inline const QString SelectRental = QStringLiteral("请先选择操作信息！");
inline const QString RentalEnded = QStringLiteral("重置房源完成！");
inline const QString RentalAlreadyEnded = QStringLiteral("该租赁已结束，房源状态未作改动！");
}  // namespace FollowUpText

struct FollowUpRecord
{
    QString listingId;
    QString way;                            // 执行方式
    bool remind = false;                    // 是否提醒
    QDate due;                              // 执行日期
    QString state = FollowUpState::Open;    // 跟进状态
    QString details;                        // 详细信息
};

// "请选择房源！", "请填写详细信息！", then over-long texts; empty when it may be stored.
QString CheckFollowUp(const FollowUpRecord& record);

// Records a follow-up numbered OperatorId + "-" + NumberStamp() (a running suffix when that
// number is taken, also by another workstation in the same second), stamps the listing's
// follow-up date and logs " [跟进] " + the listing number, in one transaction. Refused when the
// listing is gone. Done ("操作成功！", id the new number), Refused or Failed.
RecordOutcome AddFollowUp(const FollowUpRecord& record);

// 完成跟进: sets a follow-up still open to "已执行". A follow-up done meanwhile (a second click
// on a stale row) is refused and left as it is; a deleted one is refused too.
RecordOutcome CompleteFollowUp(const QString& followUpId);

// ---- The follow-up list --------------------------------------------------------------------

// Every follow-up with its listing's name; columns: gj_id, fy_id, fy_name, state, way, details,
// due date, 是/否 remind, recorded, operator.
QString FollowUpListQuery();
// The same for listing numbers containing `listingText` (quoted).
QString FollowUpListSearchQuery(const QString& listingText);
// " order by a.gj_djrq DESC": the newest first.
QString FollowUpListOrder();

// ---- Reminders -------------------------------------------------------------------------------

// Who the reminders cover: every operator's rows, or only those of one operator.
struct ReminderScope
{
    bool all = false;
    QString operatorId;
};
// The scope of the logged-in operator under the setting 信息提示是否查看全部.
ReminderScope CurrentReminderScope();

// Open, reminded follow-ups due at `now` (columns gj_id, fy_id, fy_name, state, way, details,
// due date), in the scope.
QString FollowUpReminderQuery(const QDateTime& now, const ReminderScope& scope);
// Running rentals whose end date is not after `now` (columns fy_id, kh_id, zs_id, fy_name,
// kh_name, 付款方式, 租赁价格, 交付日期, 租赁时间, 到期日期), in the scope.
QString RentalExpiryQuery(const QDateTime& now, const ReminderScope& scope);
QString RentalExpiryOrder();

struct ReminderCounts
{
    qint64 rentals = 0;
    qint64 followUps = 0;
};
// The two counts at `now`; nullopt (with the engine's text in *error) when they cannot be read.
std::optional<ReminderCounts> CountReminderRows(const QDateTime& now, const ReminderScope& scope,
                                                QString* error = nullptr);
// "到期出租信息共 <b><font color=red>n</font></b> 条<br><br>需要跟进信息共 <b><font color=red>m</font></b> 条".
QString ReminderSummary(const ReminderCounts& counts);

// Ending a rental from the rental-expiry list by its deal number ("请先选择操作信息！" without
// one). Ends the deal (zs_js = 1), puts the deal's own listing back on offer by its deal type and clears its
// follow-up date (NULL), and resets the customer's deal-done mark to "未" when no other rental
// of the deal's customer runs, all in one transaction. A deal ended meanwhile is refused and nothing changes,
// so a stale row never puts a listing that was let again back on offer.
RecordOutcome EndRental(const QString& dealId);
