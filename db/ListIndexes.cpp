#include "db/ListIndexes.h"

#include <QSqlQuery>

#include "db/DbConnection.h"

namespace {

struct IndexDefinition {
    const char* name;
    const char* statement;
};

// As in schema/firebird.sql.
const IndexDefinition kFirebirdIndexes[] = {
    {"LOG_TIME_ASC", "CREATE INDEX log_time_asc ON log (log_data, log_id)"},
    {"LOG_TIME_DESC", "CREATE DESCENDING INDEX log_time_desc ON log (log_data, log_id)"},
};

}  // namespace

QStringList EnsureListIndexes(DbConnection& connection)
{
    QStringList made;
    if (!connection.IsOpen() || connection.Kind() != DbKind::Fdb)
        return made;
    for (const IndexDefinition& index : kFirebirdIndexes) {
        QSqlQuery q(connection.Database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
        q.addBindValue(QString::fromLatin1(index.name));
        if (!q.exec())
            continue;
        const bool present = q.next();
        q.finish();
        if (!present && connection.Execute(QString::fromLatin1(index.statement)))
            made << QString::fromLatin1(index.name).toLower();
    }
    return made;
}
