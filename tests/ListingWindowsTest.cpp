// The listing windows offscreen, on both kinds: the form's reactions to typing, the pickers of
// the new-listing window, adding, changing and viewing, and what the operator is told.
#include "DbTestFixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "records/listings/ListingList.h"
#include "records/listings/ListingStore.h"
#include "records/listings/SelectedListing.h"
#include "ui/listings/ListingEditWindow.h"
#include "ui/listings/ListingEntryWindow.h"
#include "ui/listings/ListingForm.h"
#include "ui/listings/ListingViewWindow.h"
#include "ui/listings/ListingWindows.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/CheckListPicker.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SelfNumberBox.h"
#include "ui/widgets/SuggestionBox.h"

namespace {

// Every Chinese text in these tests goes through this helper, so literals are decoded as UTF-8
// explicitly before being compared with widget and database texts.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Sends the focus-out event straight to the box, so the form's leave-the-box handlers run without
// any other widget having to take focus offscreen.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Packs the Base colour as red in the low byte, green shifted by 8 and blue by 16, e.g. (255,0,0)
// gives 0x0000FF and (0,0,255) gives 0xFF0000; the SelfNumberBox::kShade and kWhite values it is
// compared with must use that byte order.
quint32 colourOf(const QWidget* box)
{
    const QColor c = box->palette().color(QPalette::Base);
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

// Typing as the operator does (the box's edit signals fire), replacing what it held. Each
// character is sent as a key of its own, Chinese ones too.
void typeInto(QLineEdit* box, const QString& text)
{
    // Selecting first makes the typed keys replace the whole old text; for an empty text the loop
    // below would send nothing, so Delete removes the selection instead.
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Delete);
        return;
    }
    // Each key press carries the character as its event text and key code 0, so QLineEdit inserts
    // it through its own key handling and fires its edit signals once per character; only presses
    // are sent, no releases.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

}  // namespace

// Tests on DbTest's database helpers (exec, scalar, countRows); SetUp leaves a logged-in operator
// 1001 and fixed lookup rows that the counts asserted below depend on.
class ListingWindowsTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the database exists before the lookup rows are inserted;
        // the numbering, lookup lists and view limit are reset so each test starts from the same
        // state.
        DbTest::SetUp();
        Session().Clear();
        // The ckfdtj rows inserted later use ck_czy '1001' so that they match this operator.
        Session().OperatorId = QStringLiteral("1001");
        Session().LoggedIn = true;
        ResetRecordNumbering();
        ResetLookupLists();
        ResetViewLimit();
        // Three h_ldlx rows make the 楼栋类型 choice hold 3 items, and three h_snss rows make the
        // facilities picker hold 4 items, its first being 选择全部.
        const std::pair<const char*, const char*> lookups[] = {
            {"h_ldlx", "多层"}, {"h_ldlx", "小高层"}, {"h_ldlx", "高层"}, {"h_ddlx", "市中心"}, {"h_ddlx", "开发区"},
            {"h_gwyt", "住宅"}, {"h_hxjg", "三室两厅"}, {"h_zlfg", "整租"}, {"h_zbhj", "学校"}, {"h_zbhj", "医院"},
            {"h_snss", "空调"}, {"h_snss", "冰箱"}, {"h_snss", "电视"}};
        // Values are spliced into the SQL text; none of them holds a quote.
        for (const auto& [table, value] : lookups)
            exec(QStringLiteral("INSERT INTO %1 (lx_name) VALUES ('%2')").arg(u(table), u(value)));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order and empties the selected listing, so a later test never
        // opens an id left from this one; the base TearDown runs last.
        ResetLookupLists();
        ResetViewLimit();
        Session().Clear();
        SetSelectedListing({});
        DbTest::TearDown();
    }
    void grant(std::initializer_list<const char*> names)
    {
        // Each named permission is set true in the session; nothing is ever revoked here, since
        // SetUp clears the session.
        for (const char* n : names)
            Session().Permissions.Set(u(n), true);
    }
    // Fills the boxes of a new rent listing with a new building and landlord.
    void fillRentListing(ListingForm* form, const char* name = "阳光花园3-2-501")
    {
        // The figures are chosen to pass the add checks: 总层 18 gives 高层 and 租赁价格 2500 is above
        // 租赁底价 2300.
        typeInto(form->Box(u("房源名称")), u(name));
        typeInto(form->Box(u("所在楼盘")), u("阳光花园"));
        typeInto(form->Box(u("楼盘地址")), u("解放路1号"));
        typeInto(form->Box(u("楼栋")), u("3"));
        typeInto(form->Box(u("单元")), u("2"));
        typeInto(form->Box(u("门牌号码")), u("501"));
        typeInto(form->Box(u("总层")), u("18"));
        typeInto(form->Box(u("房东姓名")), u("张三"));
        typeInto(form->Box(u("房东电话")), u("13800000000"));
        typeInto(form->Box(u("租赁面积")), u("90"));
        typeInto(form->Box(u("租赁价格")), u("2500"));
        typeInto(form->Box(u("租赁底价")), u("2300"));
        typeInto(form->Box(u("起租时间")), u("12"));
    }
    QString column(const QString& id, const char* name)
    {
        // Both the column name and the id are spliced into the SQL; the result is the single value
        // scalar returns for that listing's row.
        return scalar(u("SELECT %1 FROM fyxx WHERE fy_id='%2'").arg(u(name), id));
    }
    // Collects what the windows report; the tests read Last() for title and text, and Entries()
    // and Clear() to check that nothing was reported.
    RecordingMessages messages_;
};

TEST_P(ListingWindowsTest, EntryWindowOpensEmptyNamedAndWithTheSaleGroupShaded)
{
    ListingEntryWindow window;
    EXPECT_EQ(window.windowTitle(), u("新增房源"));
    EXPECT_EQ(window.accessibleName(), u("新增房源"));
    // Registration is keyed by the window title checked just above.
    RegisterListingWindows();
    EXPECT_TRUE(TaskWindowRegistry::Has(u("新增房源")));
    ListingForm* form = window.Form();
    // Every input carries its label.
    for (QWidget* input : window.findChildren<QWidget*>()) {
        // A QDateTimeEdit holds its own QLineEdit child, which would otherwise be asked for a
        // label of its own.
        if (qobject_cast<QAbstractSpinBox*>(input->parentWidget()))
            continue;   // the date boxes' own text part
        if (qobject_cast<QLineEdit*>(input) || qobject_cast<QComboBox*>(input) || qobject_cast<QAbstractButton*>(input)
            || qobject_cast<QDateTimeEdit*>(input)) {
            EXPECT_FALSE(input->accessibleName().isEmpty()) << input->metaObject()->className();
        }
    }
    // Defaults of a new window: rent chosen, 独家 entrustment, no self numbering, so the number box
    // stays disabled.
    EXPECT_TRUE(form->DealTypeButton(DealType::Rent)->isChecked());
    EXPECT_TRUE(form->EntrustmentButton(u("独家"))->isChecked());
    EXPECT_FALSE(form->SelfNumber()->IsSelfNumbered());
    EXPECT_FALSE(form->Box(u("房源编号"))->isEnabled());
    EXPECT_EQ(form->PictureCount()->text(), u("0"));
    EXPECT_EQ(form->BuildingButton()->text(), u("+"));
    EXPECT_EQ(form->LandlordButton()->text(), u("+"));
    EXPECT_EQ(form->Choice(u("折扣方法"))->currentIndex(), -1);
    // Under rent the sale group is disabled and shaded while the rent group is enabled and white.
    EXPECT_FALSE(form->Box(u("建筑面积"))->isEnabled());
    EXPECT_EQ(colourOf(form->Box(u("建筑面积"))), SelfNumberBox::kShade);
    EXPECT_TRUE(form->Box(u("租赁价格"))->isEnabled());
    EXPECT_EQ(colourOf(form->Box(u("租赁价格"))), SelfNumberBox::kWhite);
    EXPECT_EQ(form->Choice(u("楼栋类型"))->count(), 3);
    EXPECT_EQ(form->Facilities()->ItemCount(), 4);   // 选择全部 + 3
    EXPECT_FALSE(window.BuildingList()->IsShown());
}

TEST_P(ListingWindowsTest, FormComputesWhileTheOperatorTypes)
{
    ListingEntryWindow window;
    ListingForm* form = window.Form();
    // 总层 chooses 楼栋类型.
    const std::pair<const char*, const char*> floors[] = {{"14", "高层"}, {"8", "小高层"}, {"13", "小高层"}, {"7", "多层"}};
    for (const auto& [n, type] : floors) {
        typeInto(form->Box(u("总层")), u(n));
        EXPECT_EQ(form->Choice(u("楼栋类型"))->currentText(), u(type)) << n;
    }

    // 租售: one area for rent and sale; typed prices follow.
    form->DealTypeButton(DealType::RentAndSale)->click();
    // Under 租售 both groups are enabled, and typing 建筑面积 copies the same area into 租赁面积.
    EXPECT_TRUE(form->Box(u("建筑面积"))->isEnabled());
    EXPECT_TRUE(form->Box(u("租赁面积"))->isEnabled());
    typeInto(form->Box(u("建筑面积")), u("100"));
    EXPECT_EQ(form->Box(u("租赁面积"))->text(), u("100"));
    // Index 0 gives no discount: the discount box is disabled and the actual figures equal the
    // asking ones, e.g. 8000 × 100 / 10000 = 80.0000 at four decimals.
    form->Choice(u("折扣方法"))->setCurrentIndex(0);
    EXPECT_EQ(form->DiscountLabel()->text(), u("折扣待定："));
    EXPECT_FALSE(form->Box(u("折扣"))->isEnabled());
    typeInto(form->Box(u("挂牌单价")), u("8000"));
    EXPECT_EQ(form->Box(u("挂牌总价"))->text(), u("80.0000"));
    EXPECT_EQ(form->Box(u("实际单价"))->text(), u("8000"));
    EXPECT_EQ(form->Box(u("实际总价"))->text(), u("80.0000"));
    // Index 1 is a percentage: 5 gives 80 × 0.95 = 76.0000 and a unit of 76 × 10000 / 100 = 7600.
    form->Choice(u("折扣方法"))->setCurrentIndex(1);
    EXPECT_EQ(form->DiscountLabel()->text(), u("折扣比列："));
    EXPECT_EQ(form->DiscountUnit()->text(), u("%"));
    EXPECT_TRUE(form->Box(u("折扣"))->isEnabled());
    typeInto(form->Box(u("折扣")), u("5"));
    EXPECT_EQ(form->Box(u("实际总价"))->text(), u("76.0000"));
    EXPECT_EQ(form->Box(u("实际单价"))->text(), u("7600"));
    // Switching to index 2 empties the discount box; an amount of 20000 gives 80 − 20000 / 10000 =
    // 78.0000 and a unit of 7800.
    form->Choice(u("折扣方法"))->setCurrentIndex(2);
    EXPECT_TRUE(form->Box(u("折扣"))->text().isEmpty());
    typeInto(form->Box(u("折扣")), u("20000"));
    EXPECT_EQ(form->Box(u("实际总价"))->text(), u("78.0000"));
    EXPECT_EQ(form->Box(u("实际单价"))->text(), u("7800"));
    // Typing the total works backwards to the unit, 90 × 10000 / 100 = 9000; the box is padded to
    // four decimals only when it is left.
    typeInto(form->Box(u("挂牌总价")), u("90"));
    EXPECT_EQ(form->Box(u("挂牌单价"))->text(), u("9000"));
    leave(form->Box(u("挂牌总价")));
    EXPECT_EQ(form->Box(u("挂牌总价"))->text(), u("90.0000"));
    EXPECT_EQ(form->Box(u("实际总价"))->text(), u("90.0000"));
    // With 建筑面积 100, 套内 80 gives 公摊 100 − 80 = 20 and 得房比率 80 / 100 × 100 = 80.00 at two decimals.
    typeInto(form->Box(u("套内面积")), u("80"));
    EXPECT_EQ(form->Box(u("公摊面积"))->text(), u("20"));
    EXPECT_EQ(form->Box(u("得房比率"))->text(), u("80.00"));

    // 租售 → 出租 empties the sale group; back to 租售 brings nothing back.
    form->DealTypeButton(DealType::Rent)->click();
    // Every sale box is emptied and the discount choice returns to 不打折, while the rent area typed
    // earlier stays and the sale boxes are shaded again.
    for (const char* box : {"建筑面积", "套内面积", "公摊面积", "得房比率", "挂牌单价", "挂牌总价", "折扣", "实际单价", "实际总价"})
        EXPECT_TRUE(form->Box(u(box))->text().isEmpty()) << box;
    EXPECT_EQ(form->Choice(u("折扣方法"))->currentText(), u("不打折"));
    EXPECT_EQ(form->Box(u("租赁面积"))->text(), u("100"));
    EXPECT_EQ(colourOf(form->Box(u("挂牌单价"))), SelfNumberBox::kShade);
    form->DealTypeButton(DealType::RentAndSale)->click();
    EXPECT_TRUE(form->Box(u("建筑面积"))->text().isEmpty());

    // 室内设施: 选择全部 fills the box; unticking a middle item removes it.
    form->Facilities()->SetItemTicked(0, true);
    EXPECT_EQ(form->Facilities()->Text(), u("空调、冰箱、电视"));
    form->Facilities()->SetItemTicked(2, false);
    EXPECT_EQ(form->Facilities()->Text(), u("空调、电视"));
}

TEST_P(ListingWindowsTest, EntryWindowAddsWithANewBuildingAndLandlordThenPicksThem)
{
    ListingEntryWindow window;
    window.show();
    ListingForm* form = window.Form();
    // On an empty form the name check is the first refusal reported.
    window.AddButton()->click();
    EXPECT_EQ(messages_.Last().title, u("提示"));
    EXPECT_EQ(messages_.Last().text, u("请填写房源名称！"));

    form->SelfNumber()->SetSelfNumbered(true);
    fillRentListing(form);
    window.AddButton()->click();
    // Self numbering with an empty number is refused even though every other box is filled.
    EXPECT_EQ(messages_.Last().text, u("自编房源编号为空！"));
    form->SelfNumber()->SetSelfNumbered(false);
    typeInto(form->Box(u("租赁价格")), u("2299"));
    window.AddButton()->click();
    // 2299 below the floor of 2300 is refused and the typed texts stay; the next step shows that a
    // price equal to the floor is accepted.
    EXPECT_EQ(messages_.Last().text, u("租赁价格必须大于租赁底价！"));
    EXPECT_EQ(form->Box(u("房源名称"))->text(), u("阳光花园3-2-501"));
    typeInto(form->Box(u("租赁价格")), u("2300"));
    window.AddButton()->click();
    EXPECT_EQ(messages_.Last().title, u("信息："));
    EXPECT_EQ(messages_.Last().text, u("添加成功！"));
    // The first add writes one listing, one building and one landlord row, since neither was
    // picked from the lists.
    EXPECT_EQ(countRows(u("fyxx")), 1);
    EXPECT_EQ(countRows(u("lpxx")), 1);
    EXPECT_EQ(countRows(u("fdxx")), 1);
    const QString id = scalar(u("SELECT fy_id FROM fyxx"));
    // The block type stored is the one 总层 18 chose, and a rent listing starts in 待租.
    EXPECT_EQ(column(id, "fy_ldlx"), u("高层"));
    EXPECT_EQ(column(id, "fy_zt"), u("待租"));
    // Reset after the add: empty boxes, the type as chosen.
    for (const char* box : {"房源名称", "所在楼盘", "楼盘地址", "房东姓名", "房东电话", "租赁价格", "总层"})
        EXPECT_TRUE(form->Box(u(box))->text().isEmpty()) << box;
    EXPECT_EQ(form->PictureCount()->text(), u("0"));
    // After a successful add the block type choice is back to no selection, not to a computed
    // value.
    EXPECT_EQ(form->Choice(u("楼栋类型"))->currentIndex(), -1);

    // The building: one letter offers nothing, the pinyin key offers it, leaving the box on its
    // exact name takes it and locks its boxes.
    QLineEdit* building = form->Box(u("所在楼盘"));
    typeInto(building, u("y"));
    // One letter shows no list, while two do; picking fills the name, hides the list and records
    // the chosen building.
    EXPECT_FALSE(window.BuildingList()->IsShown());
    typeInto(building, u("yg"));
    EXPECT_TRUE(window.BuildingList()->IsShown());
    ASSERT_EQ(window.BuildingList()->count(), 1);
    window.BuildingList()->Pick(0);
    EXPECT_EQ(building->text(), u("阳光花园"));
    EXPECT_FALSE(window.BuildingList()->IsShown());
    EXPECT_FALSE(window.ChosenBuilding().isEmpty());
    EXPECT_EQ(form->Box(u("楼盘地址"))->text(), u("解放路1号"));
    // A chosen building locks its address box, shades it and turns the button from + to ….
    EXPECT_FALSE(form->Box(u("楼盘地址"))->isEnabled());
    EXPECT_EQ(colourOf(form->Box(u("楼盘地址"))), SelfNumberBox::kShade);
    EXPECT_EQ(form->BuildingButton()->text(), u("…"));
    // A name that matches nothing frees the boxes; their texts stay.
    typeInto(building, u("无此楼盘"));
    // The choice is dropped as soon as the text matches no building, while the address text typed
    // or filled earlier is kept.
    EXPECT_TRUE(window.ChosenBuilding().isEmpty());
    EXPECT_TRUE(form->Box(u("楼盘地址"))->isEnabled());
    EXPECT_EQ(form->Box(u("楼盘地址"))->text(), u("解放路1号"));
    EXPECT_EQ(form->BuildingButton()->text(), u("+"));
    typeInto(building, u("阳光花园"));
    // Leaving the box on an exact name takes the building without the list being used.
    leave(building);
    EXPECT_FALSE(window.ChosenBuilding().isEmpty());

    // The landlord: taking him counts a contact view and locks the phone.
    QLineEdit* landlord = form->Box(u("房东姓名"));
    typeInto(landlord, u("张三"));
    leave(landlord);
    // Taking the landlord fills and locks his phone and turns his button to ….
    EXPECT_EQ(form->Box(u("房东电话"))->text(), u("13800000000"));
    EXPECT_FALSE(form->Box(u("房东电话"))->isEnabled());
    EXPECT_EQ(form->LandlordButton()->text(), u("…"));
    leave(landlord);   // leaving again with the same landlord counts nothing more
    // A second leave with the same landlord does not add another view, so the ckfdtj count stays
    // 1.
    EXPECT_EQ(scalar(u("SELECT ck_cs FROM ckfdtj")), u("1"));

    // A second listing at another door of the taken building and landlord: no new rows for them.
    typeInto(form->Box(u("房源名称")), u("阳光花园3-2-502"));
    typeInto(form->Box(u("门牌号码")), u("502"));
    typeInto(form->Box(u("租赁面积")), u("60"));
    typeInto(form->Box(u("租赁价格")), u("1800"));
    typeInto(form->Box(u("租赁底价")), u("1800"));
    typeInto(form->Box(u("起租时间")), u("6"));
    window.AddButton()->click();
    EXPECT_EQ(messages_.Last().text, u("添加成功！"));
    EXPECT_EQ(countRows(u("fyxx")), 2);
    EXPECT_EQ(countRows(u("lpxx")), 1);
    EXPECT_EQ(countRows(u("fdxx")), 1);
    // Both listings point at the single building row.
    EXPECT_EQ(countRows(u("fyxx"), u("lp_id='%1'").arg(scalar(u("SELECT lp_id FROM lpxx")))), 2);
}

TEST_P(ListingWindowsTest, EntryWindowTakesFiguresWithTheirUnitsAndTheRangeSearchFindsThem)
{
    ListingEntryWindow window;
    window.show();
    ListingForm* form = window.Form();
    fillRentListing(form);
    // Figures are typed with their units and stored exactly as typed.
    typeInto(form->Box(u("所在楼层")), u("5楼"));
    typeInto(form->Box(u("租赁面积")), u("90平方"));
    typeInto(form->Box(u("租赁价格")), u("3000元"));
    typeInto(form->Box(u("租赁底价")), u("2800元"));
    window.AddButton()->click();
    ASSERT_EQ(messages_.Last().text, u("添加成功！"));
    const QString id = scalar(u("SELECT fy_id FROM fyxx"));
    EXPECT_EQ(column(id, "fy_zljg"), u("3000元"));
    EXPECT_EQ(column(id, "fy_lc"), u("5楼"));
    // Named positions and operators for BuildListingRangeSearch; the first array's second
    // condition is left default.
    const int floor = 1, rent = 4, equal = 0, greater = 2;
    for (const auto& conditions : {std::array<ListingRangeCondition, 2>{{{rent, equal, u("3000")}}},
                                   std::array<ListingRangeCondition, 2>{{{floor, greater, u("4")}, {rent, greater, u("2999")}}}}) {
        const ListingSearchPlan plan = BuildListingRangeSearch(conditions);
        ASSERT_FALSE(plan.Refused());
        // The stored texts are 3000元 and 5楼, so rent = 3000, floor > 4 and rent > 2999 can only
        // match if the search compares the numbers within them; the condition text is appended
        // after the table alias a.
        EXPECT_EQ(scalar(u("SELECT a.fy_id FROM fyxx a ") + plan.condition), id);
    }
}

TEST_P(ListingWindowsTest, EntryWindowRefusalsKeepEverythingTypedAndLeaveNoRows)
{
    ListingEntryWindow window;
    window.show();
    ListingForm* form = window.Form();
    fillRentListing(form);
    window.AddButton()->click();
    ASSERT_EQ(messages_.Last().text, u("添加成功！"));

    // The same name again with another building and landlord: refused, nothing of it stored,
    // the typed building and landlord stay free in their boxes.
    fillRentListing(form);
    typeInto(form->Box(u("所在楼盘")), u("新楼盘"));
    typeInto(form->Box(u("楼盘地址")), u("新地址"));
    typeInto(form->Box(u("房东姓名")), u("李四"));
    typeInto(form->Box(u("房东电话")), u("139"));
    window.AddButton()->click();
    EXPECT_EQ(messages_.Last().title, u("提示"));
    EXPECT_EQ(messages_.Last().text, u("房源信息重复！"));
    EXPECT_EQ(countRows(u("lpxx")), 1);
    EXPECT_EQ(countRows(u("fdxx")), 1);
    EXPECT_EQ(countRows(u("log")), 3);
    // After the refusal the typed building stays free in its box, not chosen and with its +
    // button.
    EXPECT_EQ(form->Box(u("所在楼盘"))->text(), u("新楼盘"));
    EXPECT_TRUE(window.ChosenBuilding().isEmpty());
    EXPECT_EQ(form->BuildingButton()->text(), u("+"));
    // The next add records them with the listing.
    typeInto(form->Box(u("房源名称")), u("新楼盘1-1-101"));
    // Once the name differs, the same add writes the new building and landlord along with the
    // listing.
    window.AddButton()->click();
    EXPECT_EQ(messages_.Last().text, u("添加成功！"));
    EXPECT_EQ(countRows(u("lpxx")), 2);
    EXPECT_EQ(countRows(u("fdxx")), 2);

    // Over the daily limit a landlord cannot be taken; his phone stays editable.
    exec(u("INSERT INTO config (pz_ckcs) VALUES (0)"));
    ResetViewLimit();
    exec(u("INSERT INTO ckfdtj (ck_czy, ck_cs) VALUES ('1001', 1)"));
    QLineEdit* landlord = form->Box(u("房东姓名"));
    typeInto(landlord, u("张三"));
    leave(landlord);
    EXPECT_EQ(messages_.Last().title, u("提示"));
    EXPECT_EQ(messages_.Last().text, u("提示：超出今日查看次数！"));
    // The refused landlord is not taken, so his phone box stays editable instead of being locked.
    EXPECT_TRUE(window.ChosenLandlord().isEmpty());
    EXPECT_TRUE(form->Box(u("房东电话"))->isEnabled());
}

TEST_P(ListingWindowsTest, BuildingAndLandlordButtonsNeedTheirPermissions)
{
    ListingEntryWindow window;
    window.BuildingButtonClicked();
    EXPECT_EQ(messages_.Last().title, u("提示"));
    EXPECT_EQ(messages_.Last().text, u("提示：未经授权无法执行！"));
    // Clearing between clicks makes each Last() belong to its own button.
    messages_.Clear();
    window.LandlordButtonClicked();
    EXPECT_EQ(messages_.Last().text, u("提示：未经授权无法执行！"));

    grant({"新增楼盘", "新增房东"});
    messages_.Clear();
    window.BuildingButtonClicked();
    window.LandlordButtonClicked();
    // With both permissions neither button reports anything; each opens a visible top-level
    // window, found here by title.
    EXPECT_TRUE(messages_.Entries().isEmpty());
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titles << w->windowTitle();
    EXPECT_TRUE(titles.contains(u("新增楼盘")));
    EXPECT_TRUE(titles.contains(u("新增房东")));
    // The opened windows are closed so they are not left open for later tests.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == u("新增楼盘") || w->windowTitle() == u("新增房东"))
            w->close();
}

TEST_P(ListingWindowsTest, EditWindowLoadsChangesAndStoresTheSelectedListing)
{
    ListingRecord r;
    r.dealType = u("租售");
    r.name = u("甲");
    r.buildingName = u("阳光花园");
    r.buildingAddress = u("解放路1号");
    r.landlordName = u("张三");
    r.landlordPhone = u("13800000000");
    r.floors = u("6");
    r.blockType = u("高层");
    r.use = u("住宅");
    r.entrustment = u("多家");
    r.facilities = u("空调、电视");
    r.rentArea = u("100");
    r.rent = u("3000");
    r.rentFloor = u("2800");
    r.minimumTerm = u("12");
    r.floorArea = u("100");
    r.askUnit = u("8000");
    r.askTotal = u("80.0000");
    r.discountMethod = u("金额");
    r.discount = u("20000");
    r.actualUnit = u("7800");
    r.actualTotal = u("78.0000");
    // Listings are added directly through AddListing rather than through a window.
    const RecordOutcome added = AddListing(r, false);
    ASSERT_TRUE(added.Done()) << added.message.toStdString();
    ListingRecord other = r;
    other.name = u("乙");
    // The second listing reuses the first one's building and landlord rows and uses a different
    // door.
    other.buildingId = scalar(u("SELECT lp_id FROM lpxx"));
    other.landlordId = scalar(u("SELECT fd_id FROM fdxx"));
    other.door = u("9");
    ASSERT_TRUE(AddListing(other, false).Done());

    // The selection is set before the window is built, because the window loads the selected
    // listing when it is constructed.
    SetSelectedListing(added.id);
    ListingEditWindow window;
    window.show();
    ListingForm* form = window.Form();
    EXPECT_EQ(window.windowTitle(), u("修改房源"));
    EXPECT_EQ(form->Box(u("房源编号"))->text(), added.id);
    EXPECT_TRUE(form->Box(u("房源编号"))->isReadOnly());
    EXPECT_TRUE(form->Box(u("所在楼盘"))->isReadOnly());
    EXPECT_EQ(form->Box(u("所在楼盘"))->text(), u("阳光花园"));
    EXPECT_EQ(form->Box(u("房东电话"))->text(), u("13800000000"));
    // Loading the listing with its landlord's phone counts one contact view.
    EXPECT_EQ(scalar(u("SELECT ck_cs FROM ckfdtj")), u("1"));
    // Both groups with every stored value, the discount too; the stored block type wins over
    // the one 总层 would give.
    EXPECT_TRUE(form->DealTypeButton(DealType::RentAndSale)->isChecked());
    EXPECT_TRUE(form->Box(u("挂牌单价"))->isEnabled());
    EXPECT_EQ(form->Box(u("租赁价格"))->text(), u("3000"));
    EXPECT_EQ(form->Box(u("实际总价"))->text(), u("78.0000"));
    EXPECT_EQ(form->Box(u("折扣"))->text(), u("20000"));
    EXPECT_EQ(form->Choice(u("折扣方法"))->currentText(), u("金额"));
    EXPECT_EQ(form->DiscountLabel()->text(), u("折扣金额："));
    // 总层 6 would give 多层 on its own, yet the stored 高层 is shown.
    EXPECT_EQ(form->Choice(u("楼栋类型"))->currentText(), u("高层"));
    EXPECT_EQ(form->Choice(u("房屋现状"))->currentIndex(), -1);
    EXPECT_TRUE(form->EntrustmentButton(u("多家"))->isChecked());
    // Facility item 1 is 空调 and item 2 is 冰箱, matching the stored 空调、电视.
    EXPECT_TRUE(form->Facilities()->IsItemTicked(1));
    EXPECT_FALSE(form->Facilities()->IsItemTicked(2));
    EXPECT_TRUE(form->Surroundings()->DropButton()->isHidden());

    // Another listing's name is refused; the window stays.
    typeInto(form->Box(u("房源名称")), u("乙"));
    window.SaveButton()->click();
    EXPECT_EQ(messages_.Last().text, u("房源名称重复！"));
    EXPECT_TRUE(window.isVisible());
    // The name back and a new price: stored, the window closes, then the success text.
    typeInto(form->Box(u("房源名称")), u("甲"));
    typeInto(form->Box(u("挂牌单价")), u("9000"));
    // Asking 9000 × 100 / 10000 = 90 less the amount 20000 / 10000 gives 88.0000, and the stored
    // unit is 8800.
    EXPECT_EQ(form->Box(u("实际总价"))->text(), u("88.0000"));
    window.SaveButton()->click();
    EXPECT_EQ(messages_.Last().title, u("信息："));
    EXPECT_EQ(messages_.Last().text, u("修改成功！"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(column(added.id, "fy_gpdj"), u("9000"));
    EXPECT_EQ(column(added.id, "fy_gpzj"), u("90.0000"));
    EXPECT_EQ(column(added.id, "fy_sjdj"), u("8800"));
    // An empty stored 房屋现状 stays empty.
    EXPECT_TRUE(column(added.id, "fy_fwzt").isEmpty());
    EXPECT_EQ(column(added.id, "fy_ldlx"), u("高层"));
}

TEST_P(ListingWindowsTest, EditWindowOfARentListingShowsTheSaleGroupShadedAndResetKeepsTheName)
{
    ListingRecord r;
    r.dealType = u("出租");
    r.name = u("甲");
    r.buildingName = u("阳光花园");
    r.buildingAddress = u("解放路1号");
    r.landlordName = u("张三");
    r.landlordPhone = u("13800000000");
    r.rentArea = u("60");
    r.rent = u("1500");
    r.rentFloor = u("1500");
    r.minimumTerm = u("3");
    r.remarks = u("近地铁");
    const RecordOutcome added = AddListing(r, false);
    ASSERT_TRUE(added.Done());
    // The stored asking price and status are changed behind the form, to show what loading does
    // with them.
    exec(u("UPDATE fyxx SET fy_gpdj='123', fy_zt='已租' WHERE fy_id='") + added.id + u("'"));

    SetSelectedListing(added.id);
    ListingEditWindow window;
    ListingForm* form = window.Form();
    EXPECT_FALSE(form->Box(u("建筑面积"))->isEnabled());
    EXPECT_EQ(colourOf(form->Box(u("建筑面积"))), SelfNumberBox::kShade);
    // The sale group of a rent listing is not filled even where the row holds a value.
    EXPECT_TRUE(form->Box(u("挂牌单价"))->text().isEmpty());
    EXPECT_EQ(form->Box(u("租赁面积"))->text(), u("60"));

    // Reset empties the boxes, the number box included, but keeps the name and building.
    window.Reset();
    EXPECT_TRUE(form->Box(u("备注"))->text().isEmpty());
    EXPECT_TRUE(form->Box(u("租赁价格"))->text().isEmpty());
    EXPECT_TRUE(form->Box(u("房源编号"))->text().isEmpty());
    EXPECT_EQ(form->Box(u("房源名称"))->text(), u("甲"));
    EXPECT_EQ(form->Box(u("所在楼盘"))->text(), u("阳光花园"));
    window.SaveButton()->click();
    // Saving after the reset is refused on the first empty rent box.
    EXPECT_EQ(messages_.Last().text, u("请填写租赁面积！"));
    typeInto(form->Box(u("租赁面积")), u("61"));
    typeInto(form->Box(u("租赁价格")), u("1500"));
    typeInto(form->Box(u("租赁底价")), u("1400"));
    typeInto(form->Box(u("起租时间")), u("3"));
    window.SaveButton()->click();
    EXPECT_EQ(messages_.Last().text, u("修改成功！"));
    // The number loaded is the one stored, not the emptied box; a let listing is on offer again.
    EXPECT_EQ(column(added.id, "fy_fjmj"), u("61"));
    EXPECT_EQ(column(added.id, "fy_zt"), u("待租"));
}

TEST_P(ListingWindowsTest, ViewWindowShowsReadOnlyAndCountsEachOpening)
{
    ListingRecord r;
    r.dealType = u("出售");
    r.name = u("甲");
    r.buildingName = u("阳光花园");
    r.buildingAddress = u("解放路1号");
    r.landlordName = u("张三");
    r.landlordPhone = u("13800000000");
    r.floorArea = u("100");
    r.askUnit = u("8000");
    r.askTotal = u("80.0000");
    r.discountMethod = u("不打折");
    r.actualUnit = u("8000");
    r.actualTotal = u("80.0000");
    const RecordOutcome added = AddListing(r, false);
    ASSERT_TRUE(added.Done());
    // A daily view limit of 1 is stored for the view windows below.
    exec(u("INSERT INTO config (pz_ckcs) VALUES (1)"));

    SetSelectedListing(added.id);
    {
        ListingViewWindow window;
        EXPECT_EQ(window.windowTitle(), u("查看房源"));
        ListingForm* form = window.Form();
        EXPECT_TRUE(form->DealTypeButton(DealType::Sale)->isChecked());
        EXPECT_EQ(form->Box(u("挂牌总价"))->text(), u("80.0000"));
        EXPECT_EQ(form->Box(u("房东电话"))->text(), u("13800000000"));
        for (QLineEdit* box : window.findChildren<QLineEdit*>())
            EXPECT_TRUE(box->isReadOnly()) << box->accessibleName().toStdString();
        EXPECT_TRUE(form->Facilities()->DropButton()->isHidden());
        EXPECT_EQ(window.findChildren<QPushButton*>().size(), 1);   // 取消
    }
    ListingViewWindow again;
    // The second opening is over the limit of 1: the phone box shows 查看超次 instead of the number,
    // the count stays 1 and nothing is reported.
    EXPECT_EQ(again.Form()->Box(u("房东电话"))->text(), u("查看超次"));
    EXPECT_EQ(scalar(u("SELECT ck_cs FROM ckfdtj")), u("1"));
    EXPECT_TRUE(messages_.Entries().isEmpty());

    // The openers select the listing and open one window per listing.
    QWidget* view = OpenListingView(added.id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(SelectedListing(), added.id);
    view->close();
    // The edit opener returns a window titled 修改房源, which is closed again at the end.
    QWidget* edit = OpenListingEdit(added.id);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), u("修改房源"));
    edit->close();
}

// TEST_P cases run only for the parameter values their suite is instantiated with; this line does
// that for every test above.
QM58_BOTH_KINDS(ListingWindowsTest);
