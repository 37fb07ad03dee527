// Runs the program itself on prepared program folders and checks how start-up ends.
#include "DbTestFixture.h"

#include "core/GbkText.h"
#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "RawDb.h"

namespace {

// The outcome of one run. The exit code and error text are read even after a forced kill.
struct RunResult
{
    bool finished = false;
    int exitCode = -1;
    QString stdErr;
};

// One prepared run of the program binary. folder is the program folder passed with --dir. runtime
// holds the run's lock and user settings through the XDG variables.
class StartupProcess
{
public:
    StartupProcess()
    {
        // Each run gets its own runtime folder, so its lock meets neither a running copy of
        // the operator's nor another test's.
        EXPECT_TRUE(runtime.isValid());
        EXPECT_TRUE(folder.isValid());
    }

    // Overwrites 配置.ini in GBK with the given database path and an empty picture path. The program
    // resolves a relative path against folder.
    void WriteConfig(const QString& databasePath)
    {
        QFile file(folder.filePath("配置.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToGbk("[配置]\r\n数据库路径=" + databasePath + "\r\n图片数据库路径=\r\n"));
    }

    // The offscreen platform and QM58_NONINTERACTIVE let a failed start end on its own. It then
    // prints its message on standard error, which the tests read.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QM58_NONINTERACTIVE", "1");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        // What the program keeps in the user's settings (the day it last tidied a folder) too.
        env.insert("XDG_CONFIG_HOME", runtime.filePath("config"));
        return env;
    }

    void Start(QProcess& process) const
    {
        process.setProcessEnvironment(Environment());
        // QM58_BINARY is the program's path, given to the build as a macro.
        process.start(QStringLiteral(QM58_BINARY), {"--dir", folder.path()});
    }

    // Waits up to timeoutMs for the program to end. If it does not end, the program is killed and
    // awaited, so the exit code and error text always come from a finished process.
    RunResult Run(int timeoutMs = 30000) const
    {
        QProcess process;
        Start(process);
        RunResult result;
        result.finished = process.waitForFinished(timeoutMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitCode();
        result.stdErr = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir runtime;
    QTemporaryDir folder;
};

// One start-up that must fail, with the texts its standard error must contain.
struct FailureCase
{
    const char* name;
    const char* configuredPath;   // nullptr: no 配置.ini at all
    const char* fileContent;      // written at the configured path when not nullptr
    const char* reason;           // part of the reason shown under the message
    const char* heading;          // "[title] first line(s)" of the message: the cause
};

TEST(StartupProcessTest, UnreachableDatabaseEndsWithTheMessageAndItsReason)
{
    // The server case gives a local address and port in host/port:path form, so start-up fails on
    // connecting rather than on the file. An unknown extension, or a file that is not SQLite,
    // fails after the file is found.
    const FailureCase cases[] = {
        {"missing file", "missing.mdb", nullptr, "missing.mdb", "[找不到数据库文件] 找不到数据库文件\n\n"},
        {"unknown kind", "agency.txt", "", "无法识别的数据库类型", "[无法识别的数据库类型] 无法识别的数据库类型\n\n"},
        {"not an SQLite file", "access.mdb", "Standard Jet DB\x01\x02 not sqlite", "access.mdb",
         "[数据库无法使用] 数据库无法使用\n\n"},
        {"no ini file", nullptr, nullptr, "数据库路径", "[未设置数据库路径] 未设置数据库路径\n\n"},
        {"no server there", "127.0.0.1/1:/nowhere/房产中介.fdb", nullptr, "房产中介.fdb",
         "[无法连接服务器] 无法连接服务器\n请检查网络\n\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartupProcess run;
        if (c.configuredPath) {
            run.WriteConfig(QString::fromUtf8(c.configuredPath));
            if (c.fileContent) {
                // The content is written at the configured path inside folder, where the program
                // resolves it to.
                QFile file(run.folder.filePath(QString::fromUtf8(c.configuredPath)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(c.fileContent);
            }
        }
        const RunResult result = run.Run();
        ASSERT_TRUE(result.finished) << "the program waited instead of ending";
        // Exit code 1 marks a refused start.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.stdErr.contains(QString::fromUtf8(c.heading))) << result.stdErr.toStdString();
        EXPECT_TRUE(result.stdErr.contains(QString::fromUtf8(c.reason))) << result.stdErr.toStdString();
    }
}

TEST(StartupProcessTest, SecondCopyEndsSilently)
{
    StartupProcess run;
    run.WriteConfig("missing.mdb");
    // The lock is taken in the run's runtime folder, which the program uses through
    // XDG_RUNTIME_DIR, so the started program meets a held lock.
    SingleInstance first(run.runtime.path());
    ASSERT_TRUE(first.TryAcquire());

    const RunResult result = run.Run();
    ASSERT_TRUE(result.finished);
    // A second copy ends with 0 and without the start-up failure message.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.stdErr.contains("无法连接服务器")) << "ended before reading anything";
}

// The spreadsheet libraries wait in their module until a sheet is read or written: starting
// the program loads none of them.
TEST(StartupProcessTest, TheProgramStartsWithoutTheSpreadsheetLibraries)
{
    // ldd lists the shared libraries the binary loads at start. Qt core must appear first, so an
    // empty or failed listing cannot pass the checks below.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(QM58_BINARY)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString linked = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(linked.contains(QStringLiteral("libQt6Core"))) << linked.toStdString();
    for (const char* library : {"liborcus", "libfreexl", "libxlsxwriter"})
        EXPECT_FALSE(linked.contains(QLatin1String(library))) << library;
}

// A fresh database in the run's folder, configured in its 配置.ini.
void PrepareFreshDatabase(StartupProcess& run, DbKind kind)
{
    // The second MakeTestDatabase call, with true, makes the picture database next to the main
    // one. Both are then named by relative paths in the ini.
    const QString ext = kind == DbKind::Mdb ? "mdb" : "fdb";
    QString error;
    ASSERT_TRUE(MakeTestDatabase(kind, false, run.folder.filePath("房产中介." + ext), &error))
        << error.toStdString();
    ASSERT_TRUE(MakeTestDatabase(kind, true, run.folder.filePath("图片." + ext), &error))
        << error.toStdString();
    QFile ini(run.folder.filePath("配置.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(ToGbk("[配置]\r\n数据库路径=房产中介." + ext + "\r\n图片数据库路径=图片." + ext + "\r\n"));
}

// Empties a file, or cuts it to its first half.
void Cut(const QString& path, bool toHalf)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // size()/2 rounds down, and resizing to 0 leaves an empty file.
    ASSERT_TRUE(file.resize(toHalf ? file.size() / 2 : 0));
}

TEST(StartupProcessTest, BrokenDatabasesAreRefusedByNameWithWhatIsWrong)
{
    const char* unusable = "[数据库无法使用] 数据库无法使用\n\n";
    const char* picturesUnusable = "[图片数据库无法使用] 图片数据库无法使用\n\n";
    const char* picturesMissing = "[找不到图片数据库文件] 找不到图片数据库文件\n\n";
    // An empty reason is contained in any text, so such cases check only the heading and the path.
    struct Case
    {
        const char* name;
        DbKind kind;
        bool pictures;   // the picture database is damaged, not the main one
        std::function<void(const QString& path)> damage;
        const char* heading;
        const char* reason;
    } cases[] = {
        {"empty desktop file", DbKind::Mdb, false, [](const QString& p) { Cut(p, false); }, unusable, "是空文件"},
        {"empty server file", DbKind::Fdb, false, [](const QString& p) { Cut(p, false); }, unusable, "是空文件"},
        {"server file cut in half", DbKind::Fdb, false, [](const QString& p) { Cut(p, true); }, unusable, ""},
        {"desktop file cut in half", DbKind::Mdb, false, [](const QString& p) { Cut(p, true); }, unusable, ""},
        {"desktop database of another program", DbKind::Mdb, false,
         [](const QString& p) {
             // RawDb opens the file directly, outside the program's own checks, to leave a usable
             // database with none of this program's tables.
             RawDb db(p);
             for (const QString& table : db.tables())
                 ASSERT_TRUE(db.exec("DROP TABLE " + table));
             ASSERT_TRUE(db.exec("CREATE TABLE customers (id INTEGER)"));
         },
         unusable, "没有本程序的数据表"},
        {"server database without a table", DbKind::Fdb, false,
         [](const QString& p) {
             RawDb db(p);
             ASSERT_TRUE(db.exec("DROP TABLE kfxx"));
         },
         unusable, "缺少本程序的数据表：kfxx"},
        {"missing desktop picture file", DbKind::Mdb, true, [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); },
         picturesMissing, "不存在"},
        {"missing server picture file", DbKind::Fdb, true, [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); },
         picturesMissing, ""},
        {"empty desktop picture file", DbKind::Mdb, true, [](const QString& p) { Cut(p, false); }, picturesUnusable,
         "是空文件"},
        {"server picture file cut in half", DbKind::Fdb, true, [](const QString& p) { Cut(p, true); },
         picturesUnusable, ""},
        {"desktop picture file without its table", DbKind::Mdb, true,
         [](const QString& p) {
             RawDb db(p);
             ASSERT_TRUE(db.exec("DROP TABLE fyimg"));
         },
         picturesUnusable, "没有本程序的数据表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupProcess run;
        PrepareFreshDatabase(run, c.kind);
        // The damaged file is the case's picture or main database, at the name
        // PrepareFreshDatabase gave it.
        const QString path = run.folder.filePath(QString(c.pictures ? "图片." : "房产中介.")
                                                 + (c.kind == DbKind::Mdb ? "mdb" : "fdb"));
        c.damage(path);
        const RunResult result = run.Run();
        ASSERT_TRUE(result.finished) << "the program kept running on a broken database";
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.stdErr.contains(QString::fromUtf8(c.heading))) << result.stdErr.toStdString();
        // The message must name the damaged file's full path.
        EXPECT_TRUE(result.stdErr.contains(path)) << result.stdErr.toStdString();
        EXPECT_TRUE(result.stdErr.contains(QString::fromUtf8(c.reason))) << result.stdErr.toStdString();
    }
}

// Parameterised over DbTarget. Each target names a kind and whether the database is reached
// through a test server.
class StartupProcessDbTest : public ::testing::TestWithParam<DbTarget>
{
protected:
    // A fresh database, opened directly or (on the server) as host/port:path.
    void Prepare(StartupProcess& run)
    {
        // GTEST_SKIP and failed ASSERTs here only leave Prepare. That is why each test checks
        // IsSkipped and HasFatalFailure afterwards.
        if (GetParam().server && TestServerAddress().isEmpty())
            GTEST_SKIP() << NoTestServerText();
        PrepareFreshDatabase(run, GetParam().kind);
        if (!GetParam().server)
            return;
        // For a server target, the ini is rewritten to address both databases through the test
        // server, with its password.
        QFile ini(run.folder.filePath("配置.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(ToGbk("[配置]\r\n数据库路径=" + OnTestServer(run.folder.filePath("房产中介.fdb"))
                        + "\r\n图片数据库路径=" + OnTestServer(run.folder.filePath("图片.fdb"))
                        + "\r\n服务器口令=" + TestServerCredentials().password + "\r\n"));
    }
};

// Whether the process has a handler for the signal (its bit in SigCgt of /proc/PID/status).
bool Catches(qint64 pid, int signal)
{
    // SigCgt is a hex mask where bit n-1 is set when signal n has a handler; for example, SIGTERM
    // is 15, so it is bit 14, value 0x4000. The function returns false when the status file cannot
    // be opened, as after the process has ended.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST_P(StartupProcessDbTest, EndsCleanlyOnTerminateAndInterrupt)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        StartupProcess run;
        Prepare(run);
        if (IsSkipped() || HasFatalFailure())
            return;
        QProcess process;
        run.Start(process);
        ASSERT_TRUE(process.waitForStarted());
        // Signals sent before start-up has opened the database end the program the default way;
        // wait until it handles them, and for its window.
        QElapsedTimer waited;
        waited.start();
        // Polls every 100 ms, for at most 20 s, until the program has installed its handler for
        // this signal.
        while (!Catches(process.processId(), signal) && waited.elapsed() < 20000)
            process.waitForFinished(100);
        ASSERT_TRUE(Catches(process.processId(), signal)) << process.readAllStandardError().toStdString();
        // Waits 1.5 s more and requires the program still running, so it has not ended on its own
        // before the signal is sent.
        process.waitForFinished(1500);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();

        ::kill(pid_t(process.processId()), signal);
        // Up to 15 s for the program to react. If it does not end, it is killed so that the next
        // loop turn starts clean.
        const bool ended = process.waitForFinished(15000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_TRUE(ended) << "still running after the signal";
        // A handled signal must end the program normally with exit code 0, not by the signal's
        // default action.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
}

TEST_P(StartupProcessDbTest, StartsAndKeepsRunningOnAFreshDatabase)
{
    StartupProcess run;
    Prepare(run);
    if (IsSkipped() || HasFatalFailure())
        return;

    QProcess process;
    run.Start(process);
    ASSERT_TRUE(process.waitForStarted());
    // Ending within 3 seconds counts as a failure. A program still running is killed before the
    // check.
    const bool ended = process.waitForFinished(3000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_FALSE(ended) << "exit code " << process.exitCode() << ": "
                        << process.readAllStandardError().toStdString();
}

QM58_KINDS_AND_SERVER(StartupProcessDbTest);

} // namespace
