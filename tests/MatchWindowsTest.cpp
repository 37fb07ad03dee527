// The matching windows on both kinds: taking a record fills its criteria and empties the
// results, 匹配 lists the other side, the follow-on buttons test their permission and the
// chosen row and choose both parties in the reservation or deal window, and the customer
// list's double-click opens 客户匹配 with the customer taken.
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DbTestFixture.h"
#include "PartyRows.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "ui/customers/CustomerWindows.h"
#include "ui/matching/CustomerMatchWindow.h"
#include "ui/matching/ListingMatchWindow.h"
#include "records/matching/Matching.h"
#include "ui/matching/MatchWindows.h"
#include "ui/matching/NewMatchListWindow.h"
#include "records/matching/NewMatches.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/RecordGrid.h"

using namespace PartyRows;

namespace {

// Stands in for the reservation and deal windows: a picker, the 预留/预售 choice and the box
// the focus is to be left in.
class FollowOnHost : public QWidget
{
public:
    // The 预留 button starts checked, so a checked 预售 afterwards shows the match window changed the
    // choice, and an unchecked one shows it left it alone.
    explicit FollowOnHost(const QString& focusName)
    {
        auto* layout = new QVBoxLayout(this);
        picker = new PartyPicker(PickerHost::Reservation, this);
        hold = new QRadioButton(QStringLiteral("预留"), this);
        presale = new QRadioButton(QStringLiteral("预售"), this);
        hold->setChecked(true);
        focusBox = new QLineEdit(this);
        // The accessible name is the only mark on the box. The opener in the follow-on test passes
        // 定金金额 for 预留预售 and 甲方佣金 for anything else, and the test then expects focus to end up
        // here.
        focusBox->setAccessibleName(focusName);
        for (QWidget* w : std::initializer_list<QWidget*>{picker, hold, presale, focusBox})
            layout->addWidget(w);
    }
    // The members are public so the tests can read the picker and the buttons after the match
    // window has filled them in.
    PartyPicker* picker;
    QRadioButton* hold;
    QRadioButton* presale;
    QLineEdit* focusBox;
};

}  // namespace

// The fixture is parameterised and run for both kinds. Each test starts with one building, four
// listings in different states, and two customers: a buyer KH1 and a renter KH2.
class MatchWindowsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // If the base fixture skipped or failed, nothing is seeded, so the test body must not rely
        // on these rows.
        if (IsSkipped() || HasFatalFailure())
            return;
        Building(QStringLiteral("LP1"), QStringLiteral("阳光花园"));
        // 88 ㎡, rent 2500, 12000 元/㎡, 105.6 万元 each.
        Listing(QStringLiteral("FY1"), QStringLiteral("一号房"), QStringLiteral("yhf"), QStringLiteral("待售"), QStringLiteral("出售"));
        // FY2 is both for sale and for rent, so it can match either the buyer or the renter.
        Listing(QStringLiteral("FY2"), QStringLiteral("二号房"), QStringLiteral("ehf"), QStringLiteral("待租待售"), QStringLiteral("租售"));
        // FY3 is held (预留), which keeps it out of every match and makes TakeListing refuse it.
        Listing(QStringLiteral("FY3"), QStringLiteral("三号房"), QStringLiteral("shf"), QStringLiteral("预留"), QStringLiteral("出售"));
        Listing(QStringLiteral("FY4"), QStringLiteral("四号房"), QStringLiteral("sihf"), QStringLiteral("待租"), QStringLiteral("出租"));
        // KH1 wants at least 80 ㎡. The upper area and every price field are 0, and the seeded 88 ㎡
        // listings still match, so these zeros do not exclude them.
        PartyRows::Run(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_xldh,kh_xb,kh_md,kh_hxyq,kh_lc,kh_zlc,kh_mj,kh_zmj,kh_dj,"
                           "kh_zdj,kh_zj,kh_zzj) VALUES ('KH1','张三','13800000001','男','求购','','0','0','80','0','0',"
                           "'0','0','0')"));
        // KH2 rents with a unit price of 2000 to 3000, which the seeded rent of 2500 falls within.
        PartyRows::Run(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_xldh,kh_xb,kh_md,kh_hxyq,kh_lc,kh_zlc,kh_mj,kh_zmj,kh_dj,"
                           "kh_zdj,kh_zj,kh_zzj) VALUES ('KH2','李四','13800000002','女','求租','','0','0','0','0','2000',"
                           "'3000','0','0')"));
        ResetViewLimit();
    }
    void TearDown() override
    {
        // The openers installed by the tests capture locals by reference. Resetting them here
        // stops a later test from calling into a finished test's frame.
        SetNamedTaskWindowOpener(nullptr);
        SetCustomerMatchOpener(nullptr);
        // Clearing the session drops any permissions granted with grant(), so every test starts
        // without them.
        Session().Clear();
        StoreTest::TearDown();
    }
    // Turns on each named permission in the session. The names are UTF-8 literals, converted
    // before they are set.
    void grant(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            Session().Permissions.Set(QString::fromUtf8(n), true);
    }
    // Row is 1-based, matching CellText, so choose(grid, 2) makes model row 1 current. Column 1
    // holds the record number.
    static void choose(RecordGrid* grid, int row)
    {
        grid->setCurrentIndex(grid->model()->index(row - 1, 1));
    }

    // Records each message shown through the message seam, so the tests can check the last text,
    // title and icon.
    RecordingMessages messages_;
};

TEST_P(MatchWindowsTest, CustomerMatchTakesTheCustomerAndListsTheListingsThatFit)
{
    CustomerMatchWindow w;
    // No customer has been taken yet, so Match only warns and lists nothing.
    w.Match();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择客户！"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));

    ASSERT_TRUE(w.TakeCustomer(QStringLiteral("KH1")));
    EXPECT_EQ(w.Picker()->Box(PartyBox::CustomerName)->text(), QStringLiteral("张三"));
    EXPECT_EQ(w.Picker()->Value(QStringLiteral("联系电话"))->text(), QStringLiteral("13800000001"));
    // The area criterion is shown as the stored lower and upper values joined by a dash: 80 and 0
    // give "80-0".
    EXPECT_EQ(w.Value(QStringLiteral("面积要求"))->text(), QStringLiteral("80-0"));
    // Taking a customer counts one in ckkhtj under operator 1001.
    EXPECT_EQ(scalar(QStringLiteral("select ck_cs from ckkhtj where ck_czy='1001'")), QStringLiteral("1"));

    w.Match();
    // The 售 listings on offer, newest number first; the held FY3 and the let-only FY4 never.
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    // Column 3 shows the building's name rather than its number LP1.
    EXPECT_EQ(w.Grid()->CellText(1, 1), QStringLiteral("FY2"));
    EXPECT_EQ(w.Grid()->CellText(1, 3), QStringLiteral("阳光花园"));
    EXPECT_EQ(w.Grid()->CellText(2, 1), QStringLiteral("FY1"));
    choose(w.Grid(), 2);
    EXPECT_EQ(w.Grid()->SelectedKey(), QStringLiteral("FY1"));
    // Choosing a row replaces the record count in the status label with the chosen listing's name.
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("一号房"));

    // Taking another customer empties the results and forgets the chosen row.
    ASSERT_TRUE(w.TakeCustomer(QStringLiteral("KH2")));
    EXPECT_EQ(w.Grid()->RecordCount(), 0);
    EXPECT_TRUE(w.Grid()->SelectedKey().isEmpty());
    EXPECT_TRUE(w.StatusLabel()->text().isEmpty());
    w.Match();
    // Only KH2's rent range is checked here. 2500 lies within 2000 to 3000, while FY1 is sale-only
    // and FY3 is held.
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));   // FY2 and FY4 on the rent

    // A stored range as typed: "abc" to "3000元" is up to 3000, so both rents of 2500 fit;
    // up to "2000元" none does.
    PartyRows::Run(QStringLiteral("UPDATE khxx SET kh_dj = 'abc', kh_zdj = '3000元' WHERE kh_id = 'KH2'"));
    ASSERT_TRUE(w.TakeCustomer(QStringLiteral("KH2")));
    // The criterion shows the stored text exactly as it was typed, without cleaning it.
    EXPECT_EQ(w.Value(QStringLiteral("单价要求"))->text(), QStringLiteral("abc-3000元"));
    w.Match();
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    PartyRows::Run(QStringLiteral("UPDATE khxx SET kh_zdj = '2000元' WHERE kh_id = 'KH2'"));
    ASSERT_TRUE(w.TakeCustomer(QStringLiteral("KH2")));
    w.Match();
    // An empty result shows this text rather than "共 0 条记录".
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("未查询到记录"));
    EXPECT_EQ(w.Grid()->RecordCount(), 0);

    // A number matching no customer clears the choice and its criteria.
    EXPECT_FALSE(w.TakeCustomer(QStringLiteral("KH9")));
    EXPECT_TRUE(w.ChosenId().isEmpty());
    EXPECT_TRUE(w.Value(QStringLiteral("面积要求"))->text().isEmpty());
}

TEST_P(MatchWindowsTest, ListingMatchOffersOnlyListingsOnOfferAndListsTheCustomers)
{
    ListingMatchWindow w;
    // A held listing is refused and nothing is taken, so the Match that follows still warns.
    EXPECT_FALSE(w.TakeListing(QStringLiteral("FY3")));   // held
    w.Match();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择房源！"));
    ASSERT_TRUE(w.TakeListing(QStringLiteral("FY2")));
    EXPECT_EQ(w.Value(QStringLiteral("租售目的"))->text(), QStringLiteral("租售"));
    EXPECT_EQ(w.Value(QStringLiteral("租价信息"))->text(), QStringLiteral("2500"));
    w.Match();
    // 租售: the buyer on his area, the renter on the rent.
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    EXPECT_EQ(w.Grid()->CellText(1, 1), QStringLiteral("KH2"));
    EXPECT_EQ(w.Grid()->CellText(2, 1), QStringLiteral("KH1"));
}

TEST_P(MatchWindowsTest, FollowOnsTestPermissionAndRowThenChooseBothPartiesInTheHost)
{
    QList<QPointer<FollowOnHost>> opened;
    QStringList names;
    // The opener stands in for the shell. It records each requested name and returns a fresh host
    // that deletes itself on close. The QPointers in opened turn null once a host is gone, which
    // the cleanup loop at the end relies on.
    SetNamedTaskWindowOpener([&](const QString& name) -> QWidget* {
        names << name;
        auto* host = new FollowOnHost(name == QStringLiteral("预留预售") ? QStringLiteral("定金金额")
                                                                        : QStringLiteral("甲方佣金"));
        host->setAttribute(Qt::WA_DeleteOnClose);
        host->show();
        opened << host;
        return host;
    });
    CustomerMatchWindow w;
    w.show();
    ASSERT_TRUE(w.TakeCustomer(QStringLiteral("KH1")));
    w.Match();

    // Without the 预留预售 permission the follow-on opens nothing and shows the unauthorised message.
    EXPECT_EQ(w.PreSell(), nullptr);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：未经授权无法执行！"));
    grant({"预留预售", "新增租售", "查看房源"});
    // With all three permissions but no chosen row, each follow-on fails the same way. The row
    // check comes after the permission check and before any window is opened, as the empty names
    // list then shows.
    for (auto action : {&MatchWindow::PreSell, &MatchWindow::Deal, &MatchWindow::View}) {
        messages_.Clear();
        EXPECT_EQ((w.*action)(), nullptr);
        EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示"));
        EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作房源"));
        EXPECT_EQ(messages_.Last().icon, MessageIcon::Critical);
    }
    EXPECT_TRUE(names.isEmpty());

    choose(w.Grid(), 2);   // FY1
    ASSERT_NE(w.PreSell(), nullptr);
    ASSERT_EQ(opened.size(), 1);
    FollowOnHost* host = opened.last();
    // For 预留预售 the follow-on switches the host to 预售 and fills both parties into its picker.
    EXPECT_TRUE(host->presale->isChecked());
    EXPECT_EQ(host->picker->ListingId(), QStringLiteral("FY1"));
    EXPECT_EQ(host->picker->CustomerId(), QStringLiteral("KH1"));
    EXPECT_EQ(host->focusWidget(), host->focusBox);

    ASSERT_NE(w.Deal(), nullptr);
    EXPECT_EQ(names, (QStringList{QStringLiteral("预留预售"), QStringLiteral("新增租售")}));
    // The deal window is opened by 新增租售, and its 预留/预售 choice is left at the default.
    EXPECT_FALSE(opened.last()->presale->isChecked());
    EXPECT_EQ(opened.last()->picker->ListingId(), QStringLiteral("FY1"));
    EXPECT_EQ(opened.last()->picker->CustomerId(), QStringLiteral("KH1"));
    for (FollowOnHost* h : opened)
        if (h)
            h->close();
}

TEST_P(MatchWindowsTest, TheCustomerListsDoubleClickOpensCustomerMatchWithTheCustomer)
{
    QPointer<QWidget> made;
    SetNamedTaskWindowOpener([&](const QString& name) -> QWidget* {
        EXPECT_EQ(name, QStringLiteral("客户匹配"));
        made = new CustomerMatchWindow;
        made->setAttribute(Qt::WA_DeleteOnClose);
        return made;
    });
    // Registration routes OpenCustomerMatch through the named-window opener installed above. The
    // returned window has the customer already taken.
    RegisterMatchWindows();
    auto* window = qobject_cast<CustomerMatchWindow*>(OpenCustomerMatch(QStringLiteral("KH2")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ChosenId(), QStringLiteral("KH2"));
    EXPECT_EQ(window->Value(QStringLiteral("单价要求"))->text(), QStringLiteral("2000-3000"));
    // made is a QPointer, so if the window has already closed and deleted itself, this deletes
    // null and does nothing.
    delete made;
}

TEST_P(MatchWindowsTest, NearMissesComeAfterTheExactMatchesColouredAndWithTheirReasons)
{
    // FY4's rent 2750 over KH2's 3000 would fit; 3200 misses by 7 %.
    PartyRows::Run(QStringLiteral("UPDATE fyxx SET fy_zljg = '3200' WHERE fy_id = 'FY4'"));
    CustomerMatchWindow w;
    ASSERT_TRUE(w.TakeCustomer(QStringLiteral("KH2")));
    // The column index is used both for the header and visibility checks and for CellText.
    const int reasonColumn = kMatchReasonField + 1;
    w.Match();
    // With near misses off, only FY2 at 2500 fits KH2's upper limit of 3000.
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 1 条记录"));
    // The reason column is hidden whenever near misses are not shown.
    EXPECT_TRUE(w.Grid()->isColumnHidden(reasonColumn));

    w.NearBox()->setChecked(true);
    w.Match();
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    EXPECT_FALSE(w.Grid()->isColumnHidden(reasonColumn));
    EXPECT_EQ(w.Grid()->model()->headerData(reasonColumn, Qt::Horizontal).toString(), QStringLiteral("相近原因"));
    // Reads the row colour from the record-number cell of a 1-based row.
    const auto colour = [&](int row) {
        return w.Grid()->model()->data(w.Grid()->model()->index(row - 1, 1), RecordGridModel::ColourRole).toUInt();
    };
    EXPECT_EQ(w.Grid()->CellText(1, 1), QStringLiteral("FY2"));
    EXPECT_EQ(w.Grid()->CellText(1, reasonColumn), QString());
    EXPECT_NE(colour(1), kNearMatchColour);
    EXPECT_EQ(w.Grid()->CellText(2, 1), QStringLiteral("FY4"));
    // The reason is derived from (3200 − 3000) / 3000 ≈ 6.7 %, shown rounded as 7%.
    EXPECT_EQ(w.Grid()->CellText(2, reasonColumn), QStringLiteral("租金高出7%"));
    EXPECT_EQ(colour(2), kNearMatchColour);

    // The other direction: FY4 against the customers, KH2 a near miss.
    ListingMatchWindow l;
    ASSERT_TRUE(l.TakeListing(QStringLiteral("FY4")));
    l.NearBox()->setChecked(true);
    l.Match();
    EXPECT_EQ(l.Grid()->CellText(1, 1), QStringLiteral("KH2"));
    EXPECT_EQ(l.Grid()->CellText(1, reasonColumn), QStringLiteral("租金高出7%"));
    l.NearBox()->setChecked(false);
    // With near misses off again, FY4's rent of 3200 fits no customer.
    l.Match();
    EXPECT_EQ(l.StatusLabel()->text(), QStringLiteral("未查询到记录"));
}

TEST_P(MatchWindowsTest, ANewMatchOpensCustomerMatchWithTheMatchAndIsThenSeen)
{
    // KH2 fits FY2 and FY4 (rent 2500); FY3 is held, and KH1 is 1002's and buys FY1.
    PartyRows::Run(QStringLiteral("UPDATE khxx SET kh_czy = '1002' WHERE kh_id = 'KH1'"));
    // Each row pairs a listing with a customer in xpxx. The rows include a held listing, and a
    // customer and listing belonging to other operators.
    for (const char* row : {"'FY2', 'KH2'", "'FY4', 'KH2'", "'FY3', 'KH2'", "'FY1', 'KH1'"})
        PartyRows::Run(QStringLiteral("INSERT INTO xpxx (fy_id, kh_id) VALUES (%1)").arg(QString::fromUtf8(row)));
    PartyRows::Run(QStringLiteral("UPDATE fyxx SET fy_czy = '1001'"));
    PartyRows::Run(QStringLiteral("UPDATE fyxx SET fy_czy = '1003' WHERE fy_id = 'FY1'"));
    QPointer<QWidget> made;
    SetNamedTaskWindowOpener([&](const QString& name) -> QWidget* {
        EXPECT_EQ(name, QStringLiteral("客户匹配"));
        made = new CustomerMatchWindow;
        made->setAttribute(Qt::WA_DeleteOnClose);
        return made;
    });
    NewMatchListWindow list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("新匹配"));
    // 1001's own: his listings FY2 and FY4 (FY3 is not on offer).
    EXPECT_EQ(list.Grid()->RecordCount(), 2);
    EXPECT_EQ(list.Match(), nullptr);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作客户"));
    // The order of FY2 and FY4 is not fixed, so FY4's row is located by the listing number in
    // column 3.
    const int fy4 = list.Grid()->CellText(1, 3) == QStringLiteral("FY4") ? 1 : 2;
    choose(list.Grid(), fy4);
    // Match opens customer matching through the opener, with KH2 taken, and has already run the
    // match, hence the two records.
    auto* window = qobject_cast<CustomerMatchWindow*>(list.Match());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ChosenId(), QStringLiteral("KH2"));
    EXPECT_EQ(window->StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    // Opening the match marks that pairing as seen, leaving only FY2's pairing unseen for operator
    // 1001.
    EXPECT_EQ(scalar(QStringLiteral("SELECT xp_yd FROM xpxx WHERE fy_id = 'FY4'")), QStringLiteral("1"));
    EXPECT_EQ(CountNewMatches({false, QStringLiteral("1001")}), 1);
    EXPECT_EQ(CountNewMatches({true, {}}), 2);
    delete made;
}

// Instantiates every test in the fixture for both kinds.
QM58_BOTH_KINDS(MatchWindowsTest);
