// The hold and viewing windows offscreen on both kinds: what the operator sees, is asked and
// is told, and the start-up step that releases lapsed holds.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QValidator>

#include "DbTestFixture.h"
#include "PartyRows.h"
#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "app/StartupSteps.h"
#include "app/StartupTasks.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "records/reservations/HoldStore.h"
#include "records/viewings/ViewingStore.h"
#include "ui/reservations/HoldTermsGroup.h"
#include "ui/reservations/ReservationListWindow.h"
#include "ui/reservations/ReservationViewWindow.h"
#include "ui/reservations/ReservationWindow.h"
#include "ui/viewings/ViewingListWindow.h"
#include "ui/viewings/ViewingViewWindow.h"
#include "ui/viewings/ViewingWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/PartyView.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/SuggestionBox.h"

using namespace PartyRows;

// Drives the real windows against the test database, while messages_ records each message shown.
class HoldViewingWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        LoadSettings();
        Session().OperatorName = QStringLiteral("管理员");
        // The cached staff names are dropped before czy is refilled, so lists read the two
        // operators inserted below. TearDown drops them again so they do not outlast the test.
        ResetStaffNames();
        // Only 1001 管理员 and 1002 小李 remain, which is why the escort box later holds two entries.
        exec(QStringLiteral("DELETE FROM czy"));
        exec(QStringLiteral("INSERT INTO czy (czy_id,czy_name) VALUES ('1001','管理员')"));
        exec(QStringLiteral("INSERT INTO czy (czy_id,czy_name) VALUES ('1002','小李')"));
        Building(QStringLiteral("LP1"), QStringLiteral("阳光花园"));
        Listing(QStringLiteral("FY1"), QStringLiteral("一号房"), QStringLiteral("yhf"), QStringLiteral("待租"));
        Listing(QStringLiteral("FY2"), QStringLiteral("二号房"), QStringLiteral("ehf"), QStringLiteral("待售"),
                QStringLiteral("出售"));
        Customer(QStringLiteral("KH1"), QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("138"));
    }
    void TearDown() override
    {
        ResetStaffNames();
        WindowTest::TearDown();
    }
    QString status(const QString& listing)
    {
        return scalar(QStringLiteral("select fy_zt from fyxx where fy_id=") + SqlQuoted(listing));
    }
    // Types into a picker box and moves the focus on, as the operator (or the matching window) does.
    static void typeAndLeave(PartyPicker* picker, PartyBox box, const QString& text)
    {
        // Setting the text alone is not enough. BoxLeft then looks up the typed value, as leaving
        // the box would, and that fills in or clears the picked record.
        picker->Box(box)->setText(text);
        picker->List(box)->BoxLeft();
    }
    static void click(RecordGrid* grid, int row)
    {
        // Rows are counted from 1, so row - 1 gives the model row. The click lands in the middle
        // of column 2.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row - 1, 2)).center());
    }

    // Records every message box with its title, and answers confirmations from queued answers.
    RecordingMessages messages_;
};

// A new reservation window opens on 预留, with customer and deposit disabled, and with the expiry
// one month ahead.
TEST_P(HoldViewingWindowsTest, AReservationNeedsOnlyAListingAndResetsToToday)
{
    ReservationWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("房源预留预售"));
    EXPECT_TRUE(w.ReserveButton()->isChecked());
    EXPECT_EQ(w.HoldGroup()->title(), QStringLiteral("预留信息"));
    EXPECT_FALSE(w.Picker()->Box(PartyBox::CustomerNumber)->isEnabled());
    EXPECT_FALSE(w.Picker()->Box(PartyBox::CustomerName)->isEnabled());
    EXPECT_FALSE(w.DepositBox()->isEnabled());
    EXPECT_EQ(w.ExpiryBox()->date(), QDate::currentDate().addMonths(1));
    EXPECT_FALSE(w.Terms()->Box(QStringLiteral("租赁价格"))->isEnabled());

    // With nothing picked, the listing check fails first.
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择房源！"));

    typeAndLeave(w.Picker(), PartyBox::ListingNumber, QStringLiteral("FY1"));
    // Picking a listing adds its status to the title and fills the rent terms of the rental.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("房源预售预留 - 待租"));
    EXPECT_EQ(w.Terms()->Box(QStringLiteral("租赁价格"))->text(), QStringLiteral("2500"));
    EXPECT_EQ(w.Terms()->Box(QStringLiteral("交易面积"))->text(), QStringLiteral("88"));
    EXPECT_TRUE(w.Terms()->Box(QStringLiteral("挂牌总价"))->text().isEmpty());   // a rental shows no sale terms

    // Cancel writes nothing.
    messages_.QueueAnswers({false});
    // A queued false declines the confirmation. Save returns false and FY1 stays 待租.
    EXPECT_FALSE(w.Save());
    // A reservation has no customer name, so the question holds two spaces where the name would
    // go.
    EXPECT_EQ(messages_.Last().text, QStringLiteral("你确认将 一号房 预留  吗？"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("请确认"));
    EXPECT_EQ(status(QStringLiteral("FY1")), QStringLiteral("待租"));

    // A queued true confirms the save.
    messages_.QueueAnswers({true});
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("操作成功！"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(status(QStringLiteral("FY1")), QStringLiteral("预留"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("房源预售预留"));
    // After a save the expiry resets to today, not to the one month it opened with, and the window
    // is emptied.
    EXPECT_EQ(w.ExpiryBox()->date(), QDate::currentDate());
    EXPECT_TRUE(w.Picker()->Box(PartyBox::ListingNumber)->text().isEmpty());
    EXPECT_TRUE(w.Terms()->Box(QStringLiteral("租赁价格"))->text().isEmpty());
    EXPECT_TRUE(w.ReserveButton()->isChecked());

    // The held listing can no longer be picked.
    typeAndLeave(w.Picker(), PartyBox::ListingNumber, QStringLiteral("FY1"));
    // FY1 is now held, so the lookup clears the picked listing and the title loses the status.
    EXPECT_TRUE(w.Picker()->ListingId().isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("房源预留预售"));
}

// Switching to 预售 retitles the group and enables the deposit. A sale listing shows its sale price
// and no rent.
TEST_P(HoldViewingWindowsTest, APreSaleTypedInAsTheMatchingWindowDoes)
{
    ReservationWindow w;
    w.SelectPreSell();
    EXPECT_EQ(w.HoldGroup()->title(), QStringLiteral("预售信息"));
    EXPECT_TRUE(w.DepositBox()->isEnabled());
    typeAndLeave(w.Picker(), PartyBox::ListingNumber, QStringLiteral("FY2"));
    EXPECT_TRUE(w.Terms()->Box(QStringLiteral("租赁价格"))->text().isEmpty());
    EXPECT_EQ(w.Terms()->Box(QStringLiteral("挂牌总价"))->text(), QStringLiteral("105.6"));

    // A pre-sale checks the customer, then the deposit.
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择客户！"));
    typeAndLeave(w.Picker(), PartyBox::CustomerNumber, QStringLiteral("KH1"));
    EXPECT_EQ(w.Picker()->Box(PartyBox::CustomerName)->text(), QStringLiteral("张三"));
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请填写定金金额！"));
    // The deposit box takes amounts only; full-width digits count as digits.
    const auto accepts = [&](QString text) {
        int pos = 0;
        return w.DepositBox()->validator()->validate(text, pos) != QValidator::Invalid;
    };
    EXPECT_FALSE(accepts(QStringLiteral("五千")));
    EXPECT_FALSE(accepts(QStringLiteral("1e3")));
    EXPECT_TRUE(accepts(QStringLiteral("５０００")));
    EXPECT_TRUE(accepts(QStringLiteral("12.5")));
    // The full-width digits are stored as 5000, so they are converted before the save.
    w.DepositBox()->setText(QStringLiteral("５０００"));
    messages_.QueueAnswers({true});
    EXPECT_TRUE(w.Save());
    // The last message is the success notice, so the confirmation question is the second from the
    // end.
    EXPECT_EQ(messages_.Entries()[messages_.Entries().size() - 2].text, QStringLiteral("你确认将 二号房 预售 张三 吗？"));
    EXPECT_EQ(status(QStringLiteral("FY2")), QStringLiteral("预售"));
    EXPECT_EQ(scalar(QStringLiteral("select ld_djje from ldxx")), QStringLiteral("5000"));
    EXPECT_EQ(scalar(QStringLiteral("select kh_id from ldxx")), QStringLiteral("KH1"));

    // Back to 预留: the customer and the deposit are emptied and disabled.
    typeAndLeave(w.Picker(), PartyBox::CustomerNumber, QStringLiteral("KH1"));
    // Switching back to 预留 clears the customer picked just before and disables the deposit.
    w.SelectReserve();
    EXPECT_TRUE(w.Picker()->CustomerId().isEmpty());
    EXPECT_TRUE(w.Picker()->Box(PartyBox::CustomerName)->text().isEmpty());
    EXPECT_FALSE(w.DepositBox()->isEnabled());
}

TEST_P(HoldViewingWindowsTest, TheListCompletesOnlyOpenReservationsAndOpensViewAndStatistics)
{
    // A reservation on FY1 and a pre-sale on FY2 are saved. Their expiries lie three days ahead,
    // so neither has lapsed.
    HoldRequest r;
    r.listingId = QStringLiteral("FY1");
    r.listingName = QStringLiteral("一号房");
    r.kind = HoldKind::Reserve;
    r.expiry = QDate::currentDate().addDays(3);
    ASSERT_TRUE(AddHold(r).Done());
    r.listingId = QStringLiteral("FY2");
    r.listingName = QStringLiteral("二号房");
    r.kind = HoldKind::PreSell;
    r.customerId = QStringLiteral("KH1");
    r.deposit = QStringLiteral("3000");
    ASSERT_TRUE(AddHold(r).Done());
    // grant gives the operator the named right. The list window needs it, while statistics need a
    // right of their own.
    grant({"查看预留预售"});

    ReservationListWindow w;
    w.show();
    ASSERT_EQ(w.Grid()->RecordCount(), 2);
    // With no row selected, Complete refuses with the same hint as for a pre-sale.
    w.Complete();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：请选择未完成预留信息！"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));

    // Newest first: row 1 is the pre-sale.
    click(w.Grid(), 1);
    EXPECT_EQ(w.Grid()->CellText(1, 6), QStringLiteral("预售"));
    w.Complete();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：请选择未完成预留信息！"));
    EXPECT_EQ(status(QStringLiteral("FY2")), QStringLiteral("预售"));

    // The reservation is in row 2. Completing it puts FY1 back on offer, and the grid reloads to
    // show 是 in the done column.
    click(w.Grid(), 2);
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("一号房"));
    w.Complete();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("设置完成！"));
    EXPECT_EQ(status(QStringLiteral("FY1")), QStringLiteral("待租"));
    EXPECT_EQ(w.Grid()->CellText(2, 7), QStringLiteral("是"));

    // The view opened from row 1 shows the pre-sale with its customer phone, deposit and terms.
    click(w.Grid(), 1);
    QWidget* view = w.View();
    ASSERT_NE(view, nullptr);
    auto* hold = qobject_cast<ReservationViewWindow*>(view);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->windowTitle(), QStringLiteral("查看房源预留预售"));
    EXPECT_EQ(hold->Parties()->Box(QStringLiteral("房源名称"))->text(), QStringLiteral("二号房"));
    EXPECT_EQ(hold->Parties()->Box(QStringLiteral("联系电话"))->text(), QStringLiteral("138"));
    EXPECT_EQ(hold->DepositBox()->text(), QStringLiteral("3000"));
    EXPECT_TRUE(hold->PreSellButton()->isChecked());
    EXPECT_EQ(hold->Terms()->Box(QStringLiteral("挂牌总价"))->text(), QStringLiteral("105.6"));
    hold->Parties()->CopyCustomerButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("成功复制客户编号"));
    view->close();

    // Without the 定金统计 right, Stats returns null and says so. After the right is granted, it
    // opens.
    EXPECT_EQ(w.Stats(), nullptr);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：未经授权无法执行！"));
    grant({"定金统计"});
    QWidget* stats = w.Stats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->windowTitle(), QStringLiteral("定金统计"));
    stats->close();
}

// With no file or an empty value the fee is 50. A value in the file, here 80, wins.
TEST_P(HoldViewingWindowsTest, TheViewingWindowStartsWithTheDefaultFeeAndTheOperator)
{
    const struct {
        const char* ini;   // 其它配置.ini, or null for none
        const char* fee;
    } cases[] = {
        {nullptr, "50"},
        {"[其它配置]\r\n默认看房费=\r\n", "50"},
        {"[其它配置]\r\n默认看房费=80\r\n", "80"},
    };
    for (const auto& c : cases) {
        // The file is removed first so an earlier case cannot leak into the next one. LoadSettings
        // then reads it again before each window is built.
        QFile::remove(ProgramFolder::FilePath(QStringLiteral("其它配置.ini")));
        if (c.ini) {
            QFile file(ProgramFolder::FilePath(QStringLiteral("其它配置.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.ini);
        }
        LoadSettings();
        ViewingWindow w;
        EXPECT_EQ(w.FeeBox()->text(), QString::fromUtf8(c.fee)) << (c.ini ? c.ini : "no file");
    }
    ViewingWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("看房登记"));
    // The office staff box is fixed to the session's operator and disabled. The escort box starts
    // with nothing chosen out of the two operators.
    EXPECT_EQ(w.OfficeStaffBox()->currentText(), QStringLiteral("管理员"));
    EXPECT_FALSE(w.OfficeStaffBox()->isEnabled());
    EXPECT_EQ(w.EscortBox()->currentIndex(), -1);
    EXPECT_EQ(w.EscortBox()->count(), 2);
    EXPECT_EQ(w.Picker()->ListingGroup()->title(), QStringLiteral("房源信息"));
}

TEST_P(HoldViewingWindowsTest, AViewingIsSavedListedAndViewed)
{
    ViewingWindow w;
    // A viewing checks the listing first, then the escort.
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择房源！"));
    w.Picker()->ChooseListingByName(QStringLiteral("一号房"));
    w.Picker()->ChooseCustomerByName(QStringLiteral("张三"));
    EXPECT_FALSE(w.Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择外接人员！"));
    // Index 1 is the operator the view later shows as 小李.
    w.EscortBox()->setCurrentIndex(1);
    w.NotesBox()->setPlainText(QStringLiteral("周末再看"));
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("操作成功！"));
    // After a save the fee is empty (the default is only put in on opening); the office staff stays.
    EXPECT_TRUE(w.FeeBox()->text().isEmpty());
    EXPECT_EQ(w.OfficeStaffBox()->currentText(), QStringLiteral("管理员"));
    EXPECT_EQ(w.EscortBox()->currentIndex(), -1);
    EXPECT_TRUE(w.Picker()->ListingId().isEmpty());
    EXPECT_EQ(countRows(QStringLiteral("kfxx")), 1);

    grant({"查看看房登记", "看房费统计"});
    ViewingListWindow list;
    list.show();
    ASSERT_EQ(list.Grid()->RecordCount(), 1);
    // With no row selected, View returns null with an error message.
    EXPECT_EQ(list.View(), nullptr);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作看房信息"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示"));
    click(list.Grid(), 1);
    auto* view = qobject_cast<ViewingViewWindow*>(list.View());
    ASSERT_NE(view, nullptr);
    // The stored fee is the default 50, and the notes come back unchanged.
    EXPECT_EQ(view->Box(QStringLiteral("看房费用"))->text(), QStringLiteral("50"));
    EXPECT_EQ(view->Box(QStringLiteral("外接人员"))->text(), QStringLiteral("小李"));
    EXPECT_EQ(view->Parties()->Box(QStringLiteral("楼盘名称"))->text(), QStringLiteral("阳光花园"));
    EXPECT_EQ(view->NotesBox()->toPlainText(), QStringLiteral("周末再看"));
    view->close();
    QWidget* stats = list.Stats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->windowTitle(), QStringLiteral("看房费统计"));
    stats->close();
}

// The hold expires at the start of today, which counts as lapsed when the program starts.
TEST_P(HoldViewingWindowsTest, TheStartUpStepReleasesAHoldLapsingToday)
{
    exec(QStringLiteral("UPDATE fyxx SET fy_zt='预留' WHERE fy_id='FY1'"));
    exec(QStringLiteral("INSERT INTO ldxx (ld_id,fy_id,ld_lx,ld_djylrq,ld_zt) VALUES ('H1','FY1','预留',%1,0)")
             .arg(SqlQuoted(QDate::currentDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))));
    StartupTasks tasks;
    RegisterStartupSteps(tasks);
    // The release step must be registered under the kReleaseLapsedHolds name.
    ASSERT_TRUE(tasks.Names().contains(QString::fromUtf8(StartupTasks::kReleaseLapsedHolds)));
    // Finish runs the registered steps. The release puts FY1 back to 待租 and marks its hold done.
    tasks.Finish();
    EXPECT_EQ(status(QStringLiteral("FY1")), QStringLiteral("待租"));
    EXPECT_EQ(scalar(QStringLiteral("select ld_zt from ldxx")), QStringLiteral("1"));
}

QM58_BOTH_KINDS(HoldViewingWindowsTest);
