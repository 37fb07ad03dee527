/*
 * Holds the process's database state behind SharedDb() and runs statements on its connection.
 * SharedDb() answers with the calling thread's ThreadDatabase when one is active, otherwise with a
 * single process-wide AppDatabase. As a result, ConnectSharedDb, EnsureConnected, ExecuteSql and
 * the query helpers all act on whichever connection belongs to the calling thread. ConnectSharedDb
 * has to run first: it stores the paths and credentials and picks the dialect that
 * EnsureConnected, NumericCast and DateLiteral later depend on. The query helpers report failure
 * as nullopt, with the engine's text in *error.
 */
#include "db/AppDatabase.h"

#include "db/BoundQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/EngineText.h"

namespace {

// The database of a thread that runs a ThreadDatabase (null: the program's own).
thread_local AppDatabase* threadDb = nullptr;

}  // namespace

AppDatabase& SharedDb()
{
    // A ThreadDatabase on this thread takes precedence; threadDb is thread_local, so other threads
    // still reach their own or the process-wide database.
    if (threadDb)
        return *threadDb;
    // Never destroyed: Qt's own list of connections may be gone by the time statics are torn
    // down. Whoever ends the program closes the connection first (CloseSharedDb).
    static AppDatabase* db = new AppDatabase;
    return *db;
}

DatabaseTarget SharedDbTarget()
{
    const AppDatabase& db = SharedDb();
    return {db.databasePath, db.pictureDatabasePath, db.credentials};
}

// previous_ keeps what this thread answered with before, so nested ThreadDatabase objects on one
// thread restore each other in reverse order.
ThreadDatabase::ThreadDatabase(const DatabaseTarget& target) : own_(new AppDatabase), previous_(threadDb)
{
    // Set before ConnectSharedDb so that its SharedDb() call fills in own_ and not the
    // process-wide database; the connect result is not kept, and IsOpen() reports it later.
    threadDb = own_;
    ConnectSharedDb(target.databasePath, target.pictureDatabasePath, target.credentials);
}

ThreadDatabase::~ThreadDatabase()
{
    // Closed while threadDb still points at own_; threadDb is restored before own_ is freed, so
    // SharedDb() on this thread never reaches a deleted object.
    own_->connection.Close();
    threadDb = previous_;
    delete own_;
}

bool ThreadDatabase::IsOpen() const
{
    return own_->connection.IsOpen();
}

void CloseSharedDb()
{
    SharedDb().connection.Close();
}

bool ConnectSharedDb(const QString& databasePath, const QString& picturePath,
                     const ServerCredentials& credentials)
{
    AppDatabase& db = SharedDb();
    db.databasePath = databasePath;
    db.pictureDatabasePath = picturePath;
    db.credentials = credentials;
    db.dialect = SqlDialect::ForPath(databasePath, credentials);
    // An unrecognised path also closes any earlier connection, so a refused reconnect does not
    // leave the old database in use under the new paths.
    if (db.dialect.Kind() == DbKind::None) {
        db.connection.Close();
        db.connection.SetLastError(QStringLiteral("无法识别的数据库类型：") + databasePath);
        return false;
    }
    db.connection.Open(db.dialect.ConnectionText(databasePath));
    return db.connection.IsOpen();
}

void EnsureConnected()
{
    AppDatabase& db = SharedDb();
    // Nothing is opened while the dialect is None, as after ConnectSharedDb refused a path; there
    // is then no connection text to open with.
    if (!db.connection.IsOpen() && db.dialect.Kind() != DbKind::None)
        db.connection.Open(db.dialect.ConnectionText(db.databasePath));
}

bool ExecuteSql(const QString& sql)
{
    return SharedDb().connection.Execute(sql);
}

namespace {

// Runs the bound query, and hands its first row (nullptr when there is none) to `read`.
template <typename Read>
auto firstRow(const QString& sql, const QVariantList& values, QString* error, Read read)
    -> std::optional<decltype(read(static_cast<QSqlQuery*>(nullptr)))>
{
    DbConnection& conn = SharedDb().connection;
    if (!conn.IsOpen()) {
        *error = conn.NotOpenText();
        return std::nullopt;
    }
    BoundQuery bound(conn, conn.Translate(sql), values);
    QSqlQuery& q = bound.Query();
    // A statement the engine refused to prepare and one that failed to run are both reported from
    // q.lastError(), where BoundQuery leaves a prepare error.
    if (!bound.Prepared() || !q.exec()) {
        *error = conn.ErrorText(q.lastError());
        return std::nullopt;
    }
    // The callback reads the row while the result is still live; finish() then releases it, so a
    // statement kept for a transaction can run again.
    auto result = read(q.next() ? &q : nullptr);
    q.finish();
    return result;
}

}  // namespace

std::optional<QVariantList> QueryFirstRow(const QString& sql, const QVariantList& values, QString* error)
{
    // Collects every column of the first row in order; no row gives an empty list, which is
    // distinct from nullopt for a failure.
    return firstRow(sql, values, error, [](QSqlQuery* q) {
        QVariantList row;
        if (q)
            for (int i = 0, n = q->record().count(); i < n; ++i)
                row << q->value(i);
        return row;
    });
}

std::optional<bool> QueryHasRow(const QString& sql, const QVariantList& values, QString* error)
{
    // Only whether there is a row: its values are not read.
    return firstRow(sql, values, error, [](QSqlQuery* q) { return q != nullptr; });
}

// Without values, the text runs directly on a forward-only query of its own, so nothing is
// prepared or kept for a transaction.
std::optional<bool> QueryHasRow(const QString& sql, QString* error)
{
    DbConnection& conn = SharedDb().connection;
    if (!conn.IsOpen()) {
        *error = conn.NotOpenText();
        return std::nullopt;
    }
    QSqlQuery q(conn.Database());
    q.setForwardOnly(true);
    if (!q.exec(conn.Translate(sql))) {
        *error = conn.ErrorText(q.lastError());
        return std::nullopt;
    }
    const bool found = q.next();
    q.finish();
    return found;
}

// Both take their syntax from the dialect chosen by the last ConnectSharedDb for this thread's
// database.
QString NumericCast(const QString& expr)
{
    return SharedDb().dialect.NumericCast(expr);
}

QString DateLiteral(const QDateTime& t)
{
    return SharedDb().dialect.DateLiteral(t);
}
