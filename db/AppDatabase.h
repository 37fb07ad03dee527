#pragma once
// Process-wide database state: paths, dialect and the shared connection.
#include <QString>
#include <optional>
#include "db/DbConnection.h"

struct AppDatabase {
    QString databasePath;
    QString pictureDatabasePath;
    ServerCredentials credentials;
    SqlDialect dialect;
    DbConnection connection;
};

AppDatabase& SharedDb();
// Sets paths and dialect and opens the shared connection; true when it is open.
bool ConnectSharedDb(const QString& databasePath, const QString& picturePath,
                     const ServerCredentials& credentials = {});
inline const SqlDialect& Dialect() { return SharedDb().dialect; }

// Closes the shared connection; called before the program ends.
void CloseSharedDb();

// What SharedDb() is connected to, for a worker thread to connect to the same database.
struct DatabaseTarget {
    QString databasePath;
    QString pictureDatabasePath;
    ServerCredentials credentials;
};
DatabaseTarget SharedDbTarget();

// On a worker thread, for the life of this object: SharedDb() answers with a connection of the
// thread's own to `target`, so the stores run there as they do on the window thread (a
// connection belongs to the thread that opened it).
class ThreadDatabase
{
public:
    explicit ThreadDatabase(const DatabaseTarget& target);
    ~ThreadDatabase();
    ThreadDatabase(const ThreadDatabase&) = delete;
    ThreadDatabase& operator=(const ThreadDatabase&) = delete;
    bool IsOpen() const;

private:
    AppDatabase* own_;
    AppDatabase* previous_;
};
// Opens the shared connection when it is closed (result not examined by callers).
void EnsureConnected();
// Runs one INSERT/UPDATE/DELETE on the shared connection; false (with the engine's text in
// SharedDb().connection.LastError()) when the database refused it.
bool ExecuteSql(const QString& sql);
// Whether the query returns a row on the shared connection; nullopt (with the engine's text
// in *error) when it cannot run. Tests that an action makes before it writes.
std::optional<bool> QueryHasRow(const QString& sql, QString* error);
// The same with `values` bound to the statement's "?" in order (inside a transaction the
// statement is prepared once for all its uses there).
std::optional<bool> QueryHasRow(const QString& sql, const QVariantList& values, QString* error);
// The first row of a bound query, nullopt (with the engine's text in *error) when it cannot
// run; an empty row when there is none.
std::optional<QVariantList> QueryFirstRow(const QString& sql, const QVariantList& values, QString* error);
QString NumericCast(const QString& expr);
QString DateLiteral(const QDateTime& t);
