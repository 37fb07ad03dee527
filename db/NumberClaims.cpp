#include "db/NumberClaims.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <ibase.h>

#include <algorithm>

#include "db/DbConnection.h"
#include "db/EngineText.h"
#include "db/ServerUsers.h"

namespace {

const char kClaimsTable[] =
    "CREATE TABLE qm58_claims (\n"
    "    nr VARCHAR(80) NOT NULL PRIMARY KEY,\n"
    "    claimed TIMESTAMP DEFAULT CURRENT_TIMESTAMP\n"
    ")";

// One statement that claims `numbers` of `table` and answers with a bit for each (the lowest
// for the first) that is taken: stored in `keyColumn` already (when given), or claimed by
// another transaction, committed or not. A failed claim is undone by its own block; any other
// error fails the statement.
//
// With `base`, it also answers with the highest N of the claims "base-N" of the table: a
// workstation that lags behind the others in a busy second jumps to where they are instead of
// finding their numbers taken a few at a time.
QString claimBlock(const QString& table, const QStringList& numbers, const QString& keyColumn, const QString& base)
{
    QString sql = QStringLiteral("EXECUTE BLOCK RETURNS (taken BIGINT, top INTEGER) AS\n"
                                 "  DECLARE claim_nr TYPE OF COLUMN qm58_claims.nr;\n"
                                 "  DECLARE suffix VARCHAR(80);\n"
                                 "BEGIN\n  taken = 0;\n  top = 0;\n");
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString bit = QString::number(qint64(1) << i);
        // Hold, viewing and follow-up numbers share their form ("1001-2024…"), so the claim
        // names the table too.
        const QString claim = QStringLiteral("  BEGIN\n    INSERT INTO qm58_claims (nr) VALUES (")
            + SqlQuoted(table + QLatin1Char(':') + numbers[i])
            + QStringLiteral(");\n    WHEN GDSCODE unique_key_violation, GDSCODE no_dup, GDSCODE lock_conflict,"
                             " GDSCODE deadlock, GDSCODE update_conflict DO taken = taken + ")
            + bit + QStringLiteral(";\n  END\n");
        if (keyColumn.isEmpty())
            sql += claim;
        else
            sql += QStringLiteral("  IF (EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + keyColumn
                + QStringLiteral(" = ") + SqlQuoted(numbers[i]) + QStringLiteral(")) THEN taken = taken + ") + bit
                + QStringLiteral(";\n  ELSE\n") + claim;
    }
    if (!base.isEmpty()) {
        const QString prefix = table + QLatin1Char(':') + base + QLatin1Char('-');
        sql += QStringLiteral("  FOR SELECT nr FROM qm58_claims WHERE nr STARTING WITH ") + SqlQuoted(prefix)
            + QStringLiteral(" INTO :claim_nr DO\n  BEGIN\n    suffix = SUBSTRING(claim_nr FROM ")
            + QString::number(prefix.size() + 1)
            + QStringLiteral(");\n    IF (suffix SIMILAR TO '[0-9]{1,9}' AND CAST(suffix AS INTEGER) > top) THEN"
                             " top = CAST(suffix AS INTEGER);\n  END\n");
    }
    // The answer is the block's one row.
    return sql + QStringLiteral("  SUSPEND;\nEND");
}

bool serverKind(DbConnection& connection)
{
    return connection.IsOpen() && connection.Kind() == DbKind::Fdb;
}

// A file opened without a server is this process's alone: the embedded engine locks it, so no
// other workstation numbers in it.
bool sharedWithOthers(DbConnection& connection)
{
    return !SplitServerPath(connection.Path()).server.isEmpty();
}

}  // namespace

QList<NumberClaim> ClaimRecordNumbers(DbConnection& connection, const QString& table, const QStringList& numbers,
                                      const QString& keyColumn, const QString& base, int* highestSuffix)
{
    if (highestSuffix)
        *highestSuffix = 0;
    const QList<NumberClaim> unavailable(numbers.size(), NumberClaim::Unavailable);
    if (!serverKind(connection) || !sharedWithOthers(connection) || numbers.isEmpty() || !IsSqlIdentifier(table)
        || !(keyColumn.isEmpty() || IsSqlIdentifier(keyColumn)))
        return unavailable;
    isc_db_handle attachment = connection.FirebirdAttachment();
    if (!attachment)
        return unavailable;
    // The claims are a transaction of their own beside the caller's, committed at once, and it
    // never waits: two workstations inserting the same claim at the same moment each find the
    // other's uncommitted key, and a waiting insert would wait on the other until the engine's
    // deadlock scan (seconds later) picks a victim. Without waiting both give the number up and
    // move on; a number neither gets is only a gap. One statement and one commit for all of
    // them: a run of numbers costs one round trip and one write to disk, not one each.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = 0;
    if (isc_start_transaction(status, &transaction, 1, &attachment, short(sizeof tpb), tpb))
        return unavailable;
    const auto giveUp = [&transaction, &unavailable] {
        // Anything the block does not handle (no claims table yet, a lost connection): the
        // inserts themselves decide.
        ISC_STATUS_ARRAY ignored{};
        isc_rollback_transaction(ignored, &transaction);
        return unavailable;
    };
    QList<NumberClaim> claims;
    constexpr qsizetype kPerBlock = 60;   // one bit each of the block's answer
    for (qsizetype from = 0; from < numbers.size(); from += kPerBlock) {
        const QStringList part = numbers.mid(from, kPerBlock);
        const bool last = from + kPerBlock >= numbers.size();
        const QByteArray sql = claimBlock(table, part, keyColumn, last && highestSuffix ? base : QString()).toUtf8();
        ISC_INT64 taken = 0;
        ISC_LONG top = 0;
        short takenNull = 0, topNull = 0;
        alignas(XSQLDA) char space[XSQLDA_LENGTH(2)] = {};
        XSQLDA& out = *reinterpret_cast<XSQLDA*>(space);
        out.version = SQLDA_VERSION1;
        out.sqln = out.sqld = 2;
        out.sqlvar[0].sqltype = SQL_INT64 + 1;
        out.sqlvar[0].sqllen = sizeof taken;
        out.sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&taken);
        out.sqlvar[0].sqlind = &takenNull;
        out.sqlvar[1].sqltype = SQL_LONG + 1;
        out.sqlvar[1].sqllen = sizeof top;
        out.sqlvar[1].sqldata = reinterpret_cast<ISC_SCHAR*>(&top);
        out.sqlvar[1].sqlind = &topNull;
        if (isc_dsql_exec_immed2(status, &attachment, &transaction, 0, sql.constData(), SQL_DIALECT_V6, nullptr, &out)
            || takenNull)
            return giveUp();
        if (highestSuffix && !topNull)
            *highestSuffix = std::max(*highestSuffix, int(top));
        for (qsizetype i = 0; i < part.size(); ++i)
            claims.append(taken & (ISC_INT64(1) << i) ? NumberClaim::Taken : NumberClaim::Claimed);
    }
    if (isc_commit_transaction(status, &transaction))
        return giveUp();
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
