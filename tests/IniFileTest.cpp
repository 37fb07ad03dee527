/*
 * Tests IniFile, a reader and writer of INI text, against files made in a temporary folder. Each
 * test writes raw bytes with WriteBytes, loads them, reads or changes values, saves, and compares
 * the bytes on disk through ReadBytes. The checks cover an unchanged save giving back the same
 * bytes, changes and new keys landing in place, keeping the encoding and line endings that were
 * read, a missing file, exact name matching, and loads and saves that fail. Every test calls load
 * before value, setValue or save, and save writes back to the path given to load.
 */
#include "core/GbkText.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// A failed ASSERT here returns only from this helper, not from the calling test, which then goes
// on and fails on its own byte comparison.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Gives an empty array when the file can't be opened, so a missing file never compares equal to
// expected content.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

class IniFileTest : public ::testing::Test
{
protected:
    // Every file sits in m_dir, a new temporary folder for each test, which QTemporaryDir removes
    // with its contents when the fixture is destroyed.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// A hand-edited file: comment before the first section, comments inside sections, blanks
// around names and '=', a line that is neither, blank lines between sections.
const QString kEdited = QStringLiteral(
    "; 由安装程序生成\r\n"
    "[配置]\r\n"
    "数据库路径 = D:\\QM58\\data.mdb  \r\n"
    "; 图片库与主库分开\r\n"
    "图片数据库路径=D:\\QM58\\img.mdb\r\n"
    "\r\n"
    "[ 颜色配置 ]\r\n"
    "表格奇数行颜色=15204082\r\n"
    "not a key line\r\n"
    "\r\n"
    "[其它配置]\r\n"
    "贷款计算器年利率=4.70\r\n");

TEST_F(IniFileTest, ReadsValuesAndKeepsEverythingOnUnchangedSave)
{
    // These GBK bytes are the reference: a save with nothing changed must give them back byte for
    // byte, comments, blank lines, spacing and the stray line included.
    const QByteArray original = ToGbk(kEdited);
    WriteBytes(path("配置.ini"), original);

    IniFile ini;
    ASSERT_TRUE(ini.load(path("配置.ini")));
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Gbk);
    EXPECT_TRUE(ini.usesCrLf());
    EXPECT_EQ(ini.value("配置", "数据库路径"), "D:\\QM58\\data.mdb");
    EXPECT_EQ(ini.value("配置", "图片数据库路径"), "D:\\QM58\\img.mdb");
    EXPECT_EQ(ini.value("颜色配置", "表格奇数行颜色"), "15204082");
    // The header written "[ 颜色配置 ]" is listed without its inner blanks, and "not a key line" adds
    // no key.
    EXPECT_EQ(ini.sections(), QStringList({"配置", "颜色配置", "其它配置"}));
    EXPECT_EQ(ini.keys("配置"), QStringList({"数据库路径", "图片数据库路径"}));
    EXPECT_EQ(ini.keys("颜色配置"), QStringList({"表格奇数行颜色"}));

    ASSERT_TRUE(ini.save()) << ini.errorText().toStdString();
    EXPECT_EQ(ReadBytes(path("配置.ini")), original);
}

TEST_F(IniFileTest, ChangesAndAdditionsLandInPlace)
{
    WriteBytes(path("其它配置.ini"), ToGbk(kEdited));
    IniFile ini;
    ASSERT_TRUE(ini.load(path("其它配置.ini")));
    // Only the value part is rewritten: the blank before '=' stays, while the blank after '=' and
    // the two trailing blanks of the old value go, giving "数据库路径 =E:...".
    ini.setValue("配置", "数据库路径", "E:\\新库\\data.fdb");      // existing key, spacing kept
    // The new key follows the section's last non-blank line, here the line that is neither comment
    // nor key.
    ini.setValue("颜色配置", "表格偶数行颜色", "16777215");          // new key before the blank line
    ini.setValue("其它配置", "贷款计算器年利率", "5.10");
    // The CR LF inside the value turns into one space, and the new section is appended at the very
    // end with no blank line before it.
    ini.setValue("新节", "默认看房费", "50\r\n60");                  // new section, one line
    ASSERT_TRUE(ini.save());

    const QString expected = QStringLiteral(
        "; 由安装程序生成\r\n"
        "[配置]\r\n"
        "数据库路径 =E:\\新库\\data.fdb\r\n"
        "; 图片库与主库分开\r\n"
        "图片数据库路径=D:\\QM58\\img.mdb\r\n"
        "\r\n"
        "[ 颜色配置 ]\r\n"
        "表格奇数行颜色=15204082\r\n"
        "not a key line\r\n"
        "表格偶数行颜色=16777215\r\n"
        "\r\n"
        "[其它配置]\r\n"
        "贷款计算器年利率=5.10\r\n"
        "[新节]\r\n"
        "默认看房费=50 60\r\n");
    // Comparing raw bytes checks the encoding as well; the reload below checks that the values
    // read back as set.
    EXPECT_EQ(ReadBytes(path("其它配置.ini")), ToGbk(expected));

    IniFile again;
    ASSERT_TRUE(again.load(path("其它配置.ini")));
    EXPECT_EQ(again.value("配置", "数据库路径"), "E:\\新库\\data.fdb");
    EXPECT_EQ(again.value("新节", "默认看房费"), "50 60");
}

TEST_F(IniFileTest, SavesInTheEncodingAndLineEndingsItWasReadIn)
{
    struct Case
    {
        const char* name;
        // The captureless lambdas in the table below convert to this plain function pointer.
        QByteArray (*encode)(const QString&);
        QString eol;
        IniFile::Encoding encoding;
    };
    const Case cases[] = {
        {"gbk-crlf", [](const QString& s) { return ToGbk(s); }, "\r\n", IniFile::Encoding::Gbk},
        {"gbk-lf", [](const QString& s) { return ToGbk(s); }, "\n", IniFile::Encoding::Gbk},
        {"utf8-lf", [](const QString& s) { return s.toUtf8(); }, "\n", IniFile::Encoding::Utf8},
        {"utf8-crlf", [](const QString& s) { return s.toUtf8(); }, "\r\n", IniFile::Encoding::Utf8},
        {"utf8-bom",
         [](const QString& s) { return QByteArray("\xEF\xBB\xBF") + s.toUtf8(); },
         "\r\n", IniFile::Encoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both texts use the case's own line ending, so the save must write the new key with that
        // ending too.
        const QString before = "[其它配置]" + c.eol + "背景图路径=旧图.jpg" + c.eol;
        const QString after = "[其它配置]" + c.eol + "背景图路径=新图.jpg" + c.eol +
                              "默认看房费=50" + c.eol;
        const QString file = path(QString::fromLatin1(c.name) + ".ini");
        WriteBytes(file, c.encode(before));

        IniFile ini;
        ASSERT_TRUE(ini.load(file));
        EXPECT_EQ(ini.encoding(), c.encoding);
        EXPECT_EQ(ini.value("其它配置", "背景图路径"), "旧图.jpg");
        ini.setValue("其它配置", "背景图路径", "新图.jpg");
        ini.setValue("其它配置", "默认看房费", "50");
        ASSERT_TRUE(ini.save());
        EXPECT_EQ(ReadBytes(file), c.encode(after));
    }
}

TEST_F(IniFileTest, AsciiFileGainingChineseTextIsWrittenAsGbk)
{
    // Plain ASCII reads the same as GBK or UTF-8; once it holds Chinese text the save is expected
    // in GBK, keeping the LF endings.
    WriteBytes(path("a.ini"), "[x]\nk=1\n");
    IniFile ini;
    ASSERT_TRUE(ini.load(path("a.ini")));
    ini.setValue("x", "k", "真");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(ReadBytes(path("a.ini")), ToGbk("[x]\nk=真\n"));
}

TEST_F(IniFileTest, MissingFileLoadsEmptyAndIsCreatedAsGbkWithCrLf)
{
    IniFile ini;
    // A file that isn't there loads with success, no error and no sections; the first save creates
    // it in GBK with CRLF, keys in the order they were set.
    ASSERT_TRUE(ini.load(path("配置.ini")));
    EXPECT_TRUE(ini.errorText().isEmpty());
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ini.value("配置", "数据库路径"), QString());
    EXPECT_FALSE(ini.contains("配置", "数据库路径"));

    ini.setValue("配置", "数据库路径", "数据\\qm.mdb");
    ini.setValue("配置", "图片数据库路径", "数据\\img.mdb");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(ReadBytes(path("配置.ini")),
              ToGbk("[配置]\r\n数据库路径=数据\\qm.mdb\r\n图片数据库路径=数据\\img.mdb\r\n"));
}

TEST_F(IniFileTest, NamesAreComparedExactly)
{
    WriteBytes(path("n.ini"),
               ToGbk("[其它配置]\r\nKey=upper\r\n背景图路径=a.jpg\r\n"
                     "[其他配置]\r\nkey=lower\r\n[其它配置]\r\n背景图路径=second.jpg\r\n"));
    IniFile ini;
    ASSERT_TRUE(ini.load(path("n.ini")));
    EXPECT_EQ(ini.value("其它配置", "Key"), "upper");
    EXPECT_EQ(ini.value("其它配置", "key"), QString());
    EXPECT_EQ(ini.value("其他配置", "key"), "lower");        // 他 and 它 are different sections
    EXPECT_EQ(ini.value("其他配置", "背景图路径"), QString());
    EXPECT_EQ(ini.value("其它配置", "背景图路径"), "a.jpg"); // the first section of a name counts
    // A trailing blank in the asked section name finds nothing, even though blanks inside the
    // brackets are dropped when reading.
    EXPECT_EQ(ini.value("其它配置 ", "Key"), QString());
}

TEST_F(IniFileTest, UnwritablePathReportsFailure)
{
    // A plain file stands where the folder would be, so the load finds no file and succeeds, but
    // the save cannot create one.
    WriteBytes(path("plain"), "not a folder");
    IniFile ini;
    ASSERT_TRUE(ini.load(path("plain/配置.ini")));
    ini.setValue("配置", "数据库路径", "x.mdb");
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(ini.errorText().isEmpty());
}

TEST_F(IniFileTest, FolderInPlaceOfFileCannotBeLoaded)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    IniFile ini;
    // A folder at the path fails the load with an error text, unlike a missing file.
    EXPECT_FALSE(ini.load(path("folder.ini")));
    EXPECT_FALSE(ini.errorText().isEmpty());
}

// A write that fails half-way (here: the process may write only a few bytes per file, as
// on a full disk) must leave the old file whole and no temporary file behind.
TEST_F(IniFileTest, FailedWriteLeavesOldFileIntact)
{
    const QByteArray original = ToGbk("[配置]\r\n数据库路径=old.mdb\r\n");
    WriteBytes(path("配置.ini"), original);
    IniFile ini;
    ASSERT_TRUE(ini.load(path("配置.ini")));
    // 400 Chinese characters at two bytes each in GBK make about 800 bytes, far past the 64-byte
    // limit set below.
    ini.setValue("配置", "数据库路径", QString(400, u'长'));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it
    // makes the write itself fail instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = ini.save();
    // Limit and handler go back before any check, so failing expectations report normally and
    // later tests write without the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(ini.errorText().isEmpty());
    EXPECT_EQ(ReadBytes(path("配置.ini")), original);
    // Only the original file is listed, so the temporary file the save wrote into was removed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"配置.ini"}));
}

} // namespace
