/*
 * Keeps the xpxx table of listing–customer pairs in step with the exact match conditions, and
 * reports the pairs not yet seen. The two Record functions work inside a RecordWrite and fail it
 * with the error text on a read error. Each deletes pairs that no longer fit and then inserts the
 * missing ones, so pairs that stay keep their xp_yd flag. The count and the list share one
 * from-and-where text, and MarkMatchSeen sets xp_yd to 1, which drops a pair from both.
 */
#include "records/matching/NewMatches.h"

#include "db/AppDatabase.h"
#include "db/EngineText.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "records/PartyLookup.h"
#include "records/RecordWrite.h"
#include "records/customers/CustomerRecord.h"
#include "records/customers/CustomerStore.h"
#include "records/matching/Matching.h"

bool RecordListingMatches(RecordWrite& w, const QString& listingId, bool afresh)
{
    // No customer at all (an agency bringing its listings in first): nothing can match, and
    // neither the listing nor the statement that looks for matches need be read and parsed for
    // every listing.
    QString error;
    // An empty result is a read error and fails the write with its text; otherwise it holds
    // whether any customer exists.
    const auto anyCustomer = QueryHasRow(QStringLiteral("SELECT kh_id FROM khxx"), QVariantList{}, &error);
    if (!anyCustomer)
        return w.Fail(error);
    // With no customers, every pair of this listing is deleted and the listing itself is not read.
    if (!*anyCustomer)
        return w.ExecuteBound(QStringLiteral("DELETE FROM xpxx WHERE fy_id = ?"), {BoundText(listingId)});
    const QString id = SqlQuoted(listingId);
    ListingCriteria l;
    {
        // Bound, so that a run of new listings (an import) prepares these once.
        const auto row = QueryFirstRow(
            QStringLiteral("SELECT fy_lx, fy_hxjg, fy_lc, fy_fjmj, fy_gpdj, fy_gpzj, fy_zljg FROM fyxx WHERE fy_id = ? and ")
                + StatusExclusionCondition(MatchExcludedStatuses()),
            {BoundText(listingId)}, &error);
        if (!row)
            return w.Fail(error);
        // No row means no such listing, or one with an excluded status. Nothing is written, so any
        // earlier pairs stay, and NewMatchRows leaves them out by its own status test.
        if (row->isEmpty())
            return true;
        const auto f = [&row](int i) { return ValueText(row->at(i)); };
        l = {f(0), f(1), f(2), f(3), f(4), f(5), f(6)};
    }
    // The condition carries the listing's figures as literals, so the statements below are built
    // anew for each listing.
    const QString fits = CustomersForListingCondition(l);
    // afresh deletes every pair of the listing, so all fitting customers get new pairs; otherwise
    // only pairs whose customer no longer fits go, and the rest keep their seen flag.
    const bool dropped = afresh ? w.ExecuteBound(QStringLiteral("DELETE FROM xpxx WHERE fy_id = ?"), {BoundText(listingId)})
                                : w.Execute(QStringLiteral("DELETE FROM xpxx WHERE fy_id = ") + id
                                            + QStringLiteral(" and kh_id NOT IN (SELECT kh_id FROM khxx WHERE ") + fits
                                            + QStringLiteral(")"));
    // Runs after the delete, so the NOT IN sees the remaining pairs and no pair is inserted twice.
    return dropped
        && w.Execute(QStringLiteral("INSERT INTO xpxx (fy_id, kh_id) SELECT ") + id
                     + QStringLiteral(", kh_id FROM khxx WHERE ") + fits
                     + QStringLiteral(" and kh_id NOT IN (SELECT kh_id FROM xpxx WHERE fy_id = ") + id
                     + QStringLiteral(")"));
}

bool RecordCustomerMatches(RecordWrite& w, const QString& customerId)
{
    QString error;
    const std::optional<CustomerRecord> customer = LoadCustomer(customerId, &error);
    // No customer with an empty error counts as success and writes nothing; a non-empty error
    // fails the write.
    if (!customer)
        return error.isEmpty() || w.Fail(error);
    const QString id = SqlQuoted(customerId);
    // The condition includes the listing status exclusion, so listings that now have an excluded
    // status lose their pairs with this customer.
    const QString fits = ListingsForCustomerCondition(CriteriaOf(*customer));
    return w.Execute(QStringLiteral("DELETE FROM xpxx WHERE kh_id = ") + id
                     + QStringLiteral(" and fy_id NOT IN (SELECT a.fy_id FROM fyxx as a WHERE ") + fits
                     + QStringLiteral(")"))
        && w.Execute(QStringLiteral("INSERT INTO xpxx (fy_id, kh_id) SELECT a.fy_id, ") + id
                     + QStringLiteral(" FROM fyxx as a WHERE ") + fits
                     + QStringLiteral(" and a.fy_id NOT IN (SELECT fy_id FROM xpxx WHERE kh_id = ") + id
                     + QStringLiteral(")"));
}

namespace {

// The where part keeps unseen pairs whose listing is on offer and whose customer is not marked
// served; a null kh_wcjd counts as not served.
QString NewMatchRows(const ReminderScope& scope)
{
    QString sql = QStringLiteral(" from xpxx x INNER JOIN fyxx a ON a.fy_id = x.fy_id INNER JOIN khxx k ON k.kh_id = x.kh_id"
                                 " where x.xp_yd = 0 and ")
        + StatusExclusionCondition(MatchExcludedStatuses(), QStringLiteral("a.fy_zt"))
        + QStringLiteral(" and (k.kh_wcjd is null or k.kh_wcjd <> ") + SqlQuoted(CustomerCompletion::Served)
        + QLatin1Char(')');
    // A scope limited to one operator keeps pairs where either the listing or the customer carries
    // that operator's id.
    if (!scope.all)
        sql += QStringLiteral(" and (a.fy_czy = ") + SqlQuoted(scope.operatorId) + QStringLiteral(" or k.kh_czy = ")
            + SqlQuoted(scope.operatorId) + QLatin1Char(')');
    return sql;
}

}  // namespace

std::optional<qint64> CountNewMatches(const ReminderScope& scope, QString* error)
{
    EnsureConnected();
    Recordset rs;
    // On a failed open, the error text goes to error when one is given, and the result is empty.
    if (!rs.Open(QStringLiteral("Select COUNT(*)") + NewMatchRows(scope), SharedDb().connection)) {
        if (error)
            *error = rs.LastError();
        return std::nullopt;
    }
    // A result with no row reads as 0.
    return rs.IsEOF() ? 0 : rs.GetField(0).toLongLong();
}

QString NewMatchListQuery(const ReminderScope& scope)
{
    return QStringLiteral("Select x.kh_id,k.kh_name,x.fy_id,a.fy_name,x.xp_djrq") + NewMatchRows(scope);
}

QString NewMatchListOrder()
{
    // Newest xp_djrq first, then higher listing and customer numbers, so rows with equal dates
    // still come in a fixed order.
    return QStringLiteral(" order by x.xp_djrq DESC, x.fy_id DESC, x.kh_id DESC");
}

QString NewMatchSummary(qint64 count)
{
    // HTML text with the count in bold red.
    return QStringLiteral("新匹配：<b><font color=red>") + QString::number(count) + QStringLiteral("</font></b> 条");
}

bool MarkMatchSeen(const QString& listingId, const QString& customerId)
{
    // Marks one pair seen, which removes it from NewMatchRows and so from both the count and the
    // list; the result is ExecuteSql's.
    return ExecuteSql(QStringLiteral("UPDATE xpxx SET xp_yd = 1 WHERE fy_id = ") + SqlQuoted(listingId)
                      + QStringLiteral(" and kh_id = ") + SqlQuoted(customerId));
}
