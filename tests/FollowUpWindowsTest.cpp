// The listing list, the follow-up windows, the reminder lists and the reminder panel after
// login, offscreen on both kinds: what the operator clicks, sees and is told.
#include "DbTestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/Operators.h"
#include "admin/PasswordDigest.h"
#include "app/SessionHooks.h"
#include "core/IniFile.h"
#include "records/listings/SelectedListing.h"
#include "ui/admin/LoginWindow.h"
#include "ui/listings/FollowUpListWindow.h"
#include "ui/listings/FollowUpWindow.h"
#include "ui/listings/FollowUpWindows.h"
#include "ui/listings/ListingEditWindow.h"
#include "ui/listings/ListingListWindow.h"
#include "ui/listings/ReminderListWindows.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ReminderPanel.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"

// Each test starts with operator 1001 logged in with no permissions, no selected listing,
// numbering reset, and four listings of different types, states, floors and prices.
class FollowUpWindowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session is cleared first, so permissions and state from an earlier test cannot carry
        // over.
        Session().Clear();
        Session().OperatorId = QStringLiteral("1001");
        Session().LoggedIn = true;
        ResetRecordNumbering();
        SetSelectedListing({});
        // The columns are number, type, state, name, floor and total price. The rentals have no
        // price, FY2 is on floor 7 at 80, and FY4 is on floor 9 at 120.
        const char* rows[] = {
            "('FY1', '出租', '待租', '花园一号', '6', '')",   "('FY2', '出售', '已售', '花园二号', '7', '80')",
            "('FY3', '出租', '已租', '阳光三号', '2', '')",   "('FY4', '出售', '预留', '阳光四号', '9', '120')",
        };
        for (const char* r : rows)
            exec(QStringLiteral("INSERT INTO fyxx (fy_id, fy_lx, fy_zt, fy_name, fy_lc, fy_gpzj) VALUES ")
                 + QString::fromUtf8(r));
    }
    // Settings, numbering and the session are process-wide, and the reminder test changes the
    // settings, so all three are restored before the base tear-down.
    void TearDown() override
    {
        SetSettings(AppConfig());
        ResetRecordNumbering();
        Session().Clear();
        DbTest::TearDown();
    }
    void grant(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            Session().Permissions.Set(QString::fromUtf8(n), true);
    }
    // Grid rows and columns are counted from 1, and column 1 holds each row's number.
    static QStringList keys(RecordGrid* grid)
    {
        QStringList k;
        for (int r = 1; r <= grid->RecordCount(); ++r)
            k << grid->CellText(r, 1);
        return k;
    }
    // Turns the grid's 1-based row into the view's 0-based row.
    static void choose(RecordGrid* grid, int row)
    {
        grid->selectRow(row - 1);
    }

    // Collects the messages the windows show; tests read them back through Last() and Entries().
    RecordingMessages messages_;
};

TEST_P(FollowUpWindowsTest, ListingListFiltersSearchesAndGuardsRowActions)
{
    ListingListWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("房源列表"));
    RecordGrid* grid = w.Grid();
    // With every state box ticked, all four listings are shown in descending number order.
    EXPECT_EQ(keys(grid), (QStringList{"FY4", "FY3", "FY2", "FY1"}));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 4 条记录"));

    // Unticking 已售 and 已租 drops FY2 and FY3. Unticking 预留 then drops FY4.
    w.StatusBox(QStringLiteral("已售"))->click();
    w.StatusBox(QStringLiteral("已租"))->click();
    EXPECT_EQ(keys(grid), (QStringList{"FY4", "FY1"}));
    w.StatusBox(QStringLiteral("预留"))->click();
    EXPECT_EQ(keys(grid), QStringList{"FY1"});

    // Text search: the status boxes' exclusions no longer apply.
    w.TextPanels()[0].field->setCurrentIndex(4);   // 房源名称
    // With fuzzy matching on, a name containing 花园 matches FY1 and FY2. FY2 is 已售 and was excluded
    // by the boxes a moment ago.
    w.TextPanels()[0].fuzzy->setChecked(true);
    w.TextPanels()[0].text->setText(QStringLiteral("花园"));
    w.TextSearchButton()->click();
    EXPECT_EQ(keys(grid), (QStringList{"FY2", "FY1"}));
    // The text search leaves the boxes as they were; it does not re-tick them.
    EXPECT_FALSE(w.StatusBox(QStringLiteral("预留"))->isChecked());

    // An empty second panel stops the search and keeps the list.
    w.TextPanels()[1].field->setCurrentIndex(3);
    w.TextSearchButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请输入第二查询内容！"));
    EXPECT_EQ(keys(grid), (QStringList{"FY2", "FY1"}));
    EXPECT_TRUE(w.TextSearchButton()->isEnabled());

    // Range search: 所在楼层 大于 5 and 挂牌总价 小于 100; a non-number is refused.
    w.RangePanels()[0].field->setCurrentIndex(1);
    w.RangePanels()[0].comparison->setCurrentIndex(2);
    w.RangePanels()[0].value->setText(QStringLiteral("5"));
    w.RangePanels()[1].field->setCurrentIndex(6);
    w.RangePanels()[1].comparison->setCurrentIndex(1);
    w.RangePanels()[1].value->setText(QStringLiteral("100"));
    w.RangeSearchButton()->click();
    EXPECT_EQ(keys(grid), (QStringList{"FY2", "FY1"}));
    // The trailing quote makes the value not a number, so it is refused before any query and the
    // list stays.
    w.RangePanels()[1].value->setText(QStringLiteral("100'"));
    w.RangeSearchButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("第二查询条件必须是数字！"));
    EXPECT_EQ(keys(grid), (QStringList{"FY2", "FY1"}));

    // 刷新: every listing, every box ticked.
    w.ActionButton(QStringLiteral("刷新"))->click();
    EXPECT_EQ(keys(grid).size(), 4);
    EXPECT_TRUE(w.StatusBox(QStringLiteral("预留"))->isChecked());

    // Row actions: the permission first, then a chosen row.
    const int before = messages_.Entries().size();
    w.ActionButton(QStringLiteral("修改"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：未经授权无法执行！"));
    grant({"修改房源", "删除房源", "房源跟进"});
    w.ActionButton(QStringLiteral("修改"))->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作房源"));
    EXPECT_EQ(messages_.Entries().size(), before + 2);

    // The header menu hides a column and shows it again.
    grid->SetColumnShown(6, false);
    EXPECT_FALSE(grid->IsColumnShown(6));
    grid->SetColumnShown(6, true);
    EXPECT_TRUE(grid->IsColumnShown(6));

    // Deleting the chosen listing (FY1, no deal): told, and the list shows every listing again.
    choose(grid, 4);
    EXPECT_EQ(w.SelectedNumber(), QStringLiteral("FY1"));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("花园一号"));
    w.ActionButton(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功！"));
    // After the delete the list is reloaded without FY1 and the selection is cleared.
    EXPECT_EQ(keys(grid), (QStringList{"FY4", "FY3", "FY2"}));
    EXPECT_TRUE(w.SelectedNumber().isEmpty());

    // A listing saved in its edit window shows at once, under the condition in force.
    choose(grid, 3);
    auto* edit = qobject_cast<ListingEditWindow*>(w.Change());
    ASSERT_NE(edit, nullptr);
    exec(QStringLiteral("UPDATE fyxx SET fy_name='花园二号改' WHERE fy_id='FY2'"));
    emit edit->listingChanged(QStringLiteral("FY2"));
    EXPECT_EQ(grid->CellText(3, 4), QStringLiteral("花园二号改"));
    edit->close();
    // The test owns the edit window returned by Change() and deletes it itself.
    delete edit;

    // 跟进 on the chosen row opens the follow-up window of that listing.
    choose(grid, 1);
    QWidget* opened = w.FollowUp();
    ASSERT_NE(opened, nullptr);
    auto* followUp = qobject_cast<FollowUpWindow*>(opened);
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->ListingId(), QStringLiteral("FY4"));
    opened->close();
    delete opened;
}

TEST_P(FollowUpWindowsTest, FollowUpWindowStoresAndTheListCompletesOnce)
{
    // The new window is built without a listing number and picks up FY1 from the selected listing;
    // the row later found under FY1 shows this.
    SetSelectedListing(QStringLiteral("FY1"));
    auto* w = new FollowUpWindow;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("房源跟进"));
    EXPECT_EQ(w->WayBox()->currentText(), QStringLiteral("日常描述"));
    EXPECT_EQ(w->StateBox()->currentText(), QStringLiteral("执行中"));
    EXPECT_EQ(w->DueBox()->date(), QDate::currentDate());
    // Submitting with the default, empty details is refused before anything is stored.
    w->SubmitButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请填写详细信息！"));
    w->WayBox()->setCurrentText(QStringLiteral("上门"));
    w->RemindBox()->setChecked(true);
    w->DetailsBox()->setPlainText(QStringLiteral("带客户看房"));
    w->SubmitButton()->click();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("操作成功！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT gj_zxfs FROM fygjxx")), QStringLiteral("上门"));
    delete w;

    FollowUpListWindow list(QStringLiteral("FY1"));
    EXPECT_EQ(list.SearchBox()->text(), QStringLiteral("FY1"));
    ASSERT_EQ(list.Grid()->RecordCount(), 1);
    // Complete stays disabled until a row is chosen, and calling Complete() directly still refuses
    // with a message.
    EXPECT_FALSE(list.CompleteButton()->isEnabled());
    list.Complete();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请先选择跟进信息！"));
    choose(list.Grid(), 1);
    EXPECT_EQ(list.Box(QStringLiteral("房源名称"))->text(), QStringLiteral("花园一号"));
    // The stored reminder flag 1 is shown as 是.
    EXPECT_EQ(list.Box(QStringLiteral("是否提醒"))->text(), QStringLiteral("是"));
    EXPECT_EQ(list.StateBox()->currentText(), QStringLiteral("执行中"));
    ASSERT_TRUE(list.CompleteButton()->isEnabled());
    list.CompleteButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("完成跟进！"));
    // After completing, the detail boxes are cleared and the button is disabled again, so the same
    // row cannot be completed twice from here.
    EXPECT_TRUE(list.Box(QStringLiteral("跟进编号"))->text().isEmpty());
    EXPECT_FALSE(list.CompleteButton()->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("SELECT gj_gjzt FROM fygjxx")), QStringLiteral("已执行"));

    list.SearchBox()->clear();
    list.Find();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请房源编号后查找！"));
}

TEST_P(FollowUpWindowsTest, ReminderPanelAfterLoginAndEndingARentalFromItsList)
{
    // The digest of 123 is stored, so typing 123 at login matches it. All permissions are saved
    // for 1001.
    exec(QStringLiteral("INSERT INTO czy (czy_id, czy_name, czy_password) VALUES ('1001', '管理员', '%1')")
             .arg(PasswordDigest(QStringLiteral("123"))));
    PermissionFlags all;
    all.fill(true);
    ::SavePermissions(QStringLiteral("1001"), all);
    exec(QStringLiteral("INSERT INTO khxx (kh_id, kh_name, kh_wcjd) VALUES ('KH1', '张三', '已')"));
    // HT1 is running, belongs to operator 1002 and was due in 2020. The two follow-ups belong to
    // 1001, have reminders on and are long due.
    exec(QStringLiteral("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx, zs_js, zs_zldqrq, zs_czy) VALUES "
                        "('HT1', 'FY3', 'KH1', '出租', 0, '2020-01-01 00:00:00', '1002')"));
    for (const char* g : {"G1", "G2"})
        exec(QStringLiteral("INSERT INTO fygjxx (gj_id, fy_id, gj_gjzt, gj_tx, gj_zxrq, gj_czy) VALUES "
                            "('%1', 'FY1', '执行中', 1, '2020-01-01 00:00:00', '1001')")
                 .arg(QString::fromUtf8(g)));

    // Own rows: no due rental of 1001's, two follow-ups: only the second button shows.
    Session().Clear();
    MainWindow main;
    InstallSessionHooks(main);
    main.ResetNavigation();
    LoginWindow login(&main);
    login.NumberBox()->setText(QStringLiteral("1001"));
    login.PasswordBox()->setText(QStringLiteral("123"));
    login.Submit();
    ReminderPanel* panel = main.Reminder();
    // The panel is shown and filled right after Submit, with no separate CountReminders call.
    EXPECT_FALSE(panel->isHidden());
    // In own scope HT1, being 1002's, does not count: no rentals are due, so only the follow-up
    // button shows.
    EXPECT_TRUE(panel->RentalButton()->isHidden());
    EXPECT_FALSE(panel->FollowUpButton()->isHidden());
    EXPECT_EQ(panel->Summary(), QStringLiteral("到期出租信息共 <b><font color=red>0</font></b> 条<br><br>"
                                               "需要跟进信息共 <b><font color=red>2</font></b> 条"));

    // Everyone's rows: the other operator's rental counts too.
    IniFile ini;
    ini.setValue(QStringLiteral("其它配置"), QStringLiteral("信息提示是否查看全部"), QStringLiteral("真"));
    SetSettings(AppConfig::Read(ini));
    // Once the setting switches to all operators, the count is redone on the main window and HT1
    // now counts.
    CountReminders(main);
    EXPECT_FALSE(panel->RentalButton()->isHidden());
    EXPECT_TRUE(panel->Summary().contains(QStringLiteral("到期出租信息共 <b><font color=red>1</font></b>")));

    RentalExpiryWindow rentals;
    EXPECT_EQ(rentals.windowTitle(), QStringLiteral("房源出租到期提示列表"));
    // The setting is still all, so 1002's rental is the one row listed.
    ASSERT_EQ(rentals.Grid()->RecordCount(), 1);
    rentals.CompleteButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请先选择操作信息！"));
    choose(rentals.Grid(), 1);
    EXPECT_EQ(rentals.NameLabel()->text(), QStringLiteral("阳光三号"));
    rentals.CompleteButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("重置房源完成！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT fy_zt FROM fyxx WHERE fy_id='FY3'")), QStringLiteral("待租"));
    // KH1 had no other running rental, so ending HT1 resets the customer.
    EXPECT_EQ(scalar(QStringLiteral("SELECT kh_wcjd FROM khxx")), QStringLiteral("未"));
    rentals.CompleteButton()->click();   // the row is stale now
    EXPECT_EQ(messages_.Last().text, QStringLiteral("该租赁已结束，房源状态未作改动！"));

    FollowUpReminderWindow followUps;
    // Both of 1001's open follow-ups are listed. Completing one leaves exactly one row marked
    // done.
    ASSERT_EQ(followUps.Grid()->RecordCount(), 2);
    choose(followUps.Grid(), 1);
    followUps.CompleteButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("完成跟进！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fygjxx WHERE gj_gjzt='已执行'")), QStringLiteral("1"));
}

QM58_BOTH_KINDS(FollowUpWindowsTest);
