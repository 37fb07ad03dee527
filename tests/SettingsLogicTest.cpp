// What the settings window loads and what "确认修改" writes to "其它配置.ini" and config.
#include "admin/SettingsLogic.h"

#include <QFile>

#include "BlockedWrites.h"
#include "DbTestFixture.h"
#include "admin/ViewLimits.h"
#include "core/GbkText.h"
#include "core/IniFile.h"

namespace {

// Reads the file as raw bytes so the tests can compare its encoding exactly. A file that cannot be
// opened gives an empty array, which then shows up as a mismatch instead of stopping the test.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes unchanged, so the test decides which encoding is on disk. The fatal assertion
// returns only from this void helper, so the calling test goes on even when the open fails.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A hand-edited file with comment lines, a colour of 0, an empty rate and an empty background. The
// key for the deal-rent colour is missing from it. The save tests check that the comments and the
// key order survive around the changed values.
const QString kHandEdited = QStringLiteral(
    "; 其它配置 由管理员维护\r\n"
    "[颜色配置]\r\n"
    "表格奇数行颜色=0\r\n"
    "房源列表出售颜色=255\r\n"
    "[其它配置]\r\n"
    "信息提示是否查看全部=1\r\n"
    "贷款计算器年利率=\r\n"
    "默认看房费=30\r\n"
    "; 留空则不显示背景\r\n"
    "背景图路径=\r\n");

}  // namespace

// Resets the view limit before and after each test. ViewLimit() keeps its value until
// ResetViewLimit() is called, so without the reset one test's limit would leak into the next.
class SettingsLogicTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetViewLimit();
        // Only some tests create this file. The failed-writes test loads the form without ever
        // writing it.
        iniPath_ = dir_.filePath(QStringLiteral("其它配置.ini"));
    }
    void TearDown() override
    {
        ResetViewLimit();
        DbTest::TearDown();
    }
    QString iniPath_;
};

TEST_P(SettingsLogicTest, LoadShowsTheFileAndTheStoredLimit)
{
    WriteBytes(iniPath_, ToGbk(kHandEdited));
    // The limit comes from the config table, not from the ini file.
    exec(QStringLiteral("insert into config (pz_ckcs) values (6)"));
    const SettingsForm form = SettingsLogic::Load(iniPath_);
    EXPECT_EQ(form.colours[int(ListColour::GridOdd)], 15204082u);       // 0 means the default
    EXPECT_EQ(form.colours[int(ListColour::ListingSale)], 255u);
    EXPECT_EQ(form.colours[int(ListColour::DealRent)], 57472u);         // missing: the default
    EXPECT_TRUE(form.remindersCoverAll);                                // "1" covers all operators
    EXPECT_EQ(form.loanYearlyRate, QString());                          // texts as stored
    EXPECT_EQ(form.viewingFee, QStringLiteral("30"));
    EXPECT_EQ(form.backgroundPath, QString());
    // The stored integer 6 comes back as the text "6".
    EXPECT_EQ(form.viewLimit, QStringLiteral("6"));
}

TEST_P(SettingsLogicTest, SaveWritesFileInItsEncodingAndTheLimitRow)
{
    // Each encoding starts with an empty config table and a freshly written file. That way both
    // passes prove that the first save inserts the row.
    const struct { const char* name; bool gbk; } encodings[] = {{"GBK", true}, {"UTF-8", false}};
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        exec(QStringLiteral("delete from config"));
        WriteBytes(iniPath_, e.gbk ? ToGbk(kHandEdited) : kHandEdited.toUtf8());
        // The limit in use is taken before saving, so the end of the pass can show that saving did
        // not change it.
        const int keptLimit = ViewLimit();   // the limit of this run

        SettingsForm form = SettingsLogic::Load(iniPath_);
        form.colours[int(ListColour::GridOdd)] = 65280;
        form.remindersCoverAll = false;
        form.loanYearlyRate = QStringLiteral("5.15");
        form.viewingFee = QStringLiteral("80");
        form.backgroundPath = QStringLiteral("图片/背景.jpg");
        // Spaces around the number are accepted, and " 7 " is stored as 7.
        form.viewLimit = QStringLiteral(" 7 ");
        SettingsOutcome outcome = SettingsLogic::Save(form, iniPath_);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.title, QStringLiteral("信息："));
        EXPECT_EQ(outcome.text, QStringLiteral("保存成功！"));

        const QByteArray bytes = ReadBytes(iniPath_);
        const QString text = e.gbk ? FromGbk(bytes) : QString::fromUtf8(bytes);
        // The bytes are decoded with the file's encoding and then encoded again. If the result is
        // equal, the whole file is still in that one encoding and was not turned into the other or
        // a mix.
        EXPECT_EQ(bytes, e.gbk ? ToGbk(text) : text.toUtf8());
        // The comment line and the section order are kept, and only the value becomes 65280.
        EXPECT_TRUE(text.startsWith(QStringLiteral("; 其它配置 由管理员维护\r\n[颜色配置]\r\n表格奇数行颜色=65280\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n; 留空则不显示背景\r\n背景图路径=图片/背景.jpg\r\n")));
        // The key missing from the hand-edited file is written out with its default of 57472.
        EXPECT_TRUE(text.contains(QStringLiteral("租售业绩出租颜色=57472\r\n")));
        // The unchecked box is written as 假, even though the file held 1.
        EXPECT_TRUE(text.contains(QStringLiteral("信息提示是否查看全部=假\r\n")));
        IniFile reread;
        ASSERT_TRUE(reread.load(iniPath_));
        EXPECT_EQ(reread.encoding(), e.gbk ? IniFile::Encoding::Gbk : IniFile::Encoding::Utf8);

        // Reading the file back through AppConfig shows what the program itself will see.
        const AppConfig next = AppConfig::ReadFile(iniPath_);
        EXPECT_EQ(next.oddRowColour(), 65280u);
        EXPECT_FALSE(next.RemindersCoverAll());
        EXPECT_EQ(next.loanYearlyRate(), QStringLiteral("5.15"));
        EXPECT_EQ(next.defaultViewingFee(), QStringLiteral("80"));

        EXPECT_EQ(scalar(QStringLiteral("select pz_ckcs from config")), QStringLiteral("7"));
        // A second save changes the row instead of adding one.
        form.viewLimit = QStringLiteral("9");
        outcome = SettingsLogic::Save(form, iniPath_);
        EXPECT_TRUE(outcome.ok) << outcome.text.toStdString();
        EXPECT_EQ(countRows(QStringLiteral("config")), 1);
        EXPECT_EQ(scalar(QStringLiteral("select pz_ckcs from config")), QStringLiteral("9"));
        EXPECT_EQ(SettingsLogic::Load(iniPath_).viewLimit, QStringLiteral("9"));
        // The limit in use changes only at the next start.
        EXPECT_EQ(ViewLimit(), keptLimit);
        // After the reset the saved 9 is the limit in use.
        ResetViewLimit();
        EXPECT_EQ(ViewLimit(), 9);
        ResetViewLimit();
    }
}

TEST_P(SettingsLogicTest, ALimitThatIsNotAWholeNumberIsRefusedAndNothingIsWritten)
{
    WriteBytes(iniPath_, ToGbk(kHandEdited));
    exec(QStringLiteral("insert into config (pz_ckcs) values (4)"));
    const QByteArray before = ReadBytes(iniPath_);
    // Each of these is refused: a fraction, a Chinese numeral, an empty or blank text, a negative,
    // an exponent, a trailing unit, and 99999999999, which is above 2147483647.
    for (const char* limit : {"3.5", "三", "", " ", "-1", "1e3", "99999999999", "5次"}) {
        SCOPED_TRACE(limit);
        SettingsForm form = SettingsLogic::Load(iniPath_);
        // The fee is also changed, so the unchanged bytes prove that nothing was written, not
        // merely that the limit was left alone.
        form.viewingFee = QStringLiteral("99");
        form.viewLimit = QString::fromUtf8(limit);
        const SettingsOutcome outcome = SettingsLogic::Save(form, iniPath_);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.title, QStringLiteral("提示"));
        EXPECT_EQ(outcome.text, QStringLiteral("日查看次数必须是整数！"));
        EXPECT_EQ(scalar(QStringLiteral("select pz_ckcs from config")), QStringLiteral("4"));
        EXPECT_EQ(ReadBytes(iniPath_), before);
    }
    // CheckViewLimit returns empty text for an accepted value. Zero is accepted, and 2147483647 is
    // the largest accepted value.
    for (const char* limit : {"0", "12", "2147483647"})
        EXPECT_TRUE(SettingsLogic::CheckViewLimit(QString::fromUtf8(limit)).isEmpty()) << limit;
}

TEST_P(SettingsLogicTest, FailedWritesAreReportedNotFollowedBySuccess)
{
    exec(QStringLiteral("insert into config (pz_ckcs) values (4)"));
    // No ini file has been written. The form still loads, with a limit of 4 taken from config.
    SettingsForm form = SettingsLogic::Load(iniPath_);
    form.viewLimit = QStringLiteral("8");

    // The file cannot be written: the limit is left as it was too.
    const SettingsOutcome noFolder = SettingsLogic::Save(form, dir_.filePath(QStringLiteral("没有的目录/其它配置.ini")));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.title, QStringLiteral("提示"));
    EXPECT_TRUE(noFolder.text.startsWith(QStringLiteral("保存失败："))) << noFolder.text.toStdString();
    // The text after the prefix must not be empty, so a reason is always shown.
    EXPECT_GT(noFolder.text.size(), QStringLiteral("保存失败：").size());
    EXPECT_EQ(scalar(QStringLiteral("select pz_ckcs from config")), QStringLiteral("4"));

    // The database refuses the limit: the engine's text is shown.
    BlockWrites(conn(), kind(), QStringLiteral("config"));
    // The file at iniPath_ can be written, so this failure comes from the blocked config table
    // alone.
    const SettingsOutcome refused = SettingsLogic::Save(form, iniPath_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.title, QStringLiteral("提示"));
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("保存失败：")));
    EXPECT_TRUE(refused.text.contains(QStringLiteral("write refused"))) << refused.text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select pz_ckcs from config")), QStringLiteral("4"));
}

// Runs every test above on both database kinds.
QM58_BOTH_KINDS(SettingsLogicTest);
