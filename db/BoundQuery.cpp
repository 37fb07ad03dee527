/*
 * Binds values by position to the connection's kept statement or to one prepared here; Release
 * finishes it and drops the statement of its own.
 */
#include "db/BoundQuery.h"

#include "db/DbConnection.h"

BoundQuery::BoundQuery(DbConnection& connection, const QString& sql, const QVariantList& values)
    : own_(connection.Database()), kept_(connection.PreparedInTransaction(sql))
{
    own_.setForwardOnly(true);
    prepared_ = kept_ || own_.prepare(sql);
    if (!prepared_)
        return;
    QSqlQuery& q = Query();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
}

void BoundQuery::Release()
{
    Query().finish();
    own_ = QSqlQuery();
}
