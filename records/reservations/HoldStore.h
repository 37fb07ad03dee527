#pragma once
// Holds on listings (table ldxx): a reservation ("预留", no customer or deposit needed) or a
// pre-sale ("预售", to a customer who paid a deposit). Making a hold sets the listing's status
// to the hold's kind and stores the hold row and its log row in one transaction; completing
// a reservation and releasing lapsed holds at start-up put the listing back on offer.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QString>
#include <optional>

#include "records/RecordOutcome.h"

namespace HoldKind {
inline const QString Reserve = QStringLiteral("预留");
inline const QString PreSell = QStringLiteral("预售");
}  // namespace HoldKind

namespace HoldText {
inline const QString ChooseListing = QStringLiteral("请选择房源！");
inline const QString ChooseCustomer = QStringLiteral("请选择客户！");
inline const QString DepositMissing = QStringLiteral("请填写定金金额！");
inline const QString DepositNotNumber = QStringLiteral("定金金额须为数字！");
inline const QString Saved = QStringLiteral("操作成功！");
inline const QString ListingTaken = QStringLiteral("房源已被预留、预售或成交，请重新选择房源！");
inline const QString SelectOpenReservation = QStringLiteral("提示：请选择未完成预留信息！");
// Another workstation completed the hold first.
inline const QString AlreadyCompleted = QStringLiteral("该预留已完成（另一工作站已先完成），无需再次完成！");
inline const QString Completed = QStringLiteral("设置完成！");
inline const QString SelectFirst = QStringLiteral("请选择被操作预留预售信息");
inline const QString ConfirmTitle = QStringLiteral("请确认");
}  // namespace HoldText

// What the entry window saves.
struct HoldRequest
{
    QString listingId;      // the picker's chosen listing (empty: none)
    QString listingName;
    QString customerId;     // the chosen customer; ignored for 预留
    QString customerName;
    QString deposit;        // 定金金额 as typed; ignored for 预留
    QDate expiry;           // 失效时间
    QString kind;           // HoldKind
};

// The checks of 确认 in order: a listing, then for 预售 a customer and a deposit that is a
// number. Empty when they pass.
QString CheckHold(const HoldRequest& request);

// "你确认将 <listing> <kind> <customer> 吗？" (the customer name empty for 预留).
QString HoldQuestion(const HoldRequest& request);

// Saves the hold: the listing's status becomes the kind only while it is still on offer
// (HoldText::ListingTaken otherwise, when another workstation held or dealt it meanwhile), the
// row numbered OperatorId + "-" + stamp (the next suffix when the number is taken), kind,
// listing, customer and deposit (both empty for 预留), expiry date, recording operator, and
// the log row " [预留预售] " + listing name; all or nothing. Success carries the hold number.
RecordOutcome AddHold(const HoldRequest& request);

// 完成 of the list: only a reservation ("预留") that is still open when this runs is completed
// (HoldText::SelectOpenReservation otherwise); its listing goes back on offer by its deal
// type. No log row.
// "UPDATE ldxx SET ld_zt = 1 WHERE ld_zt = 0 and ld_id = '<hold>'" (and "ld_lx = '<kind>'" when
// a kind is given): completes a hold only while it is still open. A deal, 完成 and the start-up
// release all complete holds through it.
QString CompleteOpenHoldSql(const QString& holdId, const QString& kind = {});
RecordOutcome CompleteReservation(const QString& holdId);

// The start-up step: every open hold whose expiry date is before `now` (a hold expiring today
// is released at the first start today) is completed and its listing put back on offer, all in
// one transaction of two set statements, so a large agency's first start in days costs
// milliseconds. Completed holds and their listings are left alone. Returns the number released,
// or nullopt when the holds could not be read or released (the next start tries again).
std::optional<int> ReleaseLapsedHolds(const QDateTime& now);
// Against the local clock.
std::optional<int> ReleaseLapsedHolds();
// Whether any open hold has lapsed by `now` (one row looked for, by the open holds' index):
// most starts find none and need no release. Nullopt when the holds cannot be read.
std::optional<bool> AnyLapsedHolds(const QDateTime& now);
std::optional<bool> AnyLapsedHolds();

// A stored hold as the view window shows it.
struct HoldDetails
{
    QString id;
    QString listingId;
    QString customerId;
    QString deposit;
    QString expiry;      // yyyy-MM-dd
    QString kind;
    QString completed;   // "是" / "否"
};
std::optional<HoldDetails> LoadHold(const QString& holdId);

// ---- The listing's terms shown in "其他信息" (display only)

// The rent boxes 交易面积, 租赁价格, 付款方式, 起租时间, 租赁底价, 免租期, then the sale boxes
// 建筑面积, 挂牌单价, 挂牌总价, 折扣, 折扣内容, 实际单价, 实际总价.
const QStringList& HoldTermLabels();
// Label → text from a listing's fyxx columns (lower-case names): the rent boxes when `rent`,
// the sale boxes when `sale`, every other label empty.
QHash<QString, QString> HoldTerms(const QHash<QString, QString>& listing, bool rent, bool sale);
