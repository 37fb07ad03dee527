#pragma once
// A statement with values bound to its "?" in order, ready to run. Inside a transaction it is
// the connection's kept statement for that text (DbConnection::PreparedInTransaction), so a run
// of rows of the same shape parses it once; otherwise one of its own.
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class DbConnection;

class BoundQuery
{
public:
    BoundQuery(DbConnection& connection, const QString& sql, const QVariantList& values);
    BoundQuery(const BoundQuery&) = delete;
    BoundQuery& operator=(const BoundQuery&) = delete;

    // False when the engine refused the text: its error is in Query().lastError().
    bool Prepared() const { return prepared_; }
    QSqlQuery& Query() { return kept_ ? *kept_ : own_; }
    // Done with it: a statement of its own is let go, which ends the transaction the driver ran
    // it in outside of one of ours, so that what it wrote is seen by the next statement.
    void Release();

private:
    QSqlQuery own_;
    QSqlQuery* kept_ = nullptr;
    bool prepared_ = false;
};
