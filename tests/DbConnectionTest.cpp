// Opening databases of both kinds, and the refusals start-up reports.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DbTestFixture.h"

// Every refusal must leave the shared connection closed with error text, which start-up reports.
TEST(DbConnection, RefusesWhatCannotBeOpened)
{
    QTemporaryDir dir;
    const QString notSqlite = dir.filePath(QStringLiteral("access.mdb"));
    QFile f(notSqlite);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length argument keeps the embedded zero bytes. The 20 header bytes plus 4000 filler
    // bytes give a 4020-byte file.
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4000, '\x7f'));
    f.close();

    struct Case { QString path; const char* why; };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.mdb")), "missing desktop file"},
        {notSqlite, "a file that is no SQLite database"},
        {dir.filePath(QStringLiteral("data.accdb")), "unknown extension"},
        {dir.filePath(QStringLiteral("noextension")), "no extension"},
        {dir.filePath(QStringLiteral("missing.fdb")), "missing Firebird file"},
        {QStringLiteral("127.0.0.1/1:/srv/none.fdb"), "unreachable Firebird server"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ConnectSharedDb(c.path, QString())) << c.why;
        EXPECT_FALSE(SharedDb().connection.IsOpen()) << c.why;
        EXPECT_FALSE(SharedDb().connection.LastError().isEmpty()) << c.why;
    }
    // The refused file was not changed.
    QFile again(notSqlite);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // An unchanged size of 4020 shows that the refused open neither truncated nor wrote the file.
    EXPECT_EQ(again.size(), 4020);
}

TEST(DbConnection, OpensBothKindsAndReopensOnDemand)
{
    QTemporaryDir dir;
    for (DbKind kind : {DbKind::Mdb, DbKind::Fdb}) {
        // A blank, a semicolon and mixed-case extensions check that the path survives the
        // connection text and that the kind is recognized whatever its case.
        const QString path = dir.filePath(kind == DbKind::Mdb ? QStringLiteral("a b;c.MDB") : QStringLiteral("a b;c.Fdb"));
        QString error;
        ASSERT_TRUE(MakeTestDatabase(kind, false, path, &error)) << error.toStdString();
        ASSERT_TRUE(ConnectSharedDb(path, QString())) << SharedDb().connection.LastError().toStdString();
        EXPECT_EQ(Dialect().Kind(), kind);
        EXPECT_FALSE(SharedDb().connection.Version().isEmpty());
        SharedDb().connection.Close();
        EXPECT_FALSE(SharedDb().connection.IsOpen());
        // After an explicit Close, EnsureConnected opens the shared connection again.
        EnsureConnected();
        EXPECT_TRUE(SharedDb().connection.IsOpen());
        Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("select * from czy"), SharedDb().connection));
        rs.Close();
        SharedDb().connection.Close();
    }
}

TEST(DbConnection, ModeAndTimeoutSettings)
{
    DbConnection c;
    EXPECT_TRUE(c.SetMode(16));
    // A refused mode, 17 or -1, leaves the stored mode at 16.
    EXPECT_FALSE(c.SetMode(17));
    EXPECT_FALSE(c.SetMode(-1));
    EXPECT_EQ(c.Mode(), 16);
    // 15999 is not kept as given: it reads back as 15000.
    c.SetConnectionTimeout(15999);
    EXPECT_EQ(c.ConnectionTimeout(), 15000);
    // A connection text naming another provider is refused.
    EXPECT_FALSE(c.Open(QStringLiteral("Provider=Other;Data Source=x.mdb")));
}
