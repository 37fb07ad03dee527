// Runs the program itself on prepared program folders and checks how start-up ends.
#include "DbTestFixture.h"

#include "core/GbkText.h"
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RunResult
{
    bool finished = false;
    int exitCode = -1;
    QString stdErr;
};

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

    void WriteConfig(const QString& databasePath)
    {
        QFile file(folder.filePath("配置.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToGbk("[配置]\r\n数据库路径=" + databasePath + "\r\n图片数据库路径=\r\n"));
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QM58_NONINTERACTIVE", "1");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        return env;
    }

    void Start(QProcess& process) const
    {
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(QM58_BINARY), {"--dir", folder.path()});
    }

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

struct FailureCase
{
    const char* name;
    const char* configuredPath;   // nullptr: no 配置.ini at all
    const char* fileContent;      // written at the configured path when not nullptr
    const char* reason;           // part of the reason shown under the message
};

TEST(StartupProcessTest, UnreachableDatabaseEndsWithTheMessageAndItsReason)
{
    const FailureCase cases[] = {
        {"missing file", "missing.mdb", nullptr, "missing.mdb"},
        {"unknown kind", "agency.txt", "", "无法识别的数据库类型"},
        {"not an SQLite file", "access.mdb", "Standard Jet DB\x01\x02 not sqlite", "access.mdb"},
        {"no ini file", nullptr, nullptr, "数据库路径"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartupProcess run;
        if (c.configuredPath) {
            run.WriteConfig(QString::fromUtf8(c.configuredPath));
            if (c.fileContent) {
                QFile file(run.folder.filePath(QString::fromUtf8(c.configuredPath)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(c.fileContent);
            }
        }
        const RunResult result = run.Run();
        ASSERT_TRUE(result.finished) << "the program waited instead of ending";
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.stdErr.contains("[信息：] 无法连接服务器\n请检查网络\n\n"))
            << result.stdErr.toStdString();
        EXPECT_TRUE(result.stdErr.contains(QString::fromUtf8(c.reason))) << result.stdErr.toStdString();
    }
}

TEST(StartupProcessTest, SecondCopyEndsSilently)
{
    StartupProcess run;
    run.WriteConfig("missing.mdb");
    SingleInstance first(run.runtime.path());
    ASSERT_TRUE(first.TryAcquire());

    const RunResult result = run.Run();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.stdErr.contains("无法连接服务器")) << "ended before reading anything";
}

class StartupProcessDbTest : public ::testing::TestWithParam<DbKind>
{
};

TEST_P(StartupProcessDbTest, StartsAndKeepsRunningOnAFreshDatabase)
{
    StartupProcess run;
    const QString ext = GetParam() == DbKind::Mdb ? "mdb" : "fdb";
    QString error;
    ASSERT_TRUE(MakeTestDatabase(GetParam(), false, run.folder.filePath("房产中介." + ext), &error))
        << error.toStdString();
    ASSERT_TRUE(MakeTestDatabase(GetParam(), true, run.folder.filePath("图片." + ext), &error))
        << error.toStdString();
    QFile ini(run.folder.filePath("配置.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(ToGbk("[配置]\r\n数据库路径=房产中介." + ext + "\r\n图片数据库路径=图片." + ext + "\r\n"));
    ini.close();

    QProcess process;
    run.Start(process);
    ASSERT_TRUE(process.waitForStarted());
    const bool ended = process.waitForFinished(3000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_FALSE(ended) << "exit code " << process.exitCode() << ": "
                        << process.readAllStandardError().toStdString();
}

QM58_BOTH_KINDS(StartupProcessDbTest);

} // namespace
