#include "db/ListIndexes.h"

#include <QSqlQuery>

#include "db/DbConnection.h"

namespace {

struct IndexDefinition {
    const char* name;
    const char* statement;
    bool serverOnly;
};

// As in schema/sqlite.sql and schema/firebird.sql.
const IndexDefinition kIndexes[] = {
    // The log by time and key, both directions (the desktop kind's time index ends in the key).
    {"log_time_asc", "CREATE INDEX log_time_asc ON log (log_data, log_id)", true},
    {"log_time_desc", "CREATE DESCENDING INDEX log_time_desc ON log (log_data, log_id)", true},
    // The reminder counts after every login.
    {"fygjxx_due", "CREATE INDEX fygjxx_due ON fygjxx (gj_gjzt, gj_tx, gj_czy, gj_zxrq)", false},
    {"zsxx_running", "CREATE INDEX zsxx_running ON zsxx (zs_zslx, zs_js, zs_czy, zs_zldqrq)", false},
    // The open holds that lapsed, looked for at every start.
    {"ldxx_open", "CREATE INDEX ldxx_open ON ldxx (ld_zt, ld_djylrq)", false},
};

bool present(DbConnection& connection, const QString& name)
{
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    if (connection.Kind() == DbKind::Fdb) {
        q.prepare(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
        q.addBindValue(name.toUpper());
    } else {
        q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"));
        q.addBindValue(name);
    }
    // A question the engine refused counts as present: nothing is tried blind.
    return !q.exec() || q.next();
}

}  // namespace

QStringList EnsureListIndexes(DbConnection& connection)
{
    QStringList made;
    if (!connection.IsOpen() || connection.Kind() == DbKind::None)
        return made;
    for (const IndexDefinition& index : kIndexes) {
        if (index.serverOnly && connection.Kind() != DbKind::Fdb)
            continue;
        const QString name = QString::fromLatin1(index.name);
        if (!present(connection, name) && connection.Execute(QString::fromLatin1(index.statement)))
            made << name;
    }
    return made;
}
