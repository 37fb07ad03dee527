#pragma once
// Makes the database refuse every insert and update of a table, on either kind, so tests can
// see how a refused write is handled.
#include <QString>

#include "DbTestFixture.h"

inline void BlockWrites(DbConnection& conn, DbKind kind, const QString& table)
{
    QStringList statements;
    if (kind == DbKind::Mdb) {
        for (const char* when : {"INSERT", "UPDATE"})
            statements << QStringLiteral("CREATE TRIGGER block_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'write refused'); END")
                              .arg(table, QString::fromLatin1(when));
    } else {
        statements << QStringLiteral("CREATE EXCEPTION block_%1 'write refused'").arg(table)
                   << QStringLiteral("CREATE TRIGGER block_%1 FOR %1 BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION block_%1; END")
                          .arg(table);
    }
    for (const QString& sql : statements)
        ASSERT_TRUE(conn.Execute(sql)) << sql.toStdString() << ": " << conn.LastError().toStdString();
}
