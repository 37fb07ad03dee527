/*
 * Validates and stores holds in ldxx, completes reservations, releases lapsed holds, loads one
 * hold for the view window, and maps a listing's fyxx columns to the labels of its displayed
 * terms. Each write runs inside a RecordWrite in the same order: Begin, then steps that may fail,
 * then Commit. Returning w.Outcome() after a failed step ends the write without committing it.
 * AddHold first changes the listing's status with a guarded UPDATE, so a listing taken meanwhile
 * stops the save. Completion and lapse release change only open holds (ld_zt = 0) and put the
 * listings back on offer. The release also re-records each freed listing's new matches in the same
 * transaction.
 */
#include "records/reservations/HoldStore.h"

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "core/Decimal.h"
#include "db/AppDatabase.h"
#include "db/ColumnSizes.h"
#include "db/Recordset.h"
#include "records/PartyLookup.h"
#include "records/RecordWrite.h"
#include "records/listings/ListingOffer.h"
#include "records/matching/NewMatches.h"

namespace {

bool isPreSale(const HoldRequest& r)
{
    return r.kind == HoldKind::PreSell;
}

QString dateText(const QDate& d)
{
    // The expiry is stored as that day's midnight in kDateTimeFormat. lapsedHolds compares it with
    // "<" now, so a hold expiring today counts as lapsed at any start later today.
    return d.startOfDay().toString(QString::fromLatin1(kDateTimeFormat));
}

}  // namespace

QString CheckHold(const HoldRequest& r)
{
    if (r.listingId.isEmpty())
        return HoldText::ChooseListing;
    // A 预留 needs only a listing. The customer and deposit checks apply to 预售 alone, and an empty
    // result means every check passed.
    if (isPreSale(r)) {
        if (r.customerId.isEmpty())
            return HoldText::ChooseCustomer;
        if (r.deposit.trimmed().isEmpty())
            return HoldText::DepositMissing;
        if (!Decimal::IsNumberText(r.deposit))
            return HoldText::DepositNotNumber;
        // The deposit text goes to CheckColumnTexts for the ld_djje column under the label 定金金额,
        // and that call's result becomes this check's result.
        return CheckColumnTexts(QStringLiteral("ldxx"), {{QStringLiteral("ld_djje"), QStringLiteral("定金金额"), r.deposit}});
    }
    return {};
}

QString HoldQuestion(const HoldRequest& r)
{
    // For 预留 the customer slot is empty, which leaves two spaces before 吗, as in "你确认将 A栋101 预留
    // 吗？".
    return QStringLiteral("你确认将 ") + r.listingName + QLatin1Char(' ') + r.kind + QLatin1Char(' ')
        + (isPreSale(r) ? r.customerName : QString()) + QStringLiteral(" 吗？");
}

RecordOutcome AddHold(const HoldRequest& r)
{
    const QString refusal = CheckHold(r);
    if (!refusal.isEmpty())
        return RecordOutcome::Refusal(refusal);
    const bool preSale = isPreSale(r);
    // Any kind other than PreSell is stored as Reserve.
    const QString kind = preSale ? HoldKind::PreSell : HoldKind::Reserve;
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    // The listing is held only while it is still on offer: another workstation may have held
    // or dealt it since it was picked.
    const QString hold = QStringLiteral("UPDATE fyxx SET fy_zt = ") + SqlQuoted(kind) + QStringLiteral(" WHERE ")
        + StatusExclusionSql(ExcludedStatuses(PickerHost::Reservation)) + QStringLiteral("fy_id = ")
        + SqlQuoted(r.listingId);
    if (!w.ExecuteOnRow(hold, HoldText::ListingTaken))
        return w.Outcome();
    // The && chain stops at the first SetField that fails. A 预留 stores an empty kh_id and a null
    // deposit.
    const QString id = w.InsertNumbered(QStringLiteral("ldxx"), QStringLiteral("ld_id"), RecordKind::Hold,
                                        [&](Recordset& rs) {
        return rs.SetField(QStringLiteral("fy_id"), r.listingId)
            && rs.SetField(QStringLiteral("kh_id"), preSale ? r.customerId : QString())
            && rs.SetField(QStringLiteral("ld_djje"),
                           preSale ? QVariant(r.deposit.trimmed()) : QVariant())
            && rs.SetField(QStringLiteral("ld_djylrq"), dateText(r.expiry))
            && rs.SetField(QStringLiteral("ld_lx"), kind)
            && rs.SetField(QStringLiteral("ld_czy"), Session().OperatorId);
    });
    // An empty id means the insert failed. The log row is written in the same transaction, so a
    // failed log also drops the hold and the listing's status change.
    if (id.isEmpty() || !w.Log(LogAction::Operate, LogInfo(LogText::HoldOrPresale, r.listingName)))
        return w.Outcome();
    return w.Commit(HoldText::Saved, id);
}

QString CompleteOpenHoldSql(const QString& holdId, const QString& kind)
{
    // The ld_zt = 0 guard makes a second completion of the same hold change no row.
    QString sql = QStringLiteral("UPDATE ldxx SET ld_zt = 1 WHERE ld_zt = 0");
    if (!kind.isEmpty())
        sql += QStringLiteral(" and ld_lx = ") + SqlQuoted(kind);
    return sql + QStringLiteral(" and ld_id = ") + SqlQuoted(holdId);
}

RecordOutcome CompleteReservation(const QString& holdId)
{
    if (holdId.isEmpty())
        return RecordOutcome::Refusal(HoldText::SelectOpenReservation);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    // This runs before the listing lookup, so a hold that is not an open reservation stops here
    // and its listing is left as it is.
    if (!w.ExecuteOnRow(CompleteOpenHoldSql(holdId, HoldKind::Reserve), HoldText::SelectOpenReservation,
                        HoldText::AlreadyCompleted))
        return w.Outcome();
    QString listing;
    {
        Recordset rs;
        if (!rs.Open(QStringLiteral("select fy_id from ldxx where ld_id = ") + SqlQuoted(holdId),
                     SharedDb().connection)) {
            w.Fail(rs.LastError());
            return w.Outcome();
        }
        rs.MoveFirst();
        if (!rs.IsEOF())
            listing = rs.GetText(0);
    }
    // A hold with no fy_id, or no row, is simply completed and no listing is put back.
    if (!listing.isEmpty() && !PutListingBackOnOffer(w, listing))
        return w.Outcome();
    return w.Commit(HoldText::Completed, holdId);
}

namespace {

QString lapsedHolds(const QDateTime& now)
{
    // For example, with an expiry stored as today at 00:00 and now at today 09:00, the hold
    // matches.
    return QStringLiteral("ld_zt = 0 and ld_djylrq <") + DateLiteral(now);
}

}  // namespace

std::optional<bool> AnyLapsedHolds(const QDateTime& now)
{
    EnsureConnected();
    QString error;
    return QueryHasRow(QStringLiteral("select ld_id from ldxx where ") + lapsedHolds(now), &error);
}

std::optional<bool> AnyLapsedHolds()
{
    return AnyLapsedHolds(QDateTime::currentDateTime());
}

std::optional<int> ReleaseLapsedHolds(const QDateTime& now)
{
    EnsureConnected();
    // Every lapsed hold at once, in one transaction: their listings back on offer and the holds
    // completed. Another workstation starting at the same time finds none left.
    const QString lapsed = lapsedHolds(now);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return std::nullopt;
    // Counting first lets a start with nothing lapsed end the empty transaction and return 0.
    int released = 0;
    {
        Recordset rs;
        if (!rs.Open(QStringLiteral("select count(*) from ldxx where ") + lapsed, SharedDb().connection)) {
            w.Fail(rs.LastError());
            w.Outcome();
            return std::nullopt;
        }
        released = rs.GetField(0).toInt();
    }
    if (released == 0) {
        w.Outcome();
        return 0;
    }
    // The listings are read before the updates: once the holds are set to ld_zt = 1, the lapsed
    // condition matches nothing.
    QStringList listings;
    {
        Recordset rs;
        if (!rs.Open(QStringLiteral("select distinct fy_id from ldxx where ") + lapsed, SharedDb().connection)) {
            w.Fail(rs.LastError());
            w.Outcome();
            return std::nullopt;
        }
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            listings << rs.GetText(0);
    }
    // The put-back must run before the completion, because its subquery selects the listings
    // through the same lapsed condition.
    bool written =
        w.Execute(PutBackOnOfferWhereSql(QStringLiteral("fy_id IN (select fy_id from ldxx where ") + lapsed
                                         + QLatin1Char(')')))
        && w.Execute(QStringLiteral("UPDATE ldxx SET ld_zt = 1 WHERE ") + lapsed);
    // Once written is false, the && skips the remaining match recording. A hold with an empty
    // fy_id is skipped.
    for (const QString& listing : listings)
        written = written && (listing.isEmpty() || RecordListingMatches(w, listing, true));
    if (!written) {
        w.Outcome();   // rolls back: the next start tries again
        return std::nullopt;
    }
    if (!w.Commit({}, {}).Done())
        return std::nullopt;
    return released;
}

std::optional<int> ReleaseLapsedHolds()
{
    return ReleaseLapsedHolds(QDateTime::currentDateTime());
}

std::optional<HoldDetails> LoadHold(const QString& holdId)
{
    EnsureConnected();
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM  ldxx where ld_id =") + SqlQuoted(holdId), SharedDb().connection))
        return std::nullopt;
    rs.MoveFirst();
    if (rs.IsEOF())
        return std::nullopt;
    HoldDetails d;
    d.id = rs.GetText(QStringLiteral("ld_id"));
    d.listingId = rs.GetText(QStringLiteral("fy_id"));
    d.customerId = rs.GetText(QStringLiteral("kh_id"));
    d.deposit = rs.GetText(QStringLiteral("ld_djje"));
    // left(10) keeps only the yyyy-MM-dd part of the stored date and time.
    d.expiry = rs.GetText(QStringLiteral("ld_djylrq")).left(10);
    d.kind = rs.GetText(QStringLiteral("ld_lx"));
    // Any ld_zt other than 1 shows as 否.
    d.completed = rs.GetField(QStringLiteral("ld_zt")).toInt() == 1 ? QStringLiteral("是") : QStringLiteral("否");
    return d;
}

const QStringList& HoldTermLabels()
{
    static const QStringList labels{
        QStringLiteral("交易面积"), QStringLiteral("租赁价格"), QStringLiteral("付款方式"), QStringLiteral("起租时间"),
        QStringLiteral("租赁底价"), QStringLiteral("免租期"),   QStringLiteral("建筑面积"), QStringLiteral("挂牌单价"),
        QStringLiteral("挂牌总价"), QStringLiteral("折扣"),     QStringLiteral("折扣内容"), QStringLiteral("实际单价"),
        QStringLiteral("实际总价"),
    };
    return labels;
}

QHash<QString, QString> HoldTerms(const QHash<QString, QString>& listing, bool rent, bool sale)
{
    // This array runs parallel to HoldTermLabels: indexes 0 to 5 are the rent boxes and 6 to 12
    // the sale boxes. fy_fjmj appears at both 0 and 6, so 交易面积 and 建筑面积 show the same column. A
    // column missing from `listing` shows empty.
    static const char* const columns[] = {"fy_fjmj", "fy_zljg", "fy_zlfg", "fy_zlqzsj", "fy_zldj", "fy_zlmzq",
                                          "fy_fjmj", "fy_gpdj", "fy_gpzj", "fy_zkff",   "fy_zknr", "fy_sjdj",
                                          "fy_sjzj"};
    QHash<QString, QString> terms;
    const QStringList& labels = HoldTermLabels();
    for (int i = 0; i < labels.size(); ++i) {
        const bool shown = i < 6 ? rent : sale;
        terms.insert(labels.at(i), shown ? listing.value(QString::fromLatin1(columns[i])) : QString());
    }
    return terms;
}

