// The settings, view-count statistics and loan calculator windows, offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "DbTestFixture.h"
#include "GridChecks.h"
#include "admin/AppConfig.h"
#include "admin/ViewLimits.h"
#include "core/GbkText.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "ui/widgets/ColourSwatch.h"
#include "ui/deals/LoanCalculatorWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/admin/SettingsWindow.h"
#include "ui/admin/ViewCountStatsWindow.h"

namespace {

// The one child of `window` of type T with that accessible name.
template <typename T>
T* Named(QWidget* window, const QString& name)
{
    // Scans every child of type T, so a second control with the same name also fails the test.
    // Returns the last match, or null after a failure when none matches.
    T* found = nullptr;
    for (T* w : window->findChildren<T*>())
        if (w->accessibleName() == name) {
            EXPECT_EQ(found, nullptr) << "two controls named " << name.toStdString();
            found = w;
        }
    EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
    return found;
}

void Click(QWidget* window, const QString& name)
{
    // A missing button has already failed inside Named. The click is skipped so the test continues
    // instead of dereferencing null.
    if (QPushButton* b = Named<QPushButton>(window, name))
        b->click();
}

}  // namespace

// ---- 配置设置 -----------------------------------------------------------------------------

class SettingsWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetViewLimit();
        iniPath_ = dir_.filePath(QStringLiteral("其它配置.ini"));
        QFile file(iniPath_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // No fee key and no background key are written. The GridOdd colour is 0, so it falls back
        // to the default.
        file.write(ToGbk(QStringLiteral("[颜色配置]\r\n表格奇数行颜色=0\r\n客户列表求租颜色=255\r\n"
                                        "[其它配置]\r\n信息提示是否查看全部=真\r\n贷款计算器年利率=5.15\r\n")));
    }
    void TearDown() override
    {
        // Clears the injected choosers, so a lambda capturing this test's locals is never called
        // by a later test.
        ColourSwatch::SetChooser({});
        SettingsWindow::SetFileChooser({});
        ResetViewLimit();
        DbTest::TearDown();
    }
    QString iniPath_;
};

TEST_P(SettingsWindowTest, OpensWithTheStoredValuesAndNamedControls)
{
    exec(QStringLiteral("insert into config (pz_ckcs) values (3)"));
    SettingsWindow window(nullptr, iniPath_);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("配置设置"));
    // Each colour key must name exactly one swatch. Named's own expectations do the checking, and
    // the result is unused.
    for (int i = 0; i < kListColourCount; ++i)
        Named<ColourSwatch>(&window, AppConfig::ColourKey(AppConfig::ColourAt(i)));
    EXPECT_EQ(window.Swatch(ListColour::GridOdd)->Colour(), 15204082u);
    EXPECT_EQ(window.Swatch(ListColour::CustomerRenting)->Colour(), 255u);
    EXPECT_TRUE(Named<QCheckBox>(&window, QStringLiteral("信息提示是否查看全部操作员"))->isChecked());
    EXPECT_EQ(Named<QLineEdit>(&window, QStringLiteral("默认年利率"))->text(), QStringLiteral("5.15"));
    EXPECT_EQ(Named<QLineEdit>(&window, QStringLiteral("默认看房费"))->text(), QString());
    EXPECT_EQ(Named<QLineEdit>(&window, QStringLiteral("日查看次数"))->text(), QStringLiteral("3"));
    EXPECT_EQ(Named<QLineEdit>(&window, QStringLiteral("背景图路径"))->text(), QString());
    Named<QPushButton>(&window, QStringLiteral("浏览"));
    Named<QPushButton>(&window, QStringLiteral("确认修改"));
}

TEST_P(SettingsWindowTest, PickAndSave)
{
    SettingsWindow window(nullptr, iniPath_);
    RecordingMessages messages;
    // Stands in for the colour dialog. The title is the key name and the current value is the
    // default 57472, because the file lacks that key. It returns 33023 as the pick.
    ColourSwatch::SetChooser([](QWidget*, const QString& title, quint32 current) -> std::optional<quint32> {
        EXPECT_EQ(title, QStringLiteral("租售业绩出租颜色"));
        EXPECT_EQ(current, 57472u);
        return 33023u;
    });
    window.Swatch(ListColour::DealRent)->click();
    EXPECT_EQ(window.Swatch(ListColour::DealRent)->Colour(), 33023u);

    // Stands in for the file dialog. It checks the image filter and returns a path in the test
    // folder.
    SettingsWindow::SetFileChooser([&](QWidget*, const QString&, const QString& filter) {
        EXPECT_EQ(filter, QStringLiteral("图片文件 (*.jpg *.gif *.png *.bmp);;所有文件 (*)"));
        return dir_.filePath(QStringLiteral("背景.png"));
    });
    Click(&window, QStringLiteral("浏览"));
    EXPECT_EQ(Named<QLineEdit>(&window, QStringLiteral("背景图路径"))->text(), dir_.filePath(QStringLiteral("背景.png")));

    // A limit that is not a whole number is refused and everything typed stays.
    Named<QLineEdit>(&window, QStringLiteral("默认看房费"))->setText(QStringLiteral("60"));
    Named<QLineEdit>(&window, QStringLiteral("日查看次数"))->setText(QStringLiteral("2.5"));
    Click(&window, QStringLiteral("确认修改"));
    // RecordingMessages catches the message box, so exactly one entry means one refusal and no
    // success message after it.
    ASSERT_EQ(messages.Entries().size(), 1);
    EXPECT_EQ(messages.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages.Last().text, QStringLiteral("日查看次数必须是整数！"));
    EXPECT_EQ(Named<QLineEdit>(&window, QStringLiteral("默认看房费"))->text(), QStringLiteral("60"));
    // The file still lacks a fee key, so AppConfig gives its default of 50. The typed 60 was not
    // written.
    EXPECT_EQ(AppConfig::ReadFile(iniPath_).defaultViewingFee(), QStringLiteral("50"));   // nothing written

    Named<QLineEdit>(&window, QStringLiteral("日查看次数"))->setText(QStringLiteral("4"));
    Named<QCheckBox>(&window, QStringLiteral("信息提示是否查看全部操作员"))->setChecked(false);
    Click(&window, QStringLiteral("确认修改"));
    // The second save adds only its success message.
    ASSERT_EQ(messages.Entries().size(), 2);
    EXPECT_EQ(messages.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages.Last().text, QStringLiteral("保存成功！"));

    const AppConfig saved = AppConfig::ReadFile(iniPath_);
    EXPECT_EQ(saved.colour(ListColour::DealRent), 33023u);
    EXPECT_EQ(saved.defaultViewingFee(), QStringLiteral("60"));
    EXPECT_FALSE(saved.RemindersCoverAll());
    EXPECT_EQ(saved.backgroundPath(), dir_.filePath(QStringLiteral("背景.png")));
    EXPECT_EQ(scalar(QStringLiteral("select pz_ckcs from config")), QStringLiteral("4"));
    IniFile ini;
    ASSERT_TRUE(ini.load(iniPath_));
    // The save keeps the file's original GBK encoding.
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Gbk);
}

// A server password that other accounts can read: the window says so and corrects it on request.
TEST_P(SettingsWindowTest, OffersToMakeAReadableServerPasswordPrivate)
{
    // ProgramFolder is shared state. It points at the test folder so the window finds 配置.ini
    // there, and it is restored at the end.
    const QString previous = ProgramFolder::Path();
    ProgramFolder::Set(dir_.path());
    const QString config = dir_.filePath(QStringLiteral("配置.ini"));
    IniFile ini;
    // 配置.ini does not exist yet, so the load result is ignored. The values are set on the empty
    // IniFile and saved to that path.
    ini.load(config);
    ini.setValue(QStringLiteral("配置"), QStringLiteral("数据库路径"), QStringLiteral("server:/srv/房产中介.fdb"));
    ini.setValue(QStringLiteral("配置"), QStringLiteral("服务器口令"), QStringLiteral("secret"));
    ASSERT_TRUE(ini.save());
    // Group and others can read the file, which holds the server password.
    ASSERT_TRUE(QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        SettingsWindow window(nullptr, iniPath_);
        // The row is offered only while the file is readable by others, as the second window at
        // the end shows.
        ASSERT_NE(window.PrivacyRow(), nullptr);
        RecordingMessages messages;
        Click(&window, QStringLiteral("改为仅本人可读"));
        // After the click neither group nor others can read the file.
        EXPECT_EQ(QFile::permissions(config) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        EXPECT_TRUE(window.PrivacyRow()->isHidden());
        ASSERT_EQ(messages.Entries().size(), 1);
        EXPECT_EQ(messages.Last().text, QStringLiteral("配置.ini 已改为仅本人可读。"));
    }
    SettingsWindow again(nullptr, iniPath_);
    // A new window finds the file private and builds no row.
    EXPECT_EQ(again.PrivacyRow(), nullptr);
    ProgramFolder::Set(previous);
}

QM58_BOTH_KINDS(SettingsWindowTest);

// ---- 查看次数统计 --------------------------------------------------------------------------

class ViewCountStatsWindowTest : public DbTest {};

TEST_P(ViewCountStatsWindowTest, LandlordsFirstThenCustomersAndRefresh)
{
    // Two landlord rows on different days and one customer row. The window must show the landlord
    // table first.
    exec(QStringLiteral("insert into ckfdtj (ck_czy, ck_data, ck_cs) values ('1001', '2024-03-01', 2)"));
    exec(QStringLiteral("insert into ckfdtj (ck_czy, ck_data, ck_cs) values ('1002', '2024-03-05', 7)"));
    exec(QStringLiteral("insert into ckkhtj (ck_czy, ck_data, ck_cs) values ('1003', '2024-02-01', 1)"));

    ViewCountStatsWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("查看次数统计"));
    RecordGrid* grid = window.Grid();
    // Column 0 is hidden. The visible columns 1 to 3 are operator, count and date, in the order of
    // the query.
    EXPECT_EQ(grid->Model()->Cols(), 4);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->columnWidth(1), 120);
    EXPECT_EQ(grid->columnWidth(2), 120);
    EXPECT_EQ(grid->columnWidth(3), 115);
    EXPECT_EQ(grid->Model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("日期"));

    // The query text is compared exactly, including the double space before order by.
    EXPECT_EQ(grid->Records().Source(), QStringLiteral("Select ck_czy,ck_cs,ck_data from ckfdtj  order by ck_data DESC"));
    ASSERT_EQ(grid->RecordCount(), 2);
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("1002"));   // newest day first
    EXPECT_EQ(grid->CellText(1, 2), QStringLiteral("7"));
    EXPECT_EQ(grid->CellText(1, 3), QStringLiteral("2024-03-05"));
    EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("1001"));
    // The window is shown so the cells are laid out before checking that their text fits whole.
    window.show();
    for (int c = 1; c <= 3; ++c)
        ExpectShownWhole(*grid, 1, c);

    Click(&window, QStringLiteral("客户统计"));
    EXPECT_EQ(grid->Records().Source(), QStringLiteral("Select ck_czy,ck_cs,ck_data from ckkhtj  order by ck_data DESC"));
    ASSERT_EQ(grid->RecordCount(), 1);
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("1003"));

    // 刷新 repeats the customer statistics with the rows added since.
    exec(QStringLiteral("insert into ckkhtj (ck_czy, ck_data, ck_cs) values ('1004', '2024-04-01', 3)"));
    // 刷新 queries the customer table shown at that moment again. The new 2024-04-01 row sorts
    // first.
    Click(&window, QStringLiteral("刷新"));
    ASSERT_EQ(grid->RecordCount(), 2);
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("1004"));

    Click(&window, QStringLiteral("房东统计"));
    EXPECT_EQ(grid->RecordCount(), 2);
    // Shown() reports which table the grid holds after switching back.
    EXPECT_EQ(window.Shown(), ContactKind::Landlord);
}

QM58_BOTH_KINDS(ViewCountStatsWindowTest);

// ---- 贷款计算器 -----------------------------------------------------------------------------

class LoanCalculatorWindowTest : public ::testing::Test {
protected:
    // SetSettings changes the settings the windows read, so each test puts back a default
    // AppConfig.
    void TearDown() override { SetSettings(AppConfig()); }
};

TEST_F(LoanCalculatorWindowTest, CalculateShowsPeriodsAndTotalsRow)
{
    IniFile ini;
    // The IniFile exists only in memory and is read through AppConfig::Read, with no file
    // involved.
    ini.setValue(QStringLiteral("其它配置"), QStringLiteral("贷款计算器年利率"), QStringLiteral("4.70"));
    SetSettings(AppConfig::Read(ini));
    LoanCalculatorWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("贷款计算器"));
    auto* rate = Named<QLineEdit>(&window, QStringLiteral("贷款年利率"));
    auto* monthly = Named<QLabel>(&window, QStringLiteral("贷款月利率"));
    auto* term = Named<QComboBox>(&window, QStringLiteral("年数"));
    EXPECT_EQ(rate->text(), QStringLiteral("4.70"));
    // 4.70 / 12 = 0.391666…, shown to five places as 0.39167.
    EXPECT_EQ(monthly->text(), QStringLiteral("0.39167"));
    // There are 22 terms. Index 0 is one year, or 12 periods, and index 21 is 30 years, or 360
    // periods.
    EXPECT_EQ(term->count(), 22);
    EXPECT_EQ(term->currentText(), QStringLiteral("20年（240期）"));
    EXPECT_TRUE(Named<QRadioButton>(&window, QStringLiteral("等额本息"))->isChecked());
    EXPECT_TRUE(Named<QLabel>(&window, QStringLiteral("还款方式说明"))->text().startsWith(QStringLiteral("等额本息还款方式")));

    Named<QLineEdit>(&window, QStringLiteral("贷款总额"))->setText(QStringLiteral("100"));
    Click(&window, QStringLiteral("计算"));
    RecordGridModel* grid = window.Grid()->Model();
    // 242 rows are one row before the data, the 240 periods and the totals row.
    ASSERT_EQ(grid->Rows(), 242);
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("1期"));
    EXPECT_EQ(grid->CellText(240, 1), QStringLiteral("240期"));
    // A total of 100 gives 6434.96 a period. That is the equal payment on 1,000,000 at 0.39167% a
    // month over 240 periods.
    EXPECT_EQ(grid->CellText(240, 2), QStringLiteral("6434.96元"));
    EXPECT_EQ(grid->CellText(241, 1), QStringLiteral("合计："));
    // 6434.96 × 240 = 1544390.4. The totals cell carries no 元 suffix.
    EXPECT_EQ(grid->CellText(241, 2), QStringLiteral("1544390.4"));
    EXPECT_EQ(grid->CellColour(241, 1), 57472u);
    EXPECT_TRUE(grid->CellBold(241, 2));
    EXPECT_EQ(grid->CellColour(241, 2), 16777215u);
    // Only the totals row is frozen, which keeps it on screen while the periods scroll.
    EXPECT_TRUE(grid->IsFrozenRow(241));
    EXPECT_FALSE(grid->IsFrozenRow(240));
    // The totals row is on the screen under the 240 periods, wherever they are scrolled.
    window.show();
    ExpectTotalsRowOnScreen(*window.Grid(), 241, 57472);
    for (int c = 1; c <= 2; ++c) {
        ExpectShownWhole(*window.Grid(), 240, c);
        ExpectShownWhole(*window.Grid(), 241, c);
    }

    // One year by equal principal: periods 1 to 12, totals row 13.
    Named<QRadioButton>(&window, QStringLiteral("等额本金"))->setChecked(true);
    EXPECT_TRUE(Named<QLabel>(&window, QStringLiteral("还款方式说明"))->text().startsWith(QStringLiteral("等额本金还款方式")));
    term->setCurrentIndex(0);
    Click(&window, QStringLiteral("计算"));
    // 14 rows are one row before the data, 12 periods and the totals row.
    ASSERT_EQ(grid->Rows(), 14);
    EXPECT_EQ(grid->CellText(12, 1), QStringLiteral("12期"));
    EXPECT_EQ(grid->CellText(13, 1), QStringLiteral("合计："));
    ExpectTotalsRowOnScreen(*window.Grid(), 13, 57472);
    // Calculating again over as many periods keeps the totals row, not the first period, below.
    Click(&window, QStringLiteral("计算"));
    ExpectTotalsRowOnScreen(*window.Grid(), 13, 57472);

    rate->setText(QStringLiteral("利率"));
    // A rate that is not a number shows a monthly rate of 0.00000 instead of an error.
    EXPECT_EQ(monthly->text(), QStringLiteral("0.00000"));
}

TEST_F(LoanCalculatorWindowTest, ResetKeepsMethodAndTerm)
{
    IniFile ini;
    ini.setValue(QStringLiteral("其它配置"), QStringLiteral("贷款计算器年利率"), QStringLiteral("6.00"));
    SetSettings(AppConfig::Read(ini));
    LoanCalculatorWindow window;
    auto* rate = Named<QLineEdit>(&window, QStringLiteral("贷款年利率"));
    EXPECT_EQ(rate->text(), QStringLiteral("6.00"));   // the configured default
    // 6.00 / 12 = 0.50000.
    EXPECT_EQ(Named<QLabel>(&window, QStringLiteral("贷款月利率"))->text(), QStringLiteral("0.50000"));
    auto* amount = Named<QLineEdit>(&window, QStringLiteral("贷款总额"));
    auto* term = Named<QComboBox>(&window, QStringLiteral("年数"));
    amount->setText(QStringLiteral("50"));
    term->setCurrentIndex(21);
    Named<QRadioButton>(&window, QStringLiteral("等额本金"))->setChecked(true);
    Click(&window, QStringLiteral("计算"));
    // 362 rows are one row before the data, 360 periods and the totals row.
    EXPECT_EQ(window.Grid()->Model()->Rows(), 362);

    Click(&window, QStringLiteral("重置"));
    EXPECT_EQ(rate->text(), QStringLiteral("4.70"));   // the fixed text, not the setting
    EXPECT_EQ(Named<QLabel>(&window, QStringLiteral("贷款月利率"))->text(), QStringLiteral("0.39167"));
    EXPECT_EQ(amount->text(), QString());
    // Reset empties the grid down to the single row that sits before the data rows.
    EXPECT_EQ(window.Grid()->Model()->Rows(), 1);
    EXPECT_EQ(term->currentText(), QStringLiteral("30年（360期）"));
    EXPECT_EQ(window.Method(), RepaymentMethod::EqualPrincipal);

    // An empty amount gives payments of 0.00元 and a total of 0.
    Click(&window, QStringLiteral("计算"));
    EXPECT_EQ(window.Grid()->Model()->CellText(1, 2), QStringLiteral("0.00元"));
    // Row 361 is the totals row after 360 periods. Its total is 0, with no 元 suffix.
    EXPECT_EQ(window.Grid()->Model()->CellText(361, 2), QStringLiteral("0"));
}
