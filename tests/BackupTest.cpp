// Copies of both databases taken while others write, their rotation, and their restore.
#include "DbTestFixture.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <atomic>
#include <thread>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "admin/FolderBackup.h"
#include "core/ProgramFolder.h"
#include "ui/admin/SettingsWindow.h"
#include "ui/shell/BackupRunner.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "db/Backup.h"

// ---- Rotation (no database) ----------------------------------------------------------------

TEST(BackupRotation, AMonthOfDailyCopiesKeepsSevenDaysAndFourWeeks)
{
    // One copy every morning of December 2026 (and a second one on the 20th), rotating after
    // each as the program does.
    QList<QDateTime> kept;
    // Rotation runs after every added copy, so each day's CopiesToRemove sees only what survived
    // the days before, as the program would.
    for (int day = 1; day <= 31; ++day) {
        kept << QDateTime(QDate(2026, 12, day), QTime(9, 0));
        // A second copy on Sunday the 20th; the expected list keeps 12-20 17:30 and not 09:00, so
        // of two copies in one week the later one is the one kept.
        if (day == 20)
            kept << QDateTime(QDate(2026, 12, day), QTime(17, 30));
        for (const QDateTime& gone : CopiesToRemove(kept, 7, 4))
            kept.removeAll(gone);
    }
    // Sorting makes the joined string compare in time order, whatever order the removals left the
    // list in.
    std::sort(kept.begin(), kept.end());
    QStringList days;
    for (const QDateTime& t : kept)
        days << t.toString(QStringLiteral("MM-dd HH:mm"));
    // 25..31 are the seven days; the weeks of the 31st (Mon 28th), of the 27th, the 20th and
    // the 13th (Sundays: ISO weeks end on Sunday) are the four weeks.
    EXPECT_EQ(days.join(QLatin1Char(',')),
              QStringLiteral("12-13 09:00,12-20 17:30,12-25 09:00,12-26 09:00,12-27 09:00,12-28 09:00,"
                             "12-29 09:00,12-30 09:00,12-31 09:00"));
}

// With no daily and no weekly slots at all, rotation must still leave the newest copy.
TEST(BackupRotation, TheNewestCopyAlwaysStays)
{
    const QList<QDateTime> one{QDateTime(QDate(2026, 1, 1), QTime(8, 0))};
    // A single copy is never returned for removal, even with both counts zero.
    EXPECT_TRUE(CopiesToRemove(one, 0, 0).isEmpty());
    const QList<QDateTime> two{QDateTime(QDate(2026, 1, 1), QTime(8, 0)), QDateTime(QDate(2026, 1, 2), QTime(8, 0))};
    // Of two copies, only the older one (the first in the list) is returned; the newer stays.
    EXPECT_EQ(CopiesToRemove(two, 0, 0), QList<QDateTime>{two.first()});
}

// ---- On both kinds --------------------------------------------------------------------------

class BackupTest : public StoreTest {
protected:
    // A program folder whose 配置.ini names the test's databases.
    QString programFolder()
    {
        // The test's temporary directory serves as the program folder, so the backup code finds
        // its configuration and backup folder there.
        const QString folder = dir_.path();
        QFile ini(QDir(folder).filePath(QStringLiteral("配置.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // The ini names both of the fixture's databases, dbPath_ and picturePath_, so a backup of
        // this folder copies the test's own files; it is written as UTF-8 because the section and
        // keys are Chinese.
        ini.write(QStringLiteral("[配置]\n数据库路径=%1\n图片数据库路径=%2\n").arg(dbPath_, picturePath_).toUtf8());
        return folder;
    }
    void addRows(const QString& prefix, int count)
    {
        // Numbers are the prefix followed by the index: prefix PRE with count 50 gives PRE0 to
        // PRE49, which the restore check later counts with LIKE 'PRE%'.
        for (int i = 0; i < count; ++i)
            exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name) VALUES ('%1%2', '楼盘%2')").arg(prefix).arg(i));
    }
};

TEST_P(BackupTest, ACopyTakenWhileAnotherConnectionWritesRestoresWithEveryEarlierRow)
{
    const QString folder = programFolder();
    addRows(QStringLiteral("PRE"), 50);

    // Another workstation keeps adding rows, one transaction each, on a connection of its own.
    std::atomic<bool> stop{false};
    // Counts only inserts that succeeded; the main thread waits on it before starting the copy.
    std::atomic<int> written{0};
    // The writer opens its own named connection inside the thread, because a Qt SQL connection may
    // be used only from the thread that created it.
    std::thread writer([&] {
        // A UUID in the name keeps this connection apart from the fixture's connections.
        const QString name = QStringLiteral("writer-") + QUuid::createUuid().toString();
        {
            // The driver follows the kind: mdb runs on the SQLite driver, the other kind on
            // QIBASE.
            QSqlDatabase db = QSqlDatabase::addDatabase(isMdb() ? QStringLiteral("QSQLITE") : QStringLiteral("QIBASE"), name);
            db.setDatabaseName(dbPath_);
            if (isMdb()) {
                // With a 5000 ms busy timeout, SQLite waits for a lock held during the copy
                // instead of failing the insert at once.
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            } else {
                db.setUserName(QStringLiteral("SYSDBA"));
                db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            }
            if (db.open()) {
                QSqlQuery q(db);
                // Each insert is its own statement, and a failed one is simply not counted; the
                // loop ends when stop is set or after 100000 attempts.
                for (int i = 0; !stop && i < 100000; ++i)
                    if (q.exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name) VALUES ('W%1', 'w')").arg(i)))
                        ++written;
                // The query is finished and the database closed inside the inner braces, so no
                // QSqlDatabase handle is alive when removeDatabase runs below.
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    // Busy-waits until at least 20 rows are in, so the copy is taken while the writer is still
    // adding rows.
    while (written < 20)
        std::this_thread::yield();
    // The timestamp passed in names the backup folder: 2026-12-13 08:30 gives 20261213-083000, as
    // checked below.
    const BackupResult made = BackupProgramFolder(folder, QDateTime(QDate(2026, 12, 13), QTime(8, 30)));
    stop = true;
    // The thread is joined before any ASSERT can return from the test; a std::thread still
    // joinable at destruction would call std::terminate.
    writer.join();
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    EXPECT_TRUE(made.message.startsWith(QStringLiteral("备份完成：")));
    EXPECT_EQ(QDir(made.dir).dirName(), QStringLiteral("20261213-083000"));
    EXPECT_EQ(ListBackups(BackupFolderOf(folder)).size(), 1);

    // Something goes wrong after the copy: every listing row is deleted.
    exec(QStringLiteral("DELETE FROM lpxx"));
    // The fixture's connection is closed before the restore, which replaces the database files.
    SharedDb().connection.Close();
    const BackupResult restored = RestoreBackup(made.dir, folder);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    // An empty string means the restored file passed the check; the third argument is false for
    // the main database and true for the picture database.
    EXPECT_EQ(CheckRestoredDatabase(kind(), dbPath_, false, {}), QString());
    EXPECT_EQ(CheckRestoredDatabase(kind(), picturePath_, true, {}), QString());
    ASSERT_TRUE(ConnectSharedDb(dbPath_, picturePath_)) << conn().LastError().toStdString();
    // Only the 50 PRE rows are counted: how many writer rows made it into the copy depends on
    // timing.
    EXPECT_EQ(countRows(QStringLiteral("lpxx"), QStringLiteral("lp_id LIKE 'PRE%'")), 50);
    // The databases the restore replaced are kept beside it.
    EXPECT_TRUE(QFile::exists(dbPath_ + QStringLiteral(".before-restore")));
}

TEST_P(BackupTest, AFailedBackupIsReportedAndKeepsTheEarlierCopies)
{
    const QString folder = programFolder();
    // This first copy, folder 20261212-080000, must survive both failures below.
    const BackupResult first = BackupProgramFolder(folder, QDateTime(QDate(2026, 12, 12), QTime(8, 0)));
    ASSERT_TRUE(first.ok) << first.message.toStdString();

    // The backup folder cannot be made: a file stands where it should be.
    QFile blocker(QDir(folder).filePath(QStringLiteral("挡住")));
    // An empty file named 挡住 stands in the program folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile other(QDir(folder).filePath(QStringLiteral("其它配置.ini")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // 其它配置.ini sends the backup folder to 挡住/备份, a path under a file, so the folder cannot be
    // created.
    other.write(QStringLiteral("[其它配置]\n备份文件夹=挡住/备份\n").toUtf8());
    other.close();
    const BackupResult blocked = BackupProgramFolder(folder, QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    EXPECT_FALSE(blocked.ok);
    EXPECT_TRUE(blocked.message.startsWith(QStringLiteral("备份失败：")));

    // The database is gone: nothing half made is left, the earlier copy stays.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("其它配置.ini"))));
    // The source names a database file that does not exist, with the extension matching the kind,
    // and the real picture database.
    const BackupSource missing{kind(), dir_.filePath(QStringLiteral("没有.") + (isMdb() ? QStringLiteral("mdb") : QStringLiteral("fdb"))),
                               picturePath_, {}};
    const QString backups = BackupFolderOf(folder);
    // MakeBackup is called directly with the source, without going through the program folder's
    // configuration.
    const BackupResult failed = MakeBackup(missing, backups, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("备份失败：")));
    // Hidden is included so a half-made hidden directory would show up as well; only the first
    // copy may remain.
    EXPECT_EQ(QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("20261212-080000")});
}

TEST_P(BackupTest, RestoreRefusesARunningFolderAndTheDailyCopyIsMadeOnce)
{
    const QString folder = programFolder();
    const QDateTime morning(QDate(2026, 12, 13), QTime(8, 0));
    // DailyBackup has a value only when it made a copy.
    const auto daily = DailyBackup(folder, morning);
    ASSERT_TRUE(daily.has_value());
    ASSERT_TRUE(daily->ok) << daily->message.toStdString();
    // An hour later on the same day a copy already exists, so nothing is made and the optional is
    // empty.
    EXPECT_FALSE(DailyBackup(folder, morning.addSecs(3600)).has_value());
    // The next day counts as a new day and copies again.
    EXPECT_TRUE(DailyBackup(folder, morning.addDays(1)).has_value());

    // Holding the running-lock file makes the folder look like one in use by the program;
    // tryLock(0) does not wait.
    QLockFile running(RunningLockPath(folder));
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_TRUE(ProgramRunsOn(folder));
    // The connection is closed before both restore attempts, so the refusal below comes from the
    // lock alone, as the success after unlock shows.
    SharedDb().connection.Close();
    const BackupResult refused = RestoreBackup(daily->dir, folder);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("程序正在使用"))) << refused.message.toStdString();
    running.unlock();
    EXPECT_FALSE(ProgramRunsOn(folder));
    const BackupResult restored = RestoreBackup(daily->dir, folder);
    EXPECT_TRUE(restored.ok) << restored.message.toStdString();
    // The restored folder opens and holds the administrator.
    ASSERT_TRUE(ConnectSharedDb(dbPath_, picturePath_)) << conn().LastError().toStdString();
    // A count of zero or more only proves that table czy can be read in the restored database.
    EXPECT_GE(countRows(QStringLiteral("czy")), 0);
    // lpxx was empty when the daily copy was made, so the restore brings back no rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM lpxx")), QStringLiteral("0"));
}

TEST_P(BackupTest, TheSettingsWindowBacksUpOnRequestAndLogsIt)
{
    const QString folder = programFolder();
    // The earlier program folder is saved and set back after the window, so later tests see it
    // unchanged.
    const QString before = ProgramFolder::Path();
    ProgramFolder::Set(folder);
    // Records message boxes instead of showing them, so the result can be read without a user.
    RecordingMessages messages;
    {
        // The window lives in its own scope so that it is destroyed before the program folder is
        // reset.
        SettingsWindow window(nullptr, QDir(folder).filePath(QStringLiteral("其它配置.ini")));
        window.BackupButton()->click();
        // Disabled right after the click, which shows the backup runs while control returns to the
        // test.
        EXPECT_FALSE(window.BackupButton()->isEnabled());
        // Processes events for up to 30 s until the backup's message arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!messages.Entries().isEmpty(), 30000);
        EXPECT_TRUE(window.BackupButton()->isEnabled());
    }
    ProgramFolder::Set(before);
    ASSERT_TRUE(messages.Last().text.startsWith(QStringLiteral("备份完成："))) << messages.Last().text.toStdString();
    EXPECT_EQ(ListBackups(BackupFolderOf(folder)).size(), 1);
    // Exactly one log row carries the backup tag and the completion text.
    EXPECT_EQ(countRows(QStringLiteral("log"), QStringLiteral("log_info LIKE '% [备份数据] 备份完成%'")), 1);
}

// The daily copy at start-up tells of itself in the status bar when it copies; a start that
// finds today's copy there already leaves the status bar as it was.
TEST_P(BackupTest, TheDailyCopyShowsInTheStatusBarOnlyWhenItCopies)
{
    const QString folder = programFolder();
    const QString before = ProgramFolder::Path();
    ProgramFolder::Set(folder);
    MainWindow window;
    // StatusPane(1) is the pane the daily copy writes its result to.
    QLabel* pane = window.StatusPane(1);
    QStringList reported;
    const auto runDaily = [&] {
        // StartDaily returns true once the run is started; the callback collects each result
        // message it delivers.
        ASSERT_TRUE(BackupRunner::StartDaily([&](const BackupResult& r) { reported << r.message; }));
        // Waits for the run, then processes events twice so the delivered result reaches the
        // callback and the status pane on this thread.
        BackupRunner::Wait();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    runDaily();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith(QStringLiteral("备份完成："))) << reported[0].toStdString();
    EXPECT_TRUE(pane->text().startsWith(QStringLiteral("备份完成："))) << pane->text().toStdString();

    // A marker text in the pane shows whether the second run touches it.
    pane->setText(QStringLiteral("早先的提示"));
    // Same day again: today's copy already exists, so no result is delivered.
    runDaily();
    EXPECT_EQ(reported.size(), 1) << "nothing copied, nothing reported";
    EXPECT_EQ(pane->text(), QStringLiteral("早先的提示"));
    ProgramFolder::Set(before);
    // Only the first run made a copy.
    EXPECT_EQ(ListBackups(BackupFolderOf(folder)).size(), 1);
}

// Runs every BackupTest case once for each database kind.
QM58_BOTH_KINDS(BackupTest);
