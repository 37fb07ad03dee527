// The customer windows offscreen, on both kinds: what the operator types, sees and is told.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DbTestFixture.h"
#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "grid/ExportList.h"
#include "records/customers/SelectedCustomer.h"
#include "ui/customers/CustomerEditWindow.h"
#include "ui/customers/CustomerEntryWindow.h"
#include "ui/customers/CustomerForm.h"
#include "ui/customers/CustomerListWindow.h"
#include "ui/customers/CustomerViewWindow.h"
#include "ui/customers/CustomerWindows.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/SearchStrip.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

// Packs a colour with red in the low byte, green in the next and blue in the third, so it compares
// directly with the numbers the grid model and SelfNumberBox give; for example red 1, green 2,
// blue 3 gives 1 + 2·256 + 3·65536 = 197121.
quint32 windowsColour(const QColor& c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

// Reads the Base role from the palette group that matches the box's enabled state, so a disabled
// box is judged by the Disabled colours it is drawn with, not the Active ones.
quint32 baseColour(const QWidget* box)
{
    return windowsColour(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
}

// Finds the line edit by its label through the form; ASSERT_NE in a void helper returns only from
// the helper, so a missing box is a fatal failure that the calling test must notice itself.
void Type(CustomerForm* form, const QString& name, const QString& text)
{
    QLineEdit* box = form->Box(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setText(text);
}

// Uses EXPECT rather than ASSERT because ASSERT cannot return a value; a missing box yields an
// empty string, so the caller's comparison still runs and fails visibly.
QString Text(CustomerForm* form, const QString& name)
{
    QLineEdit* box = form->Box(name);
    EXPECT_NE(box, nullptr) << name.toStdString();
    return box ? box->text() : QString();
}

}  // namespace

// Each test gets a fresh database from WindowTest, seeded lookup lists and a RecordingMessages
// that catches every message box for inspection.
class CustomerWindowsTest : public WindowTest {
protected:
    // Stops before seeding when the base skipped or failed, then clears the shared selected
    // customer so no earlier test's choice leaks in; the three layouts and two uses seeded here
    // are exactly the combo counts the entry test checks.
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetSelectedCustomer({});
        for (const char* v : {"一室一厅", "两室一厅", "三室两厅"})
            exec(QStringLiteral("INSERT INTO h_hxjg (lx_name) VALUES ('%1')").arg(QString::fromUtf8(v)));
        for (const char* v : {"住宅", "商铺"})
            exec(QStringLiteral("INSERT INTO h_gwyt (lx_name) VALUES ('%1')").arg(QString::fromUtf8(v)));
    }
    // Removes any match opener a test installed before the base tears down, since the list test
    // installs a lambda that captures a local of its own.
    void TearDown() override
    {
        SetCustomerMatchOpener(nullptr);
        WindowTest::TearDown();
    }
    // Inserts a customer with fixed ranges (floors 2 to 6, area 60 to 90, price 2000 to 3000),
    // both totals set to totals, 女, 两室一厅, 住宅, progress 未 and remarks 旧; later checks such as "2-6"
    // in the list or 租金上限 3000 in the view come from these values.
    void customer(const QString& id, const QString& name, const QString& telephone, const QString& purpose,
                  const QString& totals = QStringLiteral("0"))
    {
        exec(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_xldh,kh_md,kh_wcjd,kh_xb,kh_hxyq,kh_zgyt,kh_lc,kh_zlc,"
                            "kh_mj,kh_zmj,kh_dj,kh_zdj,kh_zj,kh_zzj,kh_xxbz) VALUES ('%1','%2','%3','%4','未','女',"
                            "'两室一厅','住宅','2','6','60','90','2000','3000','%5','%5','旧')")
                 .arg(id, name, telephone, purpose, totals));
    }
    // The id is quoted through SqlQuoted but the column is pasted in as it is, so callers pass
    // fixed column names only.
    QString stored(const QString& id, const QString& column)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM khxx WHERE kh_id=") + SqlQuoted(id));
    }

    // Catches every message box the windows raise instead of showing it; tests read Last(),
    // Entries() and Texts() and empty it with Clear().
    RecordingMessages messages_;
};

TEST_P(CustomerWindowsTest, EntryWindowSwitchesPurposeChecksAddsAndResets)
{
    CustomerEntryWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("新增客户"));
    EXPECT_EQ(w.accessibleName(), QStringLiteral("新增客户"));
    CustomerForm* f = w.Form();
    // Both combos are filled from the lookups seeded in SetUp, with nothing chosen, which reads as
    // index -1.
    EXPECT_EQ(f->LayoutBox()->count(), 3);
    EXPECT_EQ(f->LayoutBox()->currentIndex(), -1);
    EXPECT_EQ(f->UseBox()->count(), 2);
    EXPECT_EQ(f->UseBox()->currentIndex(), -1);
    EXPECT_TRUE(f->Choice(QStringLiteral("求购"))->isChecked());
    EXPECT_TRUE(f->Choice(QStringLiteral("先生"))->isChecked());
    EXPECT_EQ(f->PriceLabel()->text(), QStringLiteral("单价"));
    // The number edit stays disabled and shaded until self-numbering is turned on.
    QLineEdit* number = w.NumberBox()->NumberEdit();
    EXPECT_FALSE(number->isEnabled());
    EXPECT_EQ(baseColour(number), SelfNumberBox::kShade);

    // 求租 relabels the price and empties and shades the totals; 求购 gives them back.
    Type(f, QStringLiteral("总价下限"), QStringLiteral("100"));
    Type(f, QStringLiteral("总价上限"), QStringLiteral("200"));
    // 求租 renames the price boxes as well as the label: after it, lookups by 单价 names give null and
    // the 租金 names work.
    f->Choice(QStringLiteral("求租"))->click();
    EXPECT_EQ(f->PriceLabel()->text(), QStringLiteral("租金"));
    EXPECT_NE(f->Box(QStringLiteral("租金下限")), nullptr);
    EXPECT_EQ(f->Box(QStringLiteral("单价下限")), nullptr);
    for (const char* name : {"总价下限", "总价上限"}) {
        QLineEdit* total = f->Box(QString::fromUtf8(name));
        EXPECT_TRUE(total->text().isEmpty()) << name;
        EXPECT_FALSE(total->isEnabled()) << name;
        EXPECT_EQ(baseColour(total), SelfNumberBox::kShade) << name;
    }
    f->Choice(QStringLiteral("求购"))->click();
    EXPECT_EQ(f->PriceLabel()->text(), QStringLiteral("单价"));
    EXPECT_TRUE(f->Box(QStringLiteral("总价下限"))->isEnabled());
    EXPECT_EQ(baseColour(f->Box(QStringLiteral("总价下限"))), SelfNumberBox::kWhite);

    // The checks in order, each stopping the add with everything typed kept.
    struct Step {
        const char* box;
        const char* text;
        const char* message;
    };
    const QList<Step> steps{
        {"客户姓名", "", "请填写客户名称！"},
        {"客户姓名", "张三", "请填写联系电话！"},
        {"联系电话", "13800000000", "楼层 填写有误！"},   // the totals typed above: 100 to empty
    };
    // A lower floor without an upper floor, so the third step's add gets past name and telephone
    // and stops at the floor check.
    Type(f, QStringLiteral("楼层下限"), QStringLiteral("5"));
    for (const Step& s : steps) {
        Type(f, QString::fromUtf8(s.box), QString::fromUtf8(s.text));
        w.AddButton()->click();
        EXPECT_EQ(messages_.Last().title, QStringLiteral("提示")) << s.message;
        EXPECT_EQ(messages_.Last().text, QString::fromUtf8(s.message));
    }
    // A full-width digit is accepted; the record written later stores it as the plain digit 8 in
    // kh_zlc.
    Type(f, QStringLiteral("楼层上限"), QStringLiteral("８"));   // typed in full width
    Type(f, QStringLiteral("面积下限"), QStringLiteral("90"));
    // A lower bound of 90 above an upper bound of 60 is refused as an area error.
    Type(f, QStringLiteral("面积上限"), QStringLiteral("60"));
    w.AddButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("面积 填写有误！"));
    Type(f, QStringLiteral("面积上限"), QStringLiteral("120"));
    f->Choice(QStringLiteral("求租"))->click();
    // Only the lower rent is typed; the message names the price as 单价 even though the label now
    // reads 租金.
    Type(f, QStringLiteral("租金下限"), QStringLiteral("3000"));
    w.AddButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("单价 填写有误！"));
    EXPECT_EQ(Text(f, QStringLiteral("客户姓名")), QStringLiteral("张三"));
    // No refused add has written a row, and the typed name survived every refusal.
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 0);

    Type(f, QStringLiteral("租金上限"), QStringLiteral("3500"));
    f->Choice(QStringLiteral("女士"))->click();
    f->LayoutBox()->setCurrentIndex(1);
    f->UseBox()->setCurrentIndex(0);
    f->RemarksBox()->setPlainText(QStringLiteral("尽快入住"));
    // Self-numbering with an empty number is refused before anything is stored.
    w.NumberBox()->SetSelfNumbered(true);
    w.AddButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("自编客户编号为空！"));
    w.NumberBox()->SetNumber(QStringLiteral("KH-A"));
    w.AddButton()->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("添加成功！"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_name")), QStringLiteral("张三"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_md")), QStringLiteral("求租"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_xb")), QStringLiteral("女"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_hxyq")), QStringLiteral("两室一厅"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_zgyt")), QStringLiteral("住宅"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_zlc")), QStringLiteral("8"));
    // Both totals are stored as 0 because 求租 had emptied and disabled them.
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_zj")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_zzj")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("KH-A"), QStringLiteral("kh_xxbz")), QStringLiteral("尽快入住"));

    // Reset after the add: empty boxes, 求购 and 先生, 单价 with white totals, nothing chosen.
    for (const char* name : {"客户姓名", "联系电话", "楼层下限", "楼层上限", "单价下限", "总价上限"})
        EXPECT_TRUE(Text(f, QString::fromUtf8(name)).isEmpty()) << name;
    EXPECT_TRUE(f->RemarksBox()->toPlainText().isEmpty());
    EXPECT_TRUE(f->Choice(QStringLiteral("求购"))->isChecked());
    EXPECT_TRUE(f->Choice(QStringLiteral("先生"))->isChecked());
    EXPECT_TRUE(f->Box(QStringLiteral("总价上限"))->isEnabled());
    EXPECT_EQ(f->LayoutBox()->currentIndex(), -1);
    // The reset also turns self-numbering off and disables the number edit again.
    EXPECT_FALSE(w.NumberBox()->IsSelfNumbered());
    EXPECT_FALSE(number->isEnabled());

    // The same name again with a generated number: refused, the typed texts stay.
    Type(f, QStringLiteral("客户姓名"), QStringLiteral("张三"));
    Type(f, QStringLiteral("联系电话"), QStringLiteral("222"));
    // The name 张三 already exists and the number is generated, so the add is refused with the
    // name-and-number message while the table still holds one row.
    w.AddButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("客户信息重复(名称,编号)！"));
    EXPECT_EQ(Text(f, QStringLiteral("联系电话")), QStringLiteral("222"));
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 1);

    // Boxes stop at their column's length.
    EXPECT_EQ(f->Box(QStringLiteral("客户姓名"))->maxLength(), 100);
    EXPECT_EQ(f->Box(QStringLiteral("楼层下限"))->maxLength(), 30);
    f->RemarksBox()->setPlainText(QString(2100, QLatin1Char('x')));
    EXPECT_EQ(f->RemarksBox()->toPlainText().size(), 2000);
}

TEST_P(CustomerWindowsTest, EditWindowChangesOnlyTheCustomerItOpenedOn)
{
    customer(QStringLiteral("KH1"), QStringLiteral("张三"), QStringLiteral("111"), QStringLiteral("求购"), QStringLiteral("80"));
    customer(QStringLiteral("KH2"), QStringLiteral("张三"), QStringLiteral("222"), QStringLiteral("求租"), QStringLiteral("5"));
    // The layout stored for KH2 is no longer a lookup entry, yet the edit combo still shows it as
    // the current text.
    exec(QStringLiteral("UPDATE khxx SET kh_hxyq='别墅' WHERE kh_id='KH2'"));   // no longer a lookup entry
    // Opens on KH2, the 求租 namesake of KH1, so the later checks show that a save goes by number
    // and not by name.
    CustomerEditWindow w(QStringLiteral("KH2"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("修改客户"));
    CustomerForm* f = w.Form();
    EXPECT_EQ(w.NumberBox()->text(), QStringLiteral("KH2"));
    EXPECT_TRUE(w.NumberBox()->isReadOnly());
    EXPECT_EQ(Text(f, QStringLiteral("联系电话")), QStringLiteral("222"));
    EXPECT_TRUE(f->Choice(QStringLiteral("求租"))->isChecked());
    EXPECT_TRUE(f->Choice(QStringLiteral("女士"))->isChecked());
    EXPECT_EQ(f->LayoutBox()->currentText(), QStringLiteral("别墅"));
    EXPECT_EQ(f->UseBox()->currentText(), QStringLiteral("住宅"));
    // The purpose switch ran before the ranges were shown: a renter's totals are shown, disabled.
    EXPECT_EQ(f->PriceLabel()->text(), QStringLiteral("租金"));
    EXPECT_EQ(Text(f, QStringLiteral("租金下限")), QStringLiteral("2000"));
    EXPECT_FALSE(f->Box(QStringLiteral("总价下限"))->isEnabled());
    // The stored totals of 5 are shown, although their boxes are disabled for a renter.
    EXPECT_EQ(Text(f, QStringLiteral("总价下限")), QStringLiteral("5"));

    // 重置 empties the boxes and ticks 求购, but leaves the label and the totals as they were.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("重置"))
            b->click();
    EXPECT_TRUE(Text(f, QStringLiteral("客户姓名")).isEmpty());
    EXPECT_TRUE(f->Choice(QStringLiteral("求购"))->isChecked());
    EXPECT_EQ(f->PriceLabel()->text(), QStringLiteral("租金"));
    EXPECT_FALSE(f->Box(QStringLiteral("总价下限"))->isEnabled());
    EXPECT_EQ(w.NumberBox()->text(), QStringLiteral("KH2"));
    // The reset emptied the name, so saving stops at the name check.
    w.SaveButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请填写客户名称！"));

    // A telephone another customer has is refused; the ranges are stored as typed.
    f->Choice(QStringLiteral("求租"))->click();
    Type(f, QStringLiteral("客户姓名"), QStringLiteral("张三"));
    Type(f, QStringLiteral("联系电话"), QStringLiteral("111"));
    Type(f, QStringLiteral("楼层下限"), QStringLiteral("9"));
    // 111 belongs to KH1, so the save is refused and the window stays open.
    w.SaveButton()->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("联系电话重复！"));
    EXPECT_TRUE(w.isVisible());
    Type(f, QStringLiteral("联系电话"), QStringLiteral("222"));
    // A successful save shows the success message and closes the window.
    w.SaveButton()->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("修改成功！"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(QStringLiteral("KH2"), QStringLiteral("kh_lc")), QStringLiteral("9"));
    // The emptied upper floor is stored as 0 and the emptied remarks as an empty value; kh_xgczy
    // records operator 1001, the same operator the delete log in the list test names.
    EXPECT_EQ(stored(QStringLiteral("KH2"), QStringLiteral("kh_zlc")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("KH2"), QStringLiteral("kh_xxbz")), QString());
    EXPECT_EQ(stored(QStringLiteral("KH2"), QStringLiteral("kh_xgczy")), QStringLiteral("1001"));
    // The namesake is untouched.
    EXPECT_EQ(stored(QStringLiteral("KH1"), QStringLiteral("kh_lc")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("KH1"), QStringLiteral("kh_zj")), QStringLiteral("80"));
    EXPECT_EQ(stored(QStringLiteral("KH1"), QStringLiteral("kh_xxbz")), QStringLiteral("旧"));
    // KH1 keeps its own values, and its kh_xgrq column stays empty.
    EXPECT_TRUE(stored(QStringLiteral("KH1"), QStringLiteral("kh_xgrq")).isEmpty());
}

TEST_P(CustomerWindowsTest, ViewWindowShowsReadOnlyAndClosesOverTheDailyLimit)
{
    customer(QStringLiteral("KH1"), QStringLiteral("张三"), QStringLiteral("111"), QStringLiteral("求租"));
    // Sets the daily view limit to 1, which the opening below uses up.
    exec(QStringLiteral("INSERT INTO config (pz_ckcs) VALUES (1)"));
    {
        CustomerViewWindow w(QStringLiteral("KH1"));
        EXPECT_FALSE(w.IsRefused());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("查看客户"));
        CustomerForm* f = w.Form();
        EXPECT_EQ(w.NumberBox()->text(), QStringLiteral("KH1"));
        EXPECT_EQ(Text(f, QStringLiteral("客户姓名")), QStringLiteral("张三"));
        EXPECT_EQ(Text(f, QStringLiteral("联系电话")), QStringLiteral("111"));
        EXPECT_EQ(Text(f, QStringLiteral("租金上限")), QStringLiteral("3000"));
        EXPECT_EQ(f->RemarksBox()->toPlainText(), QStringLiteral("旧"));
        for (const char* name : {"客户姓名", "联系电话", "楼层下限", "租金上限"})
            EXPECT_TRUE(f->Box(QString::fromUtf8(name))->isReadOnly()) << name;
        EXPECT_TRUE(f->RemarksBox()->isReadOnly());
        EXPECT_FALSE(f->Choice(QStringLiteral("求购"))->isEnabled());
        EXPECT_FALSE(f->LayoutBox()->isEnabled());
        EXPECT_EQ(f->LayoutBox()->currentText(), QStringLiteral("两室一厅"));
        // An opening within the limit raises no message at all.
        EXPECT_TRUE(messages_.Entries().isEmpty());
    }
    // The limit of 1 is reached: the next opening says so and the window never shows.
    CustomerViewWindow refused(QStringLiteral("KH1"));
    EXPECT_TRUE(refused.IsRefused());
    ASSERT_EQ(messages_.Entries().size(), 1);
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：超出今日查看次数！"));
    // A refused window loads nothing into its form.
    EXPECT_TRUE(Text(refused.Form(), QStringLiteral("联系电话")).isEmpty());
    // show() has no effect on a refused window.
    refused.show();
    EXPECT_FALSE(refused.isVisible());
    // OpenCustomerView gives null when the opening is refused.
    EXPECT_EQ(OpenCustomerView(QStringLiteral("KH1")), nullptr);
    // Only the one shown opening was counted in ckkhtj; neither refused attempt added to it, and
    // ckfdtj gains no row from viewing a customer.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ck_cs FROM ckkhtj")), QStringLiteral("1"));
    EXPECT_EQ(countRows(QStringLiteral("ckfdtj")), 0);
}

TEST_P(CustomerWindowsTest, ListWindowColoursSearchesGuardsDeletesExportsAndSharesTheSelection)
{
    // The 求租 colour comes from an ini value read through AppConfig and installed as the settings
    // for this test.
    IniFile ini;
    ini.setValue(QStringLiteral("颜色配置"), QStringLiteral("客户列表求租颜色"), QStringLiteral("65280"));
    SetSettings(AppConfig::Read(ini));
    customer(QStringLiteral("KH1"), QStringLiteral("张三丰"), QStringLiteral("111"), QStringLiteral("求购"));
    customer(QStringLiteral("KH2"), QStringLiteral("李四"), QStringLiteral("222"), QStringLiteral("求租"));
    // The kfxx row ties KH1 to a viewing, so KH1 cannot be deleted later.
    exec(QStringLiteral("INSERT INTO kfxx (kf_id, fy_id, kh_id) VALUES ('KF1', 'FY1', 'KH1')"));

    CustomerListWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("客户列表"));
    RecordGrid* grid = w.Grid();
    EXPECT_EQ(grid->Model()->GetMode(), RecordGridModel::Mode::VisibleRows);
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    // CellText counts rows from 1 while model indexes count from 0; KH2 is the first row, and
    // floors show as lower-upper.
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("KH2"));
    EXPECT_EQ(grid->CellText(1, 7), QStringLiteral("2-6"));
    // Column 3 takes its colour from the purpose: the configured value for 求租, another for 求购.
    EXPECT_EQ(grid->Model()->CellColour(1, 3), 65280u);      // 求租 from the settings
    EXPECT_EQ(grid->Model()->CellColour(2, 3), 16744576u);   // 求购
    // The legend paints the same colours.
    QLabel* rentSquare = nullptr;
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->accessibleName() == QStringLiteral("求租颜色"))
            rentSquare = l;
    ASSERT_NE(rentSquare, nullptr);
    EXPECT_EQ(windowsColour(rentSquare->palette().color(QPalette::Base)), 65280u);

    // A deal marks 李四 served: after 刷新 the row takes the 已租 colour.
    exec(QStringLiteral("INSERT INTO zsxx (zs_id, fy_id, kh_id) VALUES ('HT1', 'FY2', 'KH2')"));
    exec(QStringLiteral("UPDATE khxx SET kh_wcjd='已' WHERE kh_id='KH2'"));
    // 刷新 reloads the rows, so the changed progress and its row colour show.
    w.Button(QStringLiteral("刷新"))->click();
    EXPECT_EQ(grid->CellText(1, 4), QStringLiteral("已"));
    EXPECT_EQ(grid->Model()->CellColour(1, 1), 33023u);

    // Permission first, then the selection.
    w.Button(QStringLiteral("修改"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：未经授权无法执行！"));
    grant({"修改客户", "删除客户", "查看客户", "导出客户"});
    // With permission each action asks for a chosen row, with a critical icon and the error title.
    for (const char* button : {"修改", "查看", "删除"}) {
        messages_.Clear();
        w.Button(QString::fromUtf8(button))->click();
        EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示")) << button;
        EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作客户")) << button;
        EXPECT_EQ(messages_.Last().icon, MessageIcon::Critical) << button;
    }
    emit grid->RowDoubleClicked(1);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作客户"));

    // Fuzzy search by name.
    w.Search()->SetFieldValue(1);
    w.Search()->SearchButton()->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请输入查询内容！"));
    w.Search()->TextBox()->setText(QStringLiteral("张三"));
    w.Search()->SearchButton()->click();
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("未查询到记录"));
    w.Search()->FuzzyBox()->setChecked(true);
    w.Search()->SearchButton()->click();
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 1 条记录"));

    // The selected row is the shared selected customer, emptied by every fill; a double-click
    // hands it to matching.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    EXPECT_EQ(w.SelectedNumber(), QStringLiteral("KH1"));
    EXPECT_EQ(SelectedCustomer(), QStringLiteral("KH1"));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("张三丰"));
    QString matched;
    // The opener records the id and returns null, so no matching window opens; TearDown removes it
    // again.
    SetCustomerMatchOpener([&matched](const QString& id) -> QWidget* {
        matched = id;
        return nullptr;
    });
    emit grid->RowDoubleClicked(1);
    EXPECT_EQ(matched, QStringLiteral("KH1"));

    // A customer with a viewing is not deleted; the list shows everyone again.
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("客户已被使用无法删除"));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    EXPECT_TRUE(w.SelectedNumber().isEmpty());
    EXPECT_TRUE(SelectedCustomer().isEmpty());

    // 修改 and 查看 open the selected customer's windows.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QWidget* view = w.View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Text(static_cast<CustomerViewWindow*>(view)->Form(), QStringLiteral("联系电话")), QStringLiteral("111"));
    view->close();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QWidget* edit = w.Change();
    ASSERT_NE(edit, nullptr);
    auto* editWindow = static_cast<CustomerEditWindow*>(edit);
    EXPECT_EQ(editWindow->NumberBox()->text(), QStringLiteral("KH1"));
    // A saved change shows in the list at once.
    editWindow->Form()->RemarksBox()->setPlainText(QStringLiteral("急"));
    // Save() returns true and the list at once shows the new remarks in column 11 of KH1's row.
    EXPECT_TRUE(editWindow->Save());
    EXPECT_EQ(grid->CellText(2, 11), QStringLiteral("急"));

    // Export writes the list's file.
    w.Button(QStringLiteral("导出"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("导出成功！"));
    EXPECT_TRUE(QFile::exists(ExportFilePath(QStringLiteral("客户列表.xls"))));

    // A customer without deals, reservations or viewings is deleted.
    exec(QStringLiteral("DELETE FROM zsxx"));
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(w.SelectedNumber(), QStringLiteral("KH2"));
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功！"));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 1 条记录"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT log_info FROM log WHERE log_name='删除'")),
              QStringLiteral("1001 [删除客户] 李四"));
}

// 修改, 查看 and 删除 act only on a row the operator chose: after a delete or a refused one, the
// refilled list has no chosen row (nor a shared selected customer), also when the grid gets the
// focus back from the message box.
TEST_P(CustomerWindowsTest, RowActionsActOnlyOnTheRowTheOperatorChose)
{
    customer(QStringLiteral("KH1"), QStringLiteral("张三丰"), QStringLiteral("111"), QStringLiteral("求购"));
    customer(QStringLiteral("KH2"), QStringLiteral("李四"), QStringLiteral("222"), QStringLiteral("求租"));
    customer(QStringLiteral("KH3"), QStringLiteral("王五"), QStringLiteral("333"), QStringLiteral("求租"));
    // KH2 gets a viewing, so the second delete below is refused.
    exec(QStringLiteral("INSERT INTO kfxx (kf_id, fy_id, kh_id) VALUES ('KF1', 'FY1', 'KH2')"));
    grant({"修改客户", "删除客户", "查看客户"});
    CustomerListWindow w;
    w.show();
    RecordGrid* grid = w.Grid();
    // Clicks the middle of column 2 in the given row, counted from 1, through a real mouse event
    // so the grid chooses the row by its own handling.
    const auto click = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row - 1, 2)).center());
    };
    // Sends the focus-in the grid gets when the message box closes, to show that regaining focus
    // does not choose a row again.
    const auto focusBack = [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(grid, &in);
    };
    // Each action must raise exactly the ask-to-choose message, leave the two remaining customers
    // in place, count no view and leave the shared selection empty.
    const auto expectOnlyAskedToChoose = [&](const char* button) {
        messages_.Clear();
        const int views = scalar(QStringLiteral("SELECT count(*) FROM ckkhtj")).toInt();
        w.Button(QString::fromUtf8(button))->click();
        EXPECT_EQ(messages_.Texts().join(QLatin1Char('|')).toStdString(), "请选择被操作客户") << button;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM khxx")), QStringLiteral("2")) << button;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ckkhtj")).toInt(), views) << button;
        EXPECT_TRUE(SelectedCustomer().isEmpty()) << button;
    };

    // KH3 is the first row, and its delete leaves two customers.
    click(1);
    ASSERT_EQ(w.SelectedNumber(), QStringLiteral("KH3"));
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功！"));
    focusBack();
    for (const char* button : {"删除", "查看", "修改"})
        expectOnlyAskedToChoose(button);

    // KH2 is now the first row, and its delete is refused because of its viewing.
    click(1);
    ASSERT_EQ(w.SelectedNumber(), QStringLiteral("KH2"));
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("客户已被使用无法删除"));
    focusBack();
    for (const char* button : {"修改", "查看", "删除"})
        expectOnlyAskedToChoose(button);
}

// Instantiates every TEST_P in this fixture once for each kind, so each test runs twice.
QM58_BOTH_KINDS(CustomerWindowsTest);
