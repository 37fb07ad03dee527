/*
 * Tests the start-up settings. ProgramFolder picks the program folder from --dir or else the
 * executable's folder, and resolves relative paths against it. StartupConfig reads the database
 * paths and server credentials from the GBK-encoded ini files in that folder. Missing files or
 * keys fall back to empty paths and default credentials.
 */
#include "core/GbkText.h"
#include "core/ProgramFolder.h"
#include "db/StartupConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the text as GBK bytes, the encoding StartupConfig reads the ini files in.
void WriteGbk(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToGbk(text));
}

// One command line and the folder FromArguments should return for it, with /opt/qm58 passed as the
// executable's folder.
struct FolderCase
{
    QStringList arguments;
    const char* expected;
};

TEST(ProgramFolderTest, DirOptionOverridesTheExecutablesFolder)
{
    // Read before the cases so that the relative --dir case can be compared with the current
    // folder made absolute.
    const QString cwd = QDir::currentPath();
    // Both the --dir value and --dir=value forms count, and other options such as -platform are
    // skipped. The result is cleaned: a trailing slash goes, and a/../b becomes b.
    const FolderCase cases[] = {
        {{"qm58"}, "/opt/qm58"},
        {{"qm58", "--dir", "/srv/agency"}, "/srv/agency"},
        {{"qm58", "--dir=/srv/agency/"}, "/srv/agency"},
        {{"qm58", "-platform", "offscreen", "--dir", "/srv/a/../b"}, "/srv/b"},
        // a trailing --dir without a value is ignored
        {{"qm58", "--dir"}, "/opt/qm58"},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(ProgramFolder::FromArguments(c.arguments, "/opt/qm58"), QString::fromUtf8(c.expected))
            << c.arguments.join(' ').toStdString();
    EXPECT_EQ(ProgramFolder::FromArguments({"qm58", "--dir", "demo"}, "/opt/qm58"),
              QDir::cleanPath(cwd + "/demo"));
}

TEST(ProgramFolderTest, ResolvesRelativePathsAgainstTheFolder)
{
    const QString folder = "/srv/agency";
    EXPECT_EQ(ProgramFolder::Resolve("data/main.mdb", folder), "/srv/agency/data/main.mdb");
    // Backslashes become slashes before joining, so desktop-style relative paths resolve too.
    EXPECT_EQ(ProgramFolder::Resolve("data\\main.mdb", folder), "/srv/agency/data/main.mdb");
    EXPECT_EQ(ProgramFolder::Resolve("/var/db/main.fdb", folder), "/var/db/main.fdb");
    EXPECT_EQ(ProgramFolder::Resolve("", folder), "");
    // a database server's file is not a path in this folder
    EXPECT_EQ(ProgramFolder::Resolve("dbhost:/var/db/main.fdb", folder), "dbhost:/var/db/main.fdb");
    EXPECT_EQ(ProgramFolder::Resolve("dbhost/3050:/var/db/main.fdb", folder), "dbhost/3050:/var/db/main.fdb");
}

TEST(StartupConfigTest, ReadsPathsAndCredentialsFromBothFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Relative values are resolved against the folder and absolute ones are kept. The background
    // path comes from a section of the second file; the other sections there are ignored.
    WriteGbk(dir.filePath("配置.ini"),
             "[配置]\r\n数据库路径=data/房产.mdb\r\n图片数据库路径=/var/pictures/img.mdb\r\n"
             "服务器用户=AGENT\r\n服务器口令=s3cret\r\n");
    WriteGbk(dir.filePath("其它配置.ini"), "[颜色配置]\r\n颜色1=255\r\n[其它配置]\r\n背景图路径=pictures/bg.jpg\r\n");

    const StartupConfig config = StartupConfig::Read(dir.path());
    EXPECT_EQ(config.databasePath, dir.filePath("data/房产.mdb"));
    EXPECT_EQ(config.picturePath, "/var/pictures/img.mdb");
    EXPECT_EQ(config.backgroundPath, dir.filePath("pictures/bg.jpg"));
    EXPECT_EQ(config.credentials.user, "AGENT");
    EXPECT_EQ(config.credentials.password, "s3cret");
}

TEST(StartupConfigTest, MissingFilesAndKeysGiveEmptyPathsAndDefaultCredentials)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StartupConfig config = StartupConfig::Read(dir.path());
    EXPECT_TRUE(config.databasePath.isEmpty());
    EXPECT_TRUE(config.picturePath.isEmpty());
    EXPECT_TRUE(config.backgroundPath.isEmpty());
    EXPECT_EQ(config.credentials.user, "SYSDBA");
    EXPECT_EQ(config.credentials.password, "gondolier");

    // An empty password value counts as missing, so the default password stays.
    WriteGbk(dir.filePath("配置.ini"), "[配置]\r\n数据库路径=main.fdb\r\n服务器口令=\r\n");
    config = StartupConfig::Read(dir.path());
    EXPECT_EQ(config.databasePath, dir.filePath("main.fdb"));
    EXPECT_EQ(config.credentials.password, "gondolier");
}

} // namespace
