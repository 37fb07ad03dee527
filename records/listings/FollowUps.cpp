/*
 * Runs the listing follow-up and reminder work on the shared connection. Each write (adding a
 * follow-up, completing one, ending a rental) opens a RecordWrite, reads its guards inside that
 * transaction, and commits only after every step has passed; any refusal or failure returns
 * w.Outcome() before the commit. The query builders only assemble SQL text. dueFollowUpCondition
 * and dueRentalCondition are used both by the reminder lists and by CountReminderRows, so the
 * counts shown after login cover the same rows the lists show. Typed values reach the SQL through
 * SqlQuoted, DateLiteral or LikeCondition.
 */
#include "records/listings/FollowUps.h"

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "db/ColumnSizes.h"
#include "db/Recordset.h"
#include "grid/SearchSql.h"
#include "records/RecordWrite.h"
#include "records/listings/ListingOffer.h"
#include "records/listings/ListingRules.h"

namespace {

const QString kTable = QStringLiteral("fygjxx");
const QString kKey = QStringLiteral("gj_id");

// The LEFT JOIN keeps follow-ups whose listing row is gone, with an empty fy_name. The text has no
// where clause and ends in a space, so FollowUpListSearchQuery can append "where ..." and
// FollowUpListOrder its order clause.
const QString kListColumns = QStringLiteral(
    "Select a.gj_id,a.fy_id,b.fy_name,a.gj_gjzt,a.gj_zxfs,a.gj_xxxx,a.gj_zxrq,iif(a.gj_tx=1,'是','否'),"
    "a.gj_djrq,a.gj_czy from fygjxx as a LEFT JOIN fyxx as b  ON a.fy_id=b.fy_id ");

// " " for every operator, else " and <column> = '<operator>' ".
QString scopeCondition(const QString& column, const ReminderScope& scope)
{
    // The result is always appended after another term, so for one operator it begins with "and";
    // for all operators a blank keeps the concatenation well formed.
    if (scope.all)
        return QStringLiteral(" ");
    return QStringLiteral(" and ") + column + QStringLiteral(" = ") + SqlQuoted(scope.operatorId)
        + QLatin1Char(' ');
}

// Whether `sql` returns a row, inside `w`; nullopt once the write has failed.
std::optional<bool> found(RecordWrite& w, const QString& sql)
{
    QString error;
    // QueryHasRow gives nullopt on a read error. That error goes to w.Fail so w.Outcome() reports
    // it, and callers return that outcome at once.
    const auto has = QueryHasRow(sql, &error);
    if (!has)
        w.Fail(error);
    return has;
}

// Reads the first column of the first row as a number, for COUNT(*) queries; no row counts as 0.
// When the open fails, the engine's text goes to *error if error is non-null.
std::optional<qint64> countOf(const QString& sql, QString* error)
{
    Recordset rs;
    if (!rs.Open(sql, SharedDb().connection)) {
        if (error)
            *error = rs.LastError();
        return std::nullopt;
    }
    rs.MoveFirst();
    const qint64 n = rs.IsEOF() ? 0 : rs.GetField(0).toLongLong();
    rs.Close();
    return n;
}

}  // namespace

const QStringList& FollowUpWays()
{
    static const QStringList ways{QStringLiteral("日常描述"), QStringLiteral("电话"), QStringLiteral("上门"),
                                  QStringLiteral("约见"), QStringLiteral("其他")};
    return ways;
}

QString CheckFollowUp(const FollowUpRecord& r)
{
    if (r.listingId.isEmpty())
        return FollowUpText::NoListing;
    // Details made only of blanks count as missing, but the untrimmed text is what the length
    // check and the insert use.
    if (r.details.trimmed().isEmpty())
        return FollowUpText::NoDetails;
    // Lengths are checked against fygjxx's own columns, fy_id included, so an over-long listing
    // number is refused here and not at the insert.
    return CheckColumnTexts(kTable, {{QStringLiteral("fy_id"), QStringLiteral("房源编号"), r.listingId},
                                     {QStringLiteral("gj_zxfs"), QStringLiteral("执行方式"), r.way},
                                     {QStringLiteral("gj_gjzt"), QStringLiteral("跟进状态"), r.state},
                                     {QStringLiteral("gj_xxxx"), QStringLiteral("详细信息"), r.details}});
}

RecordOutcome AddFollowUp(const FollowUpRecord& r)
{
    if (const QString message = CheckFollowUp(r); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    // The listing is looked up inside the transaction, so one deleted after it was chosen is
    // refused with a Gone message and no follow-up is stored.
    const auto listing = found(w, QStringLiteral("SELECT fy_id FROM fyxx where fy_id=") + SqlQuoted(r.listingId));
    if (!listing)
        return w.Outcome();
    if (!*listing) {
        w.Refuse(RecordText::Gone(QStringLiteral("房源"), r.listingId));
        return w.Outcome();
    }
    // The listing's fy_gjrq is stamped before the insert; if the insert or the log fails
    // afterwards, the function returns before Commit.
    if (!w.StampNow(QStringLiteral("fyxx"), QStringLiteral("fy_gjrq"), QStringLiteral("fy_id"), r.listingId))
        return w.Outcome();
    // The && chain stops at the first SetField that fails. The due date is stored as midnight of
    // its day, so the reminder test gj_zxrq <= now covers it from 00:00 of that day.
    const QString id = w.InsertNumbered(kTable, kKey, RecordKind::FollowUp, [&r](Recordset& rs) {
        return rs.SetField(QStringLiteral("fy_id"), r.listingId) && rs.SetField(QStringLiteral("gj_zxfs"), r.way)
            && rs.SetField(QStringLiteral("gj_tx"), r.remind ? 1 : 0)
            && rs.SetField(QStringLiteral("gj_zxrq"), QDateTime(r.due, QTime(0, 0)))
            && rs.SetField(QStringLiteral("gj_gjzt"), r.state) && rs.SetField(QStringLiteral("gj_xxxx"), r.details)
            && rs.SetField(QStringLiteral("gj_czy"), Session().OperatorId);
    });
    // An empty id means InsertNumbered has already put its failure into w. The log entry names the
    // listing number, not the follow-up number.
    if (id.isEmpty() || !w.Log(LogAction::Operate, LogInfo(LogText::FollowUp, r.listingId)))
        return w.Outcome();
    return w.Commit(FollowUpText::Recorded, id);
}

RecordOutcome CompleteFollowUp(const QString& followUpId)
{
    if (followUpId.isEmpty())
        return RecordOutcome::Refusal(FollowUpText::SelectFirst);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    const QString quoted = SqlQuoted(followUpId);
    // The existence test comes first so that a deleted follow-up is reported as gone. The
    // conditional update below then reports one that is already done with AlreadyDone instead.
    const auto exists = found(w, QStringLiteral("Select gj_id from fygjxx where gj_id = ") + quoted);
    if (!exists)
        return w.Outcome();
    if (!*exists) {
        w.Refuse(RecordText::Gone(QStringLiteral("跟进信息"), followUpId));
        return w.Outcome();
    }
    // Completed only while it is still open: a second click on a stale row changes nothing.
    if (!w.ExecuteOnRow(QStringLiteral("UPDATE fygjxx SET gj_gjzt = ") + SqlQuoted(FollowUpState::Done)
                            + QStringLiteral(" where gj_id = ") + quoted + QStringLiteral(" and gj_gjzt = ")
                            + SqlQuoted(FollowUpState::Open),
                        FollowUpText::AlreadyDone))
        return w.Outcome();
    return w.Commit(FollowUpText::Completed, followUpId);
}

QString FollowUpListQuery()
{
    return kListColumns;
}

QString FollowUpListSearchQuery(const QString& listingText)
{
    // The search appends its own where clause, which works because kListColumns has none.
    return kListColumns + QStringLiteral("where ") + LikeCondition(QStringLiteral("a.fy_id"), listingText, true);
}

QString FollowUpListOrder()
{
    return QStringLiteral(" order by a.gj_djrq DESC");
}

ReminderScope CurrentReminderScope()
{
    // The setting decides whether every operator's rows are covered; the operator id only matters
    // when it does not.
    return {Settings().RemindersCoverAll(), Session().OperatorId};
}

namespace {

// The rows each reminder covers, with the table's alias prefix ("a." or none): what the lists
// show and what the counts after login count.
QString dueFollowUpCondition(const QString& p, const QDateTime& now, const ReminderScope& scope)
{
    // The rows must be open (执行中), have the remind flag set, and have a due time not after now. p
    // is "a." in the list queries and empty in the COUNT queries, which use no alias.
    return p + QStringLiteral("gj_gjzt = ") + SqlQuoted(FollowUpState::Open) + QStringLiteral(" and ") + p
        + QStringLiteral("gj_tx = 1 and ") + p + QStringLiteral("gj_zxrq <=") + DateLiteral(now)
        + scopeCondition(p + QStringLiteral("gj_czy"), scope);
}

QString dueRentalCondition(const QString& p, const QDateTime& now, const ReminderScope& scope)
{
    // Deals of the rent type that are still running (zs_js = 0) and whose end date zs_zldqrq is
    // not after now.
    return p + QStringLiteral("zs_zslx = ") + SqlQuoted(DealTypeText::Rent) + QStringLiteral(" and ") + p
        + QStringLiteral("zs_js = 0 and ") + p + QStringLiteral("zs_zldqrq <=") + DateLiteral(now)
        + scopeCondition(p + QStringLiteral("zs_czy"), scope);
}

}  // namespace

QString FollowUpReminderQuery(const QDateTime& now, const ReminderScope& scope)
{
    return QStringLiteral(
               "Select a.gj_id,a.fy_id,b.fy_name,a.gj_gjzt,a.gj_zxfs,a.gj_xxxx,a.gj_zxrq from fygjxx as a LEFT JOIN "
               "fyxx as b  ON a.fy_id=b.fy_id where ")
        + dueFollowUpCondition(QStringLiteral("a."), now, scope);
}

QString RentalExpiryQuery(const QDateTime& now, const ReminderScope& scope)
{
    // fy_id, kh_id and zs_id lead the columns, so the list row carries the deal number that
    // EndRental takes.
    return QStringLiteral(
               "Select a.fy_id,a.kh_id,a.zs_id,b.fy_name,c.kh_name,a.zs_zlfkfs,a.zs_zljg,a.zs_data,a.zs_zlsj,"
               "a.zs_zldqrq from ( zsxx as a LEFT JOIN fyxx as b  ON a.fy_id=b.fy_id ) LEFT JOIN khxx as c  ON "
               "a.kh_id=c.kh_id  where ")
        + dueRentalCondition(QStringLiteral("a."), now, scope);
}

QString RentalExpiryOrder()
{
    return QStringLiteral(" order by a.zs_djrq DESC");
}

std::optional<ReminderCounts> CountReminderRows(const QDateTime& now, const ReminderScope& scope, QString* error)
{
    // The connection is made sure of before countOf opens recordsets on it. Rentals are counted
    // first; the first query that fails returns nullopt with its own error text.
    EnsureConnected();
    const auto rentals =
        countOf(QStringLiteral("Select COUNT(*) from zsxx  where ") + dueRentalCondition({}, now, scope), error);
    if (!rentals)
        return std::nullopt;
    const auto followUps =
        countOf(QStringLiteral("Select COUNT(*) from fygjxx where ") + dueFollowUpCondition({}, now, scope), error);
    if (!followUps)
        return std::nullopt;
    return ReminderCounts{*rentals, *followUps};
}

QString ReminderSummary(const ReminderCounts& counts)
{
    // The text carries HTML tags (bold, red font, line breaks), so it is meant for a widget that
    // renders rich text.
    return QStringLiteral("到期出租信息共 <b><font color=red>") + QString::number(counts.rentals)
        + QStringLiteral("</font></b> 条<br><br>需要跟进信息共 <b><font color=red>")
        + QString::number(counts.followUps) + QStringLiteral("</font></b> 条");
}

RecordOutcome EndRental(const QString& dealId)
{
    if (dealId.isEmpty())
        return RecordOutcome::Refusal(FollowUpText::SelectRental);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    const QString deal = SqlQuoted(dealId);
    // The same "still running" condition guards both the read and the update. A deal ended in the
    // meantime is therefore refused before anything changes.
    const QString running = QStringLiteral(" and zs_js = 0");
    // The listing and the customer are the deal's own, read inside the transaction.
    QString listingId;
    QString customerId;
    {
        Recordset rs;
        // The listing and the customer are taken from the deal row itself, not from the possibly
        // stale list row.
        if (!rs.Open(QStringLiteral("Select fy_id, kh_id from zsxx where zs_id = ") + deal + running,
                     SharedDb().connection)) {
            w.Fail(rs.LastError());
            return w.Outcome();
        }
        if (rs.IsEOF()) {
            w.Refuse(FollowUpText::RentalAlreadyEnded);
            return w.Outcome();
        }
        rs.MoveFirst();
        listingId = rs.GetText(0);
        customerId = rs.GetText(1);
    }
    // Ended only while it still runs: a second click on a stale row changes nothing.
    if (!w.ExecuteOnRow(QStringLiteral("UPDATE zsxx SET zs_js = 1 where zs_id = ") + deal + running,
                        FollowUpText::RentalAlreadyEnded)
        || !PutListingBackOnOffer(w, listingId)
        || !w.Execute(QStringLiteral("UPDATE fyxx SET fy_gjrq = NULL where fy_id = ") + SqlQuoted(listingId)))
        return w.Outcome();
    const QString customer = SqlQuoted(customerId);
    // This runs after the deal itself is ended, so that deal no longer matches. A customer whose
    // only running rental was this one gets kh_wcjd reset to '未'. A customer with another running
    // rental keeps the mark.
    const auto otherRental = found(w, QStringLiteral("Select zs_id from zsxx where zs_js = 0 and zs_zslx = '出租' "
                                                     "and kh_id = ")
                                          + customer);
    if (!otherRental)
        return w.Outcome();
    if (!*otherRental
        && !w.Execute(QStringLiteral("UPDATE khxx SET kh_wcjd = '未' where kh_id = ") + customer))
        return w.Outcome();
    return w.Commit(FollowUpText::RentalEnded, dealId);
}
