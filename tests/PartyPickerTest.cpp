// The listing and customer picker on both kinds: suggestions, exact lookups, the exclusions
// of each host window and the customer fill with its contact-view count.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DbTestFixture.h"
#include "PartyRows.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "records/PartyLookup.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/SuggestionBox.h"

using namespace PartyRows;

class PartyPickerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The seeded listings cover four statuses, and FY2 and FY4 are for sale. Two customers
        // share one name and the pinyin key "zs", to test ambiguous lookups.
        Building(QStringLiteral("LP1"), QStringLiteral("阳光花园"));
        Listing(QStringLiteral("FY1"), QStringLiteral("张三小屋"), QStringLiteral("zsxw"), QStringLiteral("待租"));
        Listing(QStringLiteral("FY2"), QStringLiteral("张山公寓"), QStringLiteral("zsgy"), QStringLiteral("预售"),
                QStringLiteral("出售"));
        Listing(QStringLiteral("FY3"), QStringLiteral("张氏别墅"), QStringLiteral("zsbs"), QStringLiteral("预留"));
        Listing(QStringLiteral("FY4"), QStringLiteral("李四洋房"), QStringLiteral("lsyf"), QStringLiteral("已售"),
                QStringLiteral("出售"));
        Customer(QStringLiteral("KH1"), QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("13800000001"));
        Customer(QStringLiteral("KH2"), QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("13800000002"));
        Customer(QStringLiteral("KH3"), QStringLiteral("王五"), QStringLiteral("ww"), QStringLiteral("13800000003"));
    }
};

TEST_P(PartyPickerTest, SuggestionsFollowTheTypedTextAndTheHostsExclusions)
{
    const struct {
        PickerHost host;
        PartyBox box;
        const char* typed;
        std::optional<QStringList> expected;
    } cases[] = {
        // One ASCII letter is one byte: the list is left alone.
        {PickerHost::Deal, PartyBox::ListingName, "z", std::nullopt},
        // By pinyin key; the deal may pick the pre-sold FY2, never the held FY3.
        {PickerHost::Deal, PartyBox::ListingName, "zs", QStringList{"张三小屋", "张山公寓"}},
        {PickerHost::Reservation, PartyBox::ListingName, "zs", QStringList{"张三小屋"}},
        {PickerHost::Viewing, PartyBox::ListingName, "ZS", QStringList{"张三小屋"}},
        // One Chinese character is two bytes: suggestions start.
        {PickerHost::Deal, PartyBox::ListingName, "张", QStringList{"张三小屋", "张山公寓"}},
        {PickerHost::Deal, PartyBox::ListingNumber, "FY", QStringList{"FY1", "FY2"}},
        {PickerHost::Viewing, PartyBox::ListingNumber, "FY", QStringList{"FY1"}},
        {PickerHost::Deal, PartyBox::CustomerName, "zhs", QStringList{}},
        {PickerHost::Deal, PartyBox::CustomerName, "zs", QStringList{"张三", "张三"}},
        {PickerHost::Deal, PartyBox::CustomerNumber, "H3", QStringList{"KH3"}},
        // A quote is searched for, not SQL.
        {PickerHost::Deal, PartyBox::ListingName, "x' or '1'='1", QStringList{}},
    };
    for (const auto& c : cases) {
        // A std::nullopt result means the suggestion list was not touched. Both lists are sorted
        // so that only membership is compared and not order.
        std::optional<QStringList> got =
            PartySuggestions(c.box, QString::fromUtf8(c.typed), ExcludedStatuses(c.host));
        if (got)
            got->sort();
        std::optional<QStringList> want = c.expected;
        if (want)
            want->sort();
        EXPECT_EQ(got, want) << c.typed << " host " << int(c.host);
    }
}

TEST_P(PartyPickerTest, ThePinyinKeyOfThreeLettersFindsTheName)
{
    Listing(QStringLiteral("FY9"), QStringLiteral("张和顺铺"), QStringLiteral("zhsp"), QStringLiteral("待售"),
            QStringLiteral("出售"));
    Customer(QStringLiteral("KH9"), QStringLiteral("张红山"), QStringLiteral("zhs"), QStringLiteral("139"));
    // The three-letter key "zhs" matches the four-letter key "zhsp", so a key is matched as
    // leading text. Passing no excluded statuses filters nothing.
    EXPECT_EQ(PartySuggestions(PartyBox::ListingName, QStringLiteral("zhs"), ExcludedStatuses(PickerHost::Viewing)),
              QStringList{QStringLiteral("张和顺铺")});
    EXPECT_EQ(PartySuggestions(PartyBox::CustomerName, QStringLiteral("zhs"), {}),
              QStringList{QStringLiteral("张红山")});
}

TEST_P(PartyPickerTest, ChoosingAListingFillsTheGroupAndAnExcludedStatusClearsIt)
{
    // The messages are recorded rather than shown, so the test can check at the end that the
    // refusals produced none.
    RecordingMessages messages;
    PartyPicker picker(PickerHost::Reservation);
    int chosen = 0, cleared = 0;
    QObject::connect(&picker, &PartyPicker::listingChosen, [&](const ListingParty& l) {
        ++chosen;
        EXPECT_EQ(l.Field(QStringLiteral("fy_zljg")), QStringLiteral("2500"));
    });
    QObject::connect(&picker, &PartyPicker::listingCleared, [&] { ++cleared; });

    ASSERT_TRUE(picker.ChooseListingByNumber(QStringLiteral("FY1")));
    EXPECT_EQ(picker.ListingId(), QStringLiteral("FY1"));
    EXPECT_EQ(picker.Box(PartyBox::ListingName)->text(), QStringLiteral("张三小屋"));
    EXPECT_EQ(picker.Value(QStringLiteral("楼盘名称"))->text(), QStringLiteral("阳光花园"));
    EXPECT_EQ(picker.Value(QStringLiteral("所在楼栋"))->text(), QStringLiteral("3栋"));
    EXPECT_EQ(picker.Value(QStringLiteral("门牌号码"))->text(), QStringLiteral("301"));
    EXPECT_EQ(chosen, 1);

    // Leaving the number box with a held listing's number clears the party.
    picker.Box(PartyBox::ListingNumber)->setText(QStringLiteral("FY3"));
    picker.List(PartyBox::ListingNumber)->BoxLeft();
    EXPECT_TRUE(picker.ListingId().isEmpty());
    EXPECT_TRUE(picker.Box(PartyBox::ListingName)->text().isEmpty());
    EXPECT_TRUE(picker.Value(QStringLiteral("楼盘名称"))->text().isEmpty());
    EXPECT_EQ(cleared, 1);

    // A pre-sold listing: the deal picks it, a reservation does not.
    EXPECT_FALSE(picker.ChooseListingByName(QStringLiteral("张山公寓")));
    PartyPicker deal(PickerHost::Deal);
    EXPECT_TRUE(deal.ChooseListingByName(QStringLiteral("张山公寓")));
    EXPECT_EQ(deal.Box(PartyBox::ListingNumber)->text(), QStringLiteral("FY2"));
    EXPECT_EQ(deal.ListingGroup()->title(), QStringLiteral("房源信息（甲方）"));
    EXPECT_TRUE(messages.Entries().isEmpty());
}

TEST_P(PartyPickerTest, PickingASuggestionChoosesByItsValue)
{
    PartyPicker picker(PickerHost::Viewing);
    EXPECT_EQ(picker.CustomerGroup()->title(), QStringLiteral("客户信息"));
    SuggestionBox* list = picker.List(PartyBox::ListingName);
    // For a viewing, FY2 and FY3 are excluded and FY4's name does not start with this character,
    // so only FY1 is offered.
    list->Typed(QStringLiteral("张"));
    ASSERT_EQ(list->count(), 1);
    list->Pick(0);
    EXPECT_EQ(picker.ListingId(), QStringLiteral("FY1"));
    EXPECT_FALSE(list->IsShown());
}

TEST_P(PartyPickerTest, TheCustomerFillCountsOneViewAndShowsTheLimitWhenReached)
{
    // A config row with pz_ckcs set to 1 makes the second customer fill in this test the one that
    // reaches the limit.
    exec(QStringLiteral("INSERT INTO config (pz_ckcs) VALUES (1)"));
    PartyPicker picker(PickerHost::Deal);
    int hooks = 0;
    QObject::connect(&picker, &PartyPicker::customerChosen, [&](const CustomerParty&) { ++hooks; });

    // Two customers share the name: the first by number is chosen.
    ASSERT_TRUE(picker.ChooseCustomerByName(QStringLiteral("张三")));
    // Both customers named 张三 match, and the fill takes KH1, the first by number.
    EXPECT_EQ(picker.CustomerId(), QStringLiteral("KH1"));
    EXPECT_EQ(picker.Box(PartyBox::CustomerNumber)->text(), QStringLiteral("KH1"));
    EXPECT_EQ(picker.Value(QStringLiteral("联系电话"))->text(), QStringLiteral("13800000001"));
    EXPECT_EQ(scalar(QStringLiteral("select ck_cs from ckkhtj where ck_czy='1001'")), QStringLiteral("1"));

    // Over the daily limit the phone is hidden; the rest is still filled.
    ASSERT_TRUE(picker.ChooseCustomerByNumber(QStringLiteral("KH3")));
    EXPECT_EQ(picker.Box(PartyBox::CustomerName)->text(), QStringLiteral("王五"));
    EXPECT_EQ(picker.Value(QStringLiteral("联系电话"))->text(), QStringLiteral("查看超次"));
    EXPECT_EQ(picker.Value(QStringLiteral("客户性别"))->text(), QStringLiteral("男"));
    EXPECT_EQ(picker.Value(QStringLiteral("客户需求"))->text(), QStringLiteral("求租"));
    EXPECT_EQ(hooks, 2);

    // An unknown name clears the party and the other box.
    EXPECT_FALSE(picker.ChooseCustomerByName(QStringLiteral("无此人")));
    EXPECT_TRUE(picker.CustomerId().isEmpty());
    EXPECT_TRUE(picker.Box(PartyBox::CustomerNumber)->text().isEmpty());
    EXPECT_TRUE(picker.Value(QStringLiteral("联系电话"))->text().isEmpty());
}

TEST_P(PartyPickerTest, AViewCountThatCannotBeStoredIsReportedNotTakenForTheLimit)
{
    RecordingMessages messages;
    // Without the count table the view cannot be stored. The fill still succeeds, but the phone is
    // withheld and a save-failure message is recorded instead of the over-limit text.
    exec(QStringLiteral("DROP TABLE ckkhtj"));
    PartyPicker picker(PickerHost::Deal);
    ASSERT_TRUE(picker.ChooseCustomerByNumber(QStringLiteral("KH3")));
    EXPECT_EQ(picker.Box(PartyBox::CustomerName)->text(), QStringLiteral("王五"));
    EXPECT_NE(picker.Value(QStringLiteral("联系电话"))->text(), QStringLiteral("13800000003"));
    EXPECT_TRUE(messages.Last().text.startsWith(QStringLiteral("保存失败："))) << messages.Last().text.toStdString();
}

TEST_P(PartyPickerTest, PlusButtonsNeedTheirPermissions)
{
    RecordingMessages messages;
    QStringList opened;
    // The opener records the window name instead of opening anything, so the plus buttons can be
    // clicked without creating windows.
    PartyPicker::SetWindowOpener([&](const QString& name) -> QWidget* { opened << name; return nullptr; });
    PartyPicker picker(PickerHost::Deal);
    picker.ListingPlus()->click();
    EXPECT_EQ(messages.Last().text, QStringLiteral("提示：未经授权无法执行！"));
    // Granting the permission in the session is enough; the database is not consulted here.
    Session().Permissions.Set(QStringLiteral("新增客户"), true);
    picker.CustomerPlus()->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("新增客户")});
    // The opener is reset because the lambda captures this test's local list, which no longer
    // exists after the test ends.
    PartyPicker::SetWindowOpener(nullptr);
}

TEST_P(PartyPickerTest, TabFromABoxWithItsListShownRunsTheLookup)
{
    QWidget window;
    auto* picker = new PartyPicker(PickerHost::Viewing, &window);
    (void)picker;
    // The window must be shown and active for focus and the Tab key event to be delivered.
    window.show();
    QApplication::setActiveWindow(&window);
    QLineEdit* number = picker->Box(PartyBox::ListingNumber);
    number->setFocus();
    QApplication::processEvents();
    number->setText(QStringLiteral("FY1"));
    picker->List(PartyBox::ListingNumber)->Typed(QStringLiteral("FY1"));
    ASSERT_TRUE(picker->List(PartyBox::ListingNumber)->IsShown());
    QTest::keyClick(number, Qt::Key_Tab);
    QApplication::processEvents();
    // Tab must run the lookup and hide the list instead of moving focus into the list.
    EXPECT_NE(QApplication::focusWidget(), picker->List(PartyBox::ListingNumber));
    EXPECT_EQ(picker->ListingId(), QStringLiteral("FY1"));
    EXPECT_FALSE(picker->List(PartyBox::ListingNumber)->IsShown());
}

QM58_BOTH_KINDS(PartyPickerTest);
