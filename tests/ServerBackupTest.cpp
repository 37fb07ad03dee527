// A server agency's backup: the job the server runs (the folder tool's --backup on the server's
// folder) copies both databases through the server's backup service, removes what killed
// backups left, records its success where workstations read it, and its copy restores.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "DbTestFixture.h"

#include "admin/FolderBackup.h"
#include "core/GbkText.h"
#include "admin/OperationLog.h"
#include "db/Backup.h"
#include "db/EngineText.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

void writeConfig(const QString& folder, const QString& main, const QString& pictures, const QString& password)
{
    QFile ini(QDir(folder).filePath(u("配置.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(ToGbk(u("[配置]\r\n数据库路径=") + main + u("\r\n图片数据库路径=") + pictures + u("\r\n服务器口令=")
                    + password + u("\r\n")));
}

}  // namespace

TEST(ServerBackupTest, TheServerJobBacksUpRecordsItselfAndItsCopyRestores)
{
    if (TestServerAddress().isEmpty())
        GTEST_SKIP() << NoTestServerText();
    QTemporaryDir server;   // the agency's folder on the server
    const QString mainFile = server.filePath(u("房产中介.fdb"));
    const QString pictureFile = server.filePath(u("图片.fdb"));
    QString error;
    ASSERT_TRUE(MakeTestDatabase(DbKind::Fdb, false, mainFile, &error)) << error.toStdString();
    ASSERT_TRUE(MakeTestDatabase(DbKind::Fdb, true, pictureFile, &error)) << error.toStdString();
    const QString password = TestServerCredentials().password;
    writeConfig(server.path(), OnTestServer(mainFile), OnTestServer(pictureFile), password);
    ASSERT_TRUE(ConnectSharedDb(OnTestServer(mainFile), OnTestServer(pictureFile), TestServerCredentials()));
    ASSERT_TRUE(ExecuteSql(u("INSERT INTO lpxx (lp_id, lp_name) VALUES ('LP1', '备份前的楼盘')")));
    // Never backed up yet: the workstations are told so.
    EXPECT_EQ(LastServerBackup(), std::nullopt);
    CloseSharedDb();

    // What a backup killed midway left, an hour old and more.
    const QString backups = BackupFolderOf(server.path());
    const QString leftover = QDir(backups).filePath(u(".20261201-020000.partial-1a2b3c4d"));
    ASSERT_TRUE(QDir().mkpath(leftover));
    {
        QFile part(QDir(leftover).filePath(u("房产中介.fdb.fbk")));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(QByteArray(4096, 'x'));
        part.close();
        ASSERT_TRUE(part.open(QIODevice::ReadWrite));
        ASSERT_TRUE(part.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }

    // The job as the systemd service runs it.
    QProcess job;
    job.start(QStringLiteral(QM58_NEWFOLDER), {u("--backup"), server.path()});
    ASSERT_TRUE(job.waitForFinished(120000));
    ASSERT_EQ(job.exitCode(), 0) << job.readAllStandardError().toStdString();
    const QList<BackupCopy> copies = ListBackups(backups);
    ASSERT_EQ(copies.size(), 1);
    for (const char* file : {"房产中介.fdb.fbk", "图片.fdb.fbk"})
        EXPECT_GT(QFileInfo(QDir(copies[0].dir).filePath(u(file))).size(), 0) << file;
    EXPECT_FALSE(QFileInfo::exists(leftover)) << "a killed backup's folder stayed";

    // A workstation reads when it last worked.
    ASSERT_TRUE(ConnectSharedDb(OnTestServer(mainFile), OnTestServer(pictureFile), TestServerCredentials()));
    const std::optional<QDateTime> last = LastServerBackup();
    CloseSharedDb();
    ASSERT_TRUE(last.has_value());
    EXPECT_LT(qAbs(last->secsTo(QDateTime::currentDateTime())), 300);
    EXPECT_EQ(ServerBackupStatus(last, *last), u("服务器备份：") + last->toString(u("yyyy-MM-dd HH:mm")));

    // The copy restores into a folder of its own, with what was stored before it.
    QTemporaryDir restored;
    const QString restoredMain = restored.filePath(u("房产中介.fdb"));
    writeConfig(restored.path(), restoredMain, restored.filePath(u("图片.fdb")), password);
    const BackupResult r = RestoreBackup(copies[0].dir, restored.path());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_TRUE(ConnectSharedDb(restoredMain, restored.filePath(u("图片.fdb")), TestServerCredentials()));
    Recordset rs;
    ASSERT_TRUE(rs.Open(u("SELECT lp_name FROM lpxx"), SharedDb().connection));
    EXPECT_EQ(rs.GetText(0), u("备份前的楼盘"));
    rs.Close();
    CloseSharedDb();
}

TEST(ServerBackupTest, TheStatusWarnsWhenTheLastBackupIsOlderThanTwoDays)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 0));
    const struct {
        std::optional<QDateTime> last;
        QString shown;
    } cases[] = {
        {now.addSecs(-6 * 3600), u("服务器备份：2026-12-13 03:00")},
        {now.addDays(-2), u("服务器备份：2026-12-11 09:00")},
        {now.addDays(-2).addSecs(-60), u("服务器备份：2026-12-11 08:59（已超过两天，请检查服务器上的备份任务）")},
        {std::nullopt, u("服务器备份：无记录（请检查服务器上的备份任务）")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerBackupStatus(c.last, now), c.shown);
    // A log that could not be read is said, whatever else is known.
    EXPECT_EQ(ServerBackupStatus(std::nullopt, now, u("表不存在")), u("服务器备份：") + ReadFailedText(u("表不存在")));
}

class ServerBackupReadTest : public StoreTest {};

TEST_P(ServerBackupReadTest, TheLastBackupIsTheNewestJobRowAndAFailedReadSaysWhy)
{
    QString error;
    EXPECT_EQ(LastServerBackup(&error), std::nullopt);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();   // never backed up: no failure
    // Job rows among 60 others, the newest not the last written.
    for (int i = 0; i < 60; ++i)
        exec(u("INSERT INTO log (czy_id, log_data, log_name, log_info) VALUES ('1001', '2026-12-%1 08:00:00', '%2', '%3')")
                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                 .arg(i % 20 == 0 ? LogAction::Operate : u("登录"))
                 .arg(i % 20 == 0 ? kServerBackupLogText + u("/srv/备份/") + QString::number(i) : u("其它")));
    exec(u("INSERT INTO log (czy_id, log_data, log_name, log_info) VALUES ('1001', '2026-12-29 09:30:00', '") + LogAction::Operate
         + u("', '") + kServerBackupLogText + u("/srv/备份/new')"));
    exec(u("INSERT INTO log (czy_id, log_data, log_name, log_info) VALUES ('1001', '2026-12-05 09:30:00', '") + LogAction::Operate
         + u("', '") + kServerBackupLogText + u("/srv/备份/old')"));
    EXPECT_EQ(LastServerBackup(&error), QDateTime(QDate(2026, 12, 29), QTime(9, 30)));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // A log the connection cannot read is a failure, not "never".
    exec(u("DROP TABLE log"));
    EXPECT_EQ(LastServerBackup(&error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
}

QM58_BOTH_KINDS(ServerBackupReadTest);
