// The deal windows offscreen, on both kinds: what the operator chooses, sees and is told.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "DbTestFixture.h"
#include "PartyRows.h"
#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "core/ProgramFolder.h"
#include "grid/ExportList.h"
#include "records/listings/ListingRules.h"
#include "ui/deals/DealListWindow.h"
#include "ui/deals/DealStatsWindow.h"
#include "ui/deals/DealViewWindow.h"
#include "ui/deals/DealWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/SearchStrip.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

// Decodes a byte literal as UTF-8, so the Chinese captions, table values and messages below
// compare equal to the strings the windows build.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Reads the Base colour of the palette group matching the widget's enabled state and packs it with
// red in the low byte and blue in bits 16 to 23, so pure red gives 255; SelfNumberBox::kShade is
// compared against this packing.
quint32 baseColour(const QWidget* box)
{
    const QColor c = box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

}  // namespace

// Each test gets two payment kinds, two rent-free terms, one estate and two customers from SetUp,
// plus a message recorder that the windows report into.
class DealWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A skipped or already failed base setup leaves no usable database, so the inserts below
        // must not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // These two rows are the whole rent payment list, which is why the new window offers
        // exactly 2 choices and FY1 can show 押一付三.
        for (const char* v : {"押一付三", "押一付一"})
            exec(u("INSERT INTO h_zlfg (lx_name) VALUES ('%1')").arg(u(v)));
        for (const char* v : {"无", "一个月"})
            exec(u("INSERT INTO h_zlmzq (lx_name) VALUES ('%1')").arg(u(v)));
        // The lookup lists are loaded after their rows are inserted, so windows built later in the
        // test see both lists filled.
        ASSERT_TRUE(LoadLookupLists());
        exec(u("INSERT INTO lpxx (lp_id, lp_name) VALUES ('LP1', '阳光花园')"));
        // KH1's purpose 求租 and KH7's 求购 are what check the rent or sale button when each customer
        // is chosen.
        customer(u("KH1"), u("李四"), u("求租"));
        customer(u("KH7"), u("王五"), u("求购"));
    }
    void customer(const QString& id, const QString& name, const QString& purpose)
    {
        PartyRows::DealCustomer(id, name, purpose);
    }
    void listing(const QString& id, const QString& name, const QString& type, const QString& status)
    {
        PartyRows::DealListing(id, name, type, status);
    }
    // Only the id is quoted; table, key and column are spliced in as they are, so they must be
    // fixed names. For example, ("fyxx", "fy_id", "FY2", "fy_zt") selects fy_zt from fyxx where
    // fy_id is 'FY2'.
    QString stored(const QString& table, const QString& key, const QString& id, const QString& column)
    {
        return scalar(u("SELECT ") + column + u(" FROM ") + table + u(" WHERE ") + key + u("=") + SqlQuoted(id));
    }

    // Each test reads the last title and text shown here, and queues the yes or no answers that
    // confirmation questions will receive.
    RecordingMessages messages_;
};

TEST_P(DealWindowsTest, APreSoldListingIsSoldToItsCustomerAfterTheQuestion)
{
    listing(u("FY2"), u("绿城1-1-101"), u("出售"), u("预售"));
    // The pre-sale hold H1 ties FY2 to KH7 with an 800 deposit taken by operator 1002; the saved
    // deal's zs_djczy is later expected to carry that operator, and ld_zt is expected to become 1.
    exec(u("INSERT INTO ldxx (ld_id, fy_id, kh_id, ld_djje, ld_djylrq, ld_lx, ld_czy) VALUES ('H1', 'FY2', 'KH7', "
           "'800', '2024-06-06 00:00:00', '预售', '1002')"));
    // A new window has no listing yet, so 出租 is checked but both type buttons are disabled and the
    // self-number edit is off.
    DealWindow w;
    EXPECT_EQ(w.windowTitle(), u("新增租售信息"));
    EXPECT_EQ(w.Choice(u("出租付款方式"))->count(), 2);
    EXPECT_EQ(w.Choice(u("甲方佣金"))->count(), 11);
    EXPECT_TRUE(w.RentButton()->isChecked());
    EXPECT_FALSE(w.RentButton()->isEnabled());
    EXPECT_FALSE(w.SaleButton()->isEnabled());
    EXPECT_TRUE(w.Box(u("租赁价格"))->isEnabled());
    EXPECT_FALSE(w.Choice(u("折扣"))->isEnabled());
    EXPECT_FALSE(w.NumberBox()->NumberEdit()->isEnabled());

    // Choosing the held listing brings in the hold's customer and deposit, and switches the window
    // to sale.
    ASSERT_TRUE(w.Picker()->ChooseListingByNumber(u("FY2")));
    EXPECT_EQ(w.windowTitle(), u("新增租售信息 - 出售"));
    EXPECT_EQ(w.Picker()->CustomerId(), u("KH7"));   // the pre-sale's customer
    EXPECT_EQ(w.Picker()->Box(PartyBox::CustomerName)->text(), u("王五"));
    EXPECT_EQ(w.Box(u("定金"))->text(), u("800"));
    EXPECT_EQ(w.Box(u("挂牌总价"))->text(), u("101.5"));
    EXPECT_EQ(w.Box(u("实际总价"))->text(), u("96.4250"));
    EXPECT_EQ(w.DiscountUnit()->text(), u("%"));
    EXPECT_TRUE(w.SaleButton()->isChecked());
    EXPECT_TRUE(w.SaleButton()->isEnabled());
    EXPECT_FALSE(w.RentButton()->isEnabled());
    EXPECT_FALSE(w.Box(u("租赁价格"))->isEnabled());
    EXPECT_TRUE(w.Box(u("租赁价格"))->text().isEmpty());
    EXPECT_TRUE(w.Box(u("折扣内容"))->isEnabled());

    // Another customer: his purpose (求租) checks 出租, and the save stops at the pre-sale.
    ASSERT_TRUE(w.Picker()->ChooseCustomerByNumber(u("KH1")));
    EXPECT_TRUE(w.RentButton()->isChecked());
    EXPECT_FALSE(w.SaleButton()->isChecked());
    // KH1 is not the hold's customer, so the save is refused before any question is asked.
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().title, u("提示"));
    EXPECT_EQ(messages_.Last().text, u("与预售客户不符！"));
    ASSERT_TRUE(w.Picker()->ChooseCustomerByNumber(u("KH7")));
    EXPECT_TRUE(w.SaleButton()->isChecked());

    QComboBox* payment = w.Choice(u("出售付款方式"));
    payment->setCurrentIndex(payment->findText(u("一次性付款")));
    EXPECT_EQ(w.Choice(u("首付比率"))->currentText(), u("100%"));
    EXPECT_FALSE(w.Choice(u("首付比率"))->isEnabled());
    // One-time payment fixes the ratio at 100%, so the first payment equals the actual total.
    EXPECT_EQ(w.Box(u("首付金额"))->text(), u("96.4250"));
    payment->setCurrentIndex(payment->findText(u("公积金按揭")));
    EXPECT_EQ(w.Choice(u("首付比率"))->currentText(), u("50%"));
    EXPECT_TRUE(w.Choice(u("首付比率"))->isEnabled());
    // 96.4250 × 50% = 48.2125.
    EXPECT_EQ(w.Box(u("首付金额"))->text(), u("48.2125"));
    QComboBox* rateA = w.Choice(u("甲方佣金"));
    rateA->setCurrentIndex(rateA->findText(u("1.5%")));
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand to make the
    // window compute the commission. 96.4250 × 0.015 × 10000 = 14463.75, which shows as 14464.
    emit rateA->activated(rateA->currentIndex());
    EXPECT_EQ(w.Box(u("甲方佣金金额"))->text(), u("14464"));

    // Cancel writes nothing; OK sells.
    messages_.QueueAnswers({false});
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().title, u("请确认"));
    EXPECT_EQ(messages_.Last().text, u("你确认将 绿城1-1-101 出售给 王五 吗？\n甲方佣金  14464元 乙方佣金  元"));
    EXPECT_EQ(countRows(u("zsxx")), 0);
    messages_.QueueAnswers({true});
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(messages_.Last().title, u("信息："));
    EXPECT_EQ(messages_.Last().text, u("操作成功！"));
    EXPECT_EQ(stored(u("fyxx"), u("fy_id"), u("FY2"), u("fy_zt")), u("已售"));
    EXPECT_EQ(stored(u("ldxx"), u("ld_id"), u("H1"), u("ld_zt")), u("1"));
    // The stored first payment is the 50% figure from the last payment choice, not the earlier
    // 100% one.
    EXPECT_EQ(scalar(u("SELECT zs_cssfje FROM zsxx")), u("48.2125"));
    EXPECT_EQ(scalar(u("SELECT zs_djczy FROM zsxx")), u("1002"));

    // Reset: both parties and groups emptied, the type buttons shaded with their state kept.
    EXPECT_EQ(w.windowTitle(), u("新增租售信息"));
    EXPECT_TRUE(w.Picker()->ListingId().isEmpty());
    EXPECT_TRUE(w.Picker()->CustomerId().isEmpty());
    EXPECT_TRUE(w.Box(u("定金"))->text().isEmpty());
    EXPECT_TRUE(w.Box(u("甲方佣金金额"))->text().isEmpty());
    EXPECT_EQ(w.Choice(u("甲方佣金"))->currentIndex(), -1);
    EXPECT_TRUE(w.Box(u("实际总价"))->text().isEmpty());
    EXPECT_FALSE(w.SaleButton()->isEnabled());
    EXPECT_TRUE(w.SaleButton()->isChecked());
    // The sold listing is no longer offered.
    EXPECT_FALSE(w.Picker()->ChooseListingByNumber(u("FY2")));
}

TEST_P(DealWindowsTest, ARentalTakesItsCustomerAfterTheListingAndSelfNumbersNeedANumber)
{
    listing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    DealWindow w;
    // The customer is chosen first and the listing second, to show that a listing without a hold
    // drops the customer.
    ASSERT_TRUE(w.Picker()->ChooseCustomerByNumber(u("KH7")));
    ASSERT_TRUE(w.Picker()->ChooseListingByNumber(u("FY1")));
    // Without a hold the customer chosen before is let go.
    EXPECT_TRUE(w.Picker()->CustomerId().isEmpty());
    EXPECT_TRUE(w.Picker()->Box(PartyBox::CustomerName)->text().isEmpty());
    EXPECT_EQ(w.windowTitle(), u("新增租售信息 - 出租"));
    // Area, rent, minimum term and both choices come from the listing row that PartyRows writes.
    // The area box carries the shaded base colour.
    EXPECT_EQ(w.Box(u("交易面积"))->text(), u("80"));
    EXPECT_EQ(w.Box(u("租赁价格"))->text(), u("2800"));
    EXPECT_EQ(w.Box(u("起租时间"))->text(), u("6"));
    EXPECT_EQ(w.Choice(u("出租付款方式"))->currentText(), u("押一付三"));
    EXPECT_EQ(w.Choice(u("免租期"))->currentText(), u("无"));
    EXPECT_EQ(baseColour(w.Box(u("交易面积"))), SelfNumberBox::kShade);
    EXPECT_FALSE(w.Choice(u("折扣"))->isEnabled());
    EXPECT_TRUE(w.RentButton()->isChecked());

    // With the customer dropped, the save stops at the customer check.
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, u("请选择客户！"));
    ASSERT_TRUE(w.Picker()->ChooseCustomerByNumber(u("KH1")));
    QComboBox* rateB = w.Choice(u("乙方佣金"));
    rateB->setCurrentIndex(rateB->findText(u("1.5%")));
    emit rateB->activated(rateB->currentIndex());
    // 2800 × 0.015 = 42.
    EXPECT_EQ(w.Box(u("乙方佣金金额"))->text(), u("42"));

    // An amount of ten characters is shown whole and refused, never cut to nine.
    w.Box(u("甲方佣金金额"))->setText(u("1234567890"));
    EXPECT_EQ(w.Box(u("甲方佣金金额"))->text(), u("1234567890"));
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, u("甲方佣金大于9位！"));
    w.Box(u("甲方佣金金额"))->clear();

    const struct {
        const char* rent;
        const char* term;
        const char* message;
    } cases[] = {
        {"2499", "12", "租赁价格低于租赁底价！"},   // the floor 2500.9 counts as 2500
        {"2500", "5", "租赁时间小于起租时间！"},
    };
    // Each row must fail the save with its own message; the rent is printed with any failure to
    // tell the rows apart.
    for (const auto& c : cases) {
        w.Box(u("租赁价格"))->setText(u(c.rent));
        w.Box(u("租赁时间"))->setText(u(c.term));
        EXPECT_FALSE(w.Save());
        EXPECT_EQ(messages_.Last().text, u(c.message)) << c.rent;
    }
    // Full-width digits are accepted, and zs_zlsj is later expected to hold "12".
    w.Box(u("租赁时间"))->setText(u("１２"));   // typed in full width
    // Clicking the self-number check enables its edit, and from then on the save demands a number.
    w.NumberBox()->SelfCheck()->click();
    EXPECT_TRUE(w.NumberBox()->NumberEdit()->isEnabled());
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, u("自编合同编号为空！"));
    w.NumberBox()->NumberEdit()->setText(u("HT-自编-1"));
    messages_.QueueAnswers({true});
    // On failure, the last message shown is printed to explain why.
    ASSERT_TRUE(w.Save()) << messages_.Last().text.toStdString();
    EXPECT_EQ(stored(u("zsxx"), u("zs_id"), u("HT-自编-1"), u("zs_zlsj")), u("12"));
    EXPECT_EQ(stored(u("zsxx"), u("zs_id"), u("HT-自编-1"), u("zs_yfyj")), u("42"));
    // The customer is marked 已, and the self-number check is off again after the save.
    EXPECT_EQ(stored(u("khxx"), u("kh_id"), u("KH1"), u("kh_wcjd")), u("已"));
    EXPECT_FALSE(w.NumberBox()->IsSelfNumbered());
}

TEST_P(DealWindowsTest, TheListColoursSearchesViewsExportsAndOpensTheStatistics)
{
    listing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("已租"));
    listing(u("FY2"), u("绿城1-1-101"), u("出售"), u("已售"));
    // HT1 is a rental with commissions 300 and 100 and an 800 deposit. HT2 is a sale with 200 and
    // empty 乙方 and deposit fields. Both belong to operator 1001.
    exec(u("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx, zs_jfyj, zs_yfyj, zs_djje, zs_czy, zs_zljg) VALUES "
           "('HT1', 'FY1', 'KH1', '出租', '300', '100', '800', '1001', '2800')"));
    exec(u("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx, zs_jfyj, zs_yfyj, zs_djje, zs_czy, zs_cssjzj) VALUES "
           "('HT2', 'FY2', 'KH7', '出售', '200', '', '', '1001', '96.4250')"));

    DealListWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u("租售业绩"));
    RecordGrid* grid = w.Grid();
    EXPECT_EQ(w.StatusLabel()->text(), u("共 2 条记录"));
    // Grid rows and columns are counted from 1 here. Row 1 is the sale HT2 and row 2 is the rental
    // HT1.
    EXPECT_EQ(grid->CellText(1, 1), u("HT2"));
    EXPECT_EQ(grid->CellText(1, 2), u("绿城1-1-101"));
    EXPECT_EQ(grid->CellText(2, 3), u("李四"));
    EXPECT_EQ(grid->Model()->CellColour(1, 4), 16744576u);   // sale
    EXPECT_EQ(grid->Model()->CellColour(2, 4), 57472u);      // rent

    // The search on field 3 for 出租 leaves only HT1, and the status line follows it.
    w.Search()->SetFieldValue(3);
    w.Search()->TextBox()->setText(u("出租"));
    w.Search()->SearchButton()->click();
    EXPECT_EQ(w.StatusLabel()->text(), u("共 1 条记录"));
    EXPECT_EQ(grid->CellText(1, 1), u("HT1"));

    // Without the 查看租售 right, viewing is refused before any row is checked.
    w.Button(u("查看"))->click();
    EXPECT_EQ(messages_.Last().text, u("提示：未经授权无法执行！"));
    grant({"查看租售", "导出租售业绩"});
    w.Button(u("查看"))->click();
    EXPECT_EQ(messages_.Last().title, u("错误提示"));
    EXPECT_EQ(messages_.Last().text, u("请选择被操作租售信息"));
    // Selecting model row 0 picks HT1. The status label then shows that deal's listing name
    // instead of the count.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(w.SelectedNumber(), u("HT1"));
    EXPECT_EQ(w.StatusLabel()->text(), u("阳光花园3-2-501"));
    QWidget* view = w.View();
    ASSERT_NE(view, nullptr);
    // View builds the detail window for the selected deal. Its boxes are read-only copies of the
    // deal, customer and listing fields.
    auto* dealView = static_cast<DealViewWindow*>(view);
    EXPECT_EQ(dealView->windowTitle(), u("查看租售信息 - 出租"));
    EXPECT_EQ(dealView->Box(u("客户姓名"))->text(), u("李四"));
    EXPECT_EQ(dealView->Box(u("联系电话"))->text(), u("13900000000"));
    EXPECT_EQ(dealView->Box(u("租赁价格"))->text(), u("2800"));
    EXPECT_EQ(dealView->Box(u("交易面积"))->text(), u("80"));
    EXPECT_TRUE(dealView->Box(u("客户姓名"))->isReadOnly());
    // The copy button puts the contract number on the clipboard and reports it.
    dealView->CopyButton(u("合同编号"))->click();
    EXPECT_EQ(messages_.Last().text, u("成功复制合同编号"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u("HT1"));
    view->close();

    // The export holds every deal whatever the search; the search stays in force.
    w.Button(u("导出"))->click();
    EXPECT_EQ(messages_.Last().text, u("导出成功！"));
    // Exporting leaves the search and its count of one in force.
    EXPECT_TRUE(QFile::exists(ExportFilePath(u("租售业绩.xls"))));
    EXPECT_EQ(w.StatusLabel()->text(), u("共 1 条记录"));

    // 统计 needs its own right, 业绩统计, granted separately from the two above.
    w.Button(u("统计"))->click();
    EXPECT_EQ(messages_.Last().text, u("提示：未经授权无法执行！"));
    grant({"业绩统计"});
    QWidget* stats = w.Stats();
    ASSERT_NE(stats, nullptr);
    auto* statsWindow = static_cast<DealStatsWindow*>(stats);
    EXPECT_EQ(statsWindow->windowTitle(), u("业绩统计"));
    // Both deals were recorded today: 1001 has 500, 100, 600, 800.
    const PeriodStatsResult& result = statsWindow->LastResult();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(result.rows.size(), 1);
    EXPECT_EQ(result.rows[0].operatorName, u("1001"));
    // 300 + 200 = 500 for 甲方 and 100 for 乙方, 500 + 100 = 600 together, and 800 from HT1's deposit,
    // since HT2's deposit is empty.
    EXPECT_EQ(result.rows[0].sums, (QStringList{u("500"), u("100"), u("600"), u("800")}));
    RecordGrid* totals = statsWindow->Grid();
    // The totals row follows the single operator row.
    EXPECT_EQ(totals->CellText(2, 1), u("合计："));
    EXPECT_EQ(totals->CellText(2, 4), u("600"));
    // A period without deals: only the totals row, 0 in every column.
    statsWindow->StartBox()->setDate(QDate(2020, 1, 1));
    statsWindow->EndBox()->setDate(QDate(2020, 2, 1));
    // Run recomputes for the new dates. With no deals, the totals row moves up to row 1.
    statsWindow->Run();
    EXPECT_EQ(totals->CellText(1, 1), u("合计："));
    for (int column = 2; column <= 5; ++column)
        EXPECT_EQ(totals->CellText(1, column), u("0")) << column;
    stats->close();
}

// Closing the window while a picker box has the focus: the box's lookup on leaving it must not
// run on a picker that is half destroyed.
TEST_P(DealWindowsTest, ClosingWithTheFocusInAPickerBoxEndsCleanly)
{
    listing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    // Both a listing box and a customer box are tried, each with its own host and window.
    for (const PartyBox box : {PartyBox::ListingNumber, PartyBox::CustomerName}) {
        // Inside another window, as task windows are shown in the main window.
        QWidget host;
        // The window is parented to host but deleted explicitly below, while the host is still
        // showing it.
        auto* w = new DealWindow(&host);
        host.show();
        // Focus is only given within the active window, so the host is made active and events are
        // processed before focus is checked.
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(w->Picker()->ChooseListingByNumber(u("FY1")));
        w->Picker()->Box(box)->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(w->Picker()->Box(box)->hasFocus());
        int lookups = 0;
        // Any of the four picker signals counts as a lookup; deletion must emit none of them.
        const auto count = [&lookups] { ++lookups; };
        QObject::connect(w->Picker(), &PartyPicker::listingChosen, count);
        QObject::connect(w->Picker(), &PartyPicker::listingCleared, count);
        QObject::connect(w->Picker(), &PartyPicker::customerChosen, count);
        QObject::connect(w->Picker(), &PartyPicker::customerCleared, count);
        delete w;   // as a closed task window is, while still showing its focus
        EXPECT_EQ(lookups, 0);
    }
}

// Instantiates the parameterised fixture; TEST_P cases only run once instantiated.
QM58_BOTH_KINDS(DealWindowsTest);
