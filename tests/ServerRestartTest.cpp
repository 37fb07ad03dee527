// A Firebird server restarted under a running workstation: the connection is opened again by
// the next action, and nothing that failed on the lost one is reported as saved. Runs on a
// server of its own (scripts/fbserver), so restarting it disturbs no other test.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "DbTestFixture.h"

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "db/EngineText.h"
#include "records/landlords/LandlordStore.h"

class ServerRestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TestServerAddress().isEmpty())
            GTEST_SKIP() << NoTestServerText();
        ASSERT_TRUE(dir_.isValid());
        serverDir_ = dir_.filePath(QStringLiteral("server"));
        ASSERT_TRUE(server({QStringLiteral("start"), serverDir_}));
        const QString address = readFile(QStringLiteral("address"));
        credentials_.password = readFile(QStringLiteral("password"));
        ASSERT_FALSE(address.isEmpty());
        QString error;
        const QString file = dir_.filePath(QStringLiteral("房产中介.fdb"));
        ASSERT_TRUE(MakeTestDatabase(DbKind::Fdb, false, file, &error)) << error.toStdString();
        ASSERT_TRUE(ConnectSharedDb(address + QLatin1Char(':') + file, QString(), credentials_))
            << SharedDb().connection.LastError().toStdString();
        Session().Clear();
        Session().OperatorId = QStringLiteral("1001");
        ResetRecordNumbering();
    }
    void TearDown() override
    {
        CloseSharedDb();
        Session().Clear();
        ResetRecordNumbering();
        if (!serverDir_.isEmpty())
            server({QStringLiteral("stop"), serverDir_});
    }
    bool server(const QStringList& arguments)
    {
        QProcess script;
        script.start(QStringLiteral("bash"), QStringList{QStringLiteral(QM58_SOURCE_DIR "/scripts/fbserver")} + arguments);
        const bool done = script.waitForFinished(60000) && script.exitCode() == 0;
        EXPECT_TRUE(done) << script.readAllStandardError().toStdString();
        return done;
    }
    QString readFile(const QString& name)
    {
        QFile file(QDir(serverDir_).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    static LandlordRecord landlord(const QString& name)
    {
        LandlordRecord r;
        r.name = name;
        r.telephone = QStringLiteral("1380000") + QString::number(name.size());
        return r;
    }

    QTemporaryDir dir_;
    QString serverDir_;
    ServerCredentials credentials_;
};

TEST_F(ServerRestartTest, SavesGoOnAfterTheServerRestarts)
{
    ASSERT_TRUE(AddLandlord(landlord(QStringLiteral("张三")), false).Done());
    ASSERT_TRUE(server({QStringLiteral("restart"), serverDir_}));

    // The first save meets the dead connection. Nothing of it may be written behind a failure,
    // and a failure says the connection was lost.
    const RecordOutcome first = AddLandlord(landlord(QStringLiteral("李四")), false);
    if (!first.Done()) {
        EXPECT_EQ(first.status, RecordOutcome::Status::Failed);
        EXPECT_TRUE(first.message.startsWith(RecordText::SaveFailed + EngineFaultText::ConnectionLost))
            << first.message.toStdString();
    }
    // The next one is saved on a new connection.
    const RecordOutcome next = AddLandlord(landlord(QStringLiteral("王五")), false);
    ASSERT_TRUE(next.Done()) << next.message.toStdString();

    QStringList expected{QStringLiteral("张三"), QStringLiteral("王五")};
    if (first.Done())
        expected << QStringLiteral("李四");
    expected.sort();
    QStringList stored;
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT fd_name FROM fdxx"), SharedDb().connection));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        stored << rs.GetText(0);
    stored.sort();
    EXPECT_EQ(stored, expected);
    std::printf("first save after the restart: %s\n", first.Done() ? "saved on a new connection" : "failed, not saved");

    // A server that stays down is reported, not waited for.
    ASSERT_TRUE(server({QStringLiteral("stop"), serverDir_}));
    const RecordOutcome down = AddLandlord(landlord(QStringLiteral("赵六")), false);
    EXPECT_EQ(down.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(down.message.startsWith(RecordText::SaveFailed)) << down.message.toStdString();
}
