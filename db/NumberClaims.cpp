#include "db/NumberClaims.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "db/DbConnection.h"
#include "db/EngineText.h"

namespace {

const char kClaimsTable[] =
    "CREATE TABLE qm58_claims (\n"
    "    nr VARCHAR(80) NOT NULL PRIMARY KEY,\n"
    "    claimed TIMESTAMP DEFAULT CURRENT_TIMESTAMP\n"
    ")";

bool serverKind(DbConnection& connection)
{
    return connection.IsOpen() && connection.Kind() == DbKind::Fdb;
}

}  // namespace

NumberClaim ClaimRecordNumber(DbConnection& connection, const QString& table, const QString& number)
{
    if (!serverKind(connection))
        return NumberClaim::Unavailable;
    // Hold, viewing and follow-up numbers share their form ("1001-2024…"), so the claim names
    // the table too. The autonomous transaction commits the claim (or its refusal) at once.
    const QString key = SqlQuoted(table + QLatin1Char(':') + number);
    const QString sql = QStringLiteral(
                            "EXECUTE BLOCK RETURNS (claimed INTEGER) AS BEGIN claimed = 0; "
                            "IN AUTONOMOUS TRANSACTION DO BEGIN "
                            "INSERT INTO qm58_claims (nr) VALUES (")
        + key
        + QStringLiteral("); claimed = 1; "
                         "WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO claimed = 0; "
                         "END SUSPEND; END");
    QSqlQuery q(connection.Database());
    const DbConnection::WriteWait wait(connection);
    if (!q.exec(sql) || !q.next())
        return NumberClaim::Unavailable;   // no claims table (yet): the insert itself decides
    return q.value(0).toInt() == 1 ? NumberClaim::Claimed : NumberClaim::Taken;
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
