#pragma once
// Small helpers for filling a freshly created database of either kind with bound inserts.
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <stdexcept>

#include "db/SqlDialect.h"

struct SeedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens a database made by CreateDatabase() for loading: one connection, owned here, removed
// again by close() (the embedded Firebird engine locks the file for the process).
class SeedDb {
public:
    SeedDb(const QString& path, const ServerCredentials& credentials);
    ~SeedDb();
    SeedDb(const SeedDb&) = delete;
    SeedDb& operator=(const SeedDb&) = delete;

    QSqlDatabase& db() { return db_; }
    DbKind kind() const { return kind_; }

    void begin();
    void commit();
    void close();

    // A date-time as each kind stores it: text "yyyy-MM-dd HH:mm:ss" in SQLite, a TIMESTAMP
    // value in Firebird. An invalid value gives NULL.
    QVariant stamp(const QDateTime& t) const;
    // A calendar day (ckkhtj/ckfdtj.ck_data).
    QVariant day(const QDate& d) const;

private:
    QString name_;
    QSqlDatabase db_;
    DbKind kind_ = DbKind::None;
};

// Switches Firebird's forced writes of the database file at `path` on or off (a bulk load runs
// with them off and switches them back on). False with `error` when the engine refuses.
bool SetForcedWrites(const QString& path, const ServerCredentials& credentials, bool on, QString* error);

// One prepared INSERT reused for every row of a table.
class Inserter {
public:
    Inserter(SeedDb& seed, const QString& table, const QStringList& columns);
    void row(std::initializer_list<QVariant> values);
    void row(const QVariantList& values);
    qint64 count() const { return count_; }

private:
    QSqlQuery query_;
    QString table_;
    int columns_ = 0;
    qint64 count_ = 0;
};
