#include "db/NumberClaims.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <ibase.h>

#include <algorithm>
#include <initializer_list>

#include "db/DbConnection.h"
#include "db/EngineText.h"

namespace {

const char kClaimsTable[] =
    "CREATE TABLE qm58_claims (\n"
    "    nr VARCHAR(80) NOT NULL PRIMARY KEY,\n"
    "    claimed TIMESTAMP DEFAULT CURRENT_TIMESTAMP\n"
    ")";

// Whether an engine error (its status vector) names one of `codes`, at any depth.
bool anyOf(const ISC_STATUS* status, std::initializer_list<ISC_STATUS> codes)
{
    for (const ISC_STATUS* at = status; *at != isc_arg_end;) {
        const ISC_STATUS type = at[0];
        if (type == isc_arg_gds && std::find(codes.begin(), codes.end(), at[1]) != codes.end())
            return true;
        at += type == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

bool serverKind(DbConnection& connection)
{
    return connection.IsOpen() && connection.Kind() == DbKind::Fdb;
}

}  // namespace

QList<NumberClaim> ClaimRecordNumbers(DbConnection& connection, const QString& table, const QStringList& numbers)
{
    const QList<NumberClaim> unavailable(numbers.size(), NumberClaim::Unavailable);
    if (!serverKind(connection) || numbers.isEmpty())
        return unavailable;
    isc_db_handle attachment = connection.FirebirdAttachment();
    if (!attachment)
        return unavailable;
    // The claims are a transaction of their own beside the caller's, committed at once, and it
    // never waits: two workstations inserting the same claim at the same moment each find the
    // other's uncommitted key, and a waiting insert would wait on the other until the engine's
    // deadlock scan (seconds later) picks a victim. Without waiting both give the number up and
    // move on; a number neither gets is only a gap. One commit for all of them: a run of numbers
    // costs one write to disk, not one each.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = 0;
    if (isc_start_transaction(status, &transaction, 1, &attachment, short(sizeof tpb), tpb))
        return unavailable;
    QList<NumberClaim> claims;
    for (const QString& number : numbers) {
        // Hold, viewing and follow-up numbers share their form ("1001-2024…"), so the claim
        // names the table too.
        const QByteArray sql = (QStringLiteral("INSERT INTO qm58_claims (nr) VALUES (")
                                + SqlQuoted(table + QLatin1Char(':') + number) + QLatin1Char(')'))
                                   .toUtf8();
        if (!isc_dsql_execute_immediate(status, &attachment, &transaction, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
            claims.append(NumberClaim::Claimed);
        } else if (anyOf(status, {isc_unique_key_violation, isc_no_dup, isc_lock_conflict, isc_deadlock,
                                  isc_update_conflict})) {
            claims.append(NumberClaim::Taken);   // the failed insert is undone by itself
        } else {
            // Anything else (no claims table yet, a lost connection): the inserts themselves decide.
            ISC_STATUS_ARRAY ignored{};
            isc_rollback_transaction(ignored, &transaction);
            return unavailable;
        }
    }
    if (isc_commit_transaction(status, &transaction)) {
        ISC_STATUS_ARRAY ignored{};
        isc_rollback_transaction(ignored, &transaction);
        return unavailable;
    }
    return claims;
}

NumberClaim ClaimRecordNumber(DbConnection& connection, const QString& table, const QString& number)
{
    return ClaimRecordNumbers(connection, table, {number}).constFirst();
}

QStringList NumberClaimStatements(DbKind kind)
{
    if (kind != DbKind::Fdb)
        return {};
    return {QString::fromUtf8(kClaimsTable)};
}

bool NumberClaimsReady(DbConnection& connection)
{
    if (!serverKind(connection))
        return true;
    QSqlQuery q(connection.Database());
    // A question the engine refused counts as ready: nothing is tried blind.
    return !q.exec(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QM58_CLAIMS'")) || q.next();
}

bool EnsureNumberClaims(DbConnection& connection, QString* error)
{
    if (NumberClaimsReady(connection))
        return true;
    QSqlQuery q(connection.Database());
    if (q.exec(QString::fromUtf8(kClaimsTable)))
        return true;
    if (error)
        *error = EngineErrorText(q.lastError());
    return false;
}

bool PruneNumberClaims(DbConnection& connection)
{
    if (!serverKind(connection) || !NumberClaimsReady(connection))
        return true;
    return connection.Execute(QStringLiteral("DELETE FROM qm58_claims WHERE claimed < DATEADD(-1 DAY TO CURRENT_TIMESTAMP)"));
}
