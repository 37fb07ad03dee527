#pragma once
// Fresh databases of both kinds for every test: a template is made once per schema version from
// the project's schema and copied into a temporary folder for each test.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <gtest/gtest.h>
#include <ostream>

#include "db/AppDatabase.h"
#include "db/Recordset.h"

// Where a database test runs: a file of either kind opened directly, or a Firebird database
// reached through the private test server that ./scripts/test starts (see scripts/fbserver).
struct DbTarget {
    DbKind kind = DbKind::Mdb;
    bool server = false;

    DbTarget(DbKind k = DbKind::Mdb, bool onServer = false) : kind(k), server(onServer) {}
    operator DbKind() const { return kind; }
};
void PrintTo(const DbTarget& target, std::ostream* os);

// The test server: "127.0.0.1/<port>" in QM58_TEST_FBSERVER, SYSDBA's password in
// QM58_TEST_FBSERVER_PASSWORD. Empty when the tests run without it.
QString TestServerAddress();
ServerCredentials TestServerCredentials();
// The skip message of a test that needs the server when none was given.
const char* NoTestServerText();
// The connection path of a database file through the test server.
QString OnTestServer(const QString& file);

class DbTest : public ::testing::TestWithParam<DbTarget> {
protected:
    void SetUp() override;
    void TearDown() override;

    DbKind kind() const { return GetParam().kind; }
    bool isMdb() const { return GetParam().kind == DbKind::Mdb; }
    bool onServer() const { return GetParam().server; }
    // The credentials the shared connection was opened with.
    ServerCredentials credentials() const;
    DbConnection& conn() { return SharedDb().connection; }
    // Runs a statement that must succeed.
    void exec(const QString& sql);
    // First field of the first row of a query, as text.
    QString scalar(const QString& sql);
    // Number of rows of a table matching a condition (empty condition: all).
    qint64 countRows(const QString& table, const QString& where = {});

    QTemporaryDir dir_;
    QString dbPath_;        // as configured: a file, or host/port:file on the server
    QString picturePath_;
    QString dbFile_;        // the file itself
};

// A store test: operator 1001 logged in, record numbers from a fixed clock (2024-05-06
// 14:03:02) and fresh numbering, the contact-view limit read afresh.
class StoreTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // "log_name|log_info" of every log row.
    QStringList logRows();
    // The first column of every row of a query, in the query's order.
    QStringList firstColumn(const QString& query);
};

// A window test: a program folder of its own (settings, exports), operator 1001 logged in
// without permissions (grant them), fresh numbering, lookup lists and contact-view limit; the
// settings, lists and session are put back afterwards.
class WindowTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void grant(std::initializer_list<const char*> permissions);

    QTemporaryDir folder_;
    QString previousFolder_;
};

// Makes (or reuses) the template and copies it to target; true on success.
bool MakeTestDatabase(DbKind kind, bool pictures, const QString& target, QString* error);
// Copies the main database of a sample agency of `listings` listings, made by the folder tool
// as an operator makes one (once per schema, tool and day), to target; true on success.
bool MakeDemoDatabase(DbKind kind, int listings, const QString& target, QString* error);
QString KindName(DbKind kind);
QString KindName(const DbTarget& target);

#define QM58_BOTH_KINDS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(DbKind::Mdb, DbKind::Fdb),       \
                             [](const auto& info) { return KindName(info.param).toStdString(); })

// Both kinds, and the server kind once more through the test server: for what matters when
// several workstations share one database (numbering, adds, changes, deletes, locks).
#define QM58_KINDS_AND_SERVER(Suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Db, Suite,                                                    \
                             ::testing::Values(DbTarget(DbKind::Mdb), DbTarget(DbKind::Fdb), \
                                               DbTarget(DbKind::Fdb, true)),                \
                             [](const auto& info) { return KindName(info.param).toStdString(); })
