// Viewings on both kinds (and the test server for numbering): the checks, the stored row and
// its log row, unique numbers within one second, the staff names kept for the run, the list.
#include "DbTestFixture.h"
#include "PartyRows.h"
#include "admin/LookupLists.h"
#include "records/viewings/ViewingList.h"
#include "records/viewings/ViewingStore.h"

using namespace PartyRows;

namespace {

ViewingRequest Viewing(const QString& fee = QStringLiteral("50"))
{
    ViewingRequest r;
    r.listingId = QStringLiteral("FY1");
    r.listingName = QStringLiteral("一号房");
    r.customerId = QStringLiteral("KH1");
    r.fee = fee;
    r.officeStaff = QStringLiteral("管理员");
    r.escort = QStringLiteral("小李");
    r.date = QDate(2024, 5, 8);
    r.notes = QStringLiteral("客户说'再看看'");
    return r;
}

}  // namespace

class ViewingStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetStaffNames();
        Building(QStringLiteral("LP1"), QStringLiteral("阳光花园"));
        Listing(QStringLiteral("FY1"), QStringLiteral("一号房"), QStringLiteral("yhf"), QStringLiteral("待租"));
        Customer(QStringLiteral("KH1"), QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("138"));
    }
    void TearDown() override
    {
        ResetStaffNames();
        StoreTest::TearDown();
    }
};

TEST_P(ViewingStoreTest, TheChecksOfASaveInTheirOrder)
{
    const auto with = [](auto change) {
        ViewingRequest r = Viewing();
        change(r);
        return r;
    };
    const struct {
        ViewingRequest request;
        QString message;
    } cases[] = {
        {with([](ViewingRequest& r) { r.listingId.clear(); r.customerId.clear(); }), QStringLiteral("请选择房源！")},
        {with([](ViewingRequest& r) { r.customerId.clear(); }), QStringLiteral("请选择客户！")},
        {with([](ViewingRequest& r) { r.fee.clear(); }), QStringLiteral("请填写看房费！")},
        {with([](ViewingRequest& r) { r.fee = QStringLiteral("五十"); }), QStringLiteral("看房费须为数字！")},
        {with([](ViewingRequest& r) { r.officeStaff.clear(); }), QStringLiteral("请选择店接人员！")},
        {with([](ViewingRequest& r) { r.escort.clear(); }), QStringLiteral("请选择外接人员！")},
        {with([](ViewingRequest& r) { r.notes = QString(2001, QLatin1Char('x')); }),
         QStringLiteral("备注信息不能超过2000个字！")},
        {Viewing(QStringLiteral("0")), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckViewing(c.request), c.message) << c.message.toStdString();
}

TEST_P(ViewingStoreTest, AViewingIsStoredWithItsLogRowAndTwoInOneSecondAreBothKept)
{
    const RecordOutcome first = AddViewing(Viewing());
    const RecordOutcome second = AddViewing(Viewing(QStringLiteral("30")));
    ASSERT_TRUE(first.Done()) << first.message.toStdString();
    ASSERT_TRUE(second.Done()) << second.message.toStdString();
    EXPECT_EQ(first.message, QStringLiteral("操作成功！"));
    EXPECT_EQ(first.id, QStringLiteral("1001-20240506140302"));
    EXPECT_EQ(second.id, QStringLiteral("1001-20240506140302-2"));
    EXPECT_EQ(countRows(QStringLiteral("kfxx")), 2);
    const std::optional<ViewingDetails> stored = LoadViewing(first.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->listingId, QStringLiteral("FY1"));
    EXPECT_EQ(stored->customerId, QStringLiteral("KH1"));
    EXPECT_EQ(stored->fee, QStringLiteral("50"));
    EXPECT_EQ(stored->officeStaff, QStringLiteral("管理员"));
    EXPECT_EQ(stored->escort, QStringLiteral("小李"));
    EXPECT_EQ(stored->date, QStringLiteral("2024-05-08"));
    EXPECT_EQ(stored->notes, QStringLiteral("客户说'再看看'"));
    EXPECT_EQ(scalar(QStringLiteral("select kf_czy from kfxx where kf_id=") + SqlQuoted(first.id)), QStringLiteral("1001"));
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("操作|1001 [看房登记] 一号房"), QStringLiteral("操作|1001 [看房登记] 一号房")}));
    // A viewing changes nothing of its listing.
    EXPECT_EQ(scalar(QStringLiteral("select fy_zt from fyxx where fy_id='FY1'")), QStringLiteral("待租"));
}

TEST_P(ViewingStoreTest, StaffNamesAreReadOncePerRun)
{
    exec(QStringLiteral("DELETE FROM czy"));
    exec(QStringLiteral("INSERT INTO czy (czy_id,czy_name) VALUES ('1001','管理员')"));
    exec(QStringLiteral("INSERT INTO czy (czy_id,czy_name) VALUES ('1002','小李')"));
    EXPECT_EQ(StaffNames(), (QStringList{QStringLiteral("管理员"), QStringLiteral("小李")}));
    exec(QStringLiteral("INSERT INTO czy (czy_id,czy_name) VALUES ('1003','小王')"));
    EXPECT_EQ(StaffNames().size(), 2);
    ResetStaffNames();
    EXPECT_EQ(StaffNames().size(), 3);
}

TEST_P(ViewingStoreTest, TheListSkipsViewingsWithoutListingOrCustomerAndSearchesTheFee)
{
    ASSERT_TRUE(AddViewing(Viewing(QStringLiteral("50"))).Done());
    ASSERT_TRUE(AddViewing(Viewing(QStringLiteral("150"))).Done());
    exec(QStringLiteral("INSERT INTO kfxx (kf_id,fy_id,kh_id,kf_kff) VALUES ('X1','FY-GONE','KH1','50')"));
    EXPECT_EQ(firstColumn(ViewingListQuery()).size(), 2);
    const struct {
        int field;
        const char* text;
        bool fuzzy;
        int rows;
    } cases[] = {
        {3, "50", false, 1}, {3, "50", true, 2}, {6, "2024-05-08", true, 2}, {4, "管理员", false, 2},
        {7, "再看看", true, 2}, {9, "1001", false, 2}, {2, "张三' or '1'='1", false, 0},
    };
    for (const auto& c : cases) {
        const ListSearchPlan plan = BuildViewingSearch(c.field, QString::fromUtf8(c.text), c.fuzzy);
        ASSERT_FALSE(plan.Refused());
        EXPECT_EQ(firstColumn(plan.query).size(), c.rows) << c.field << " " << c.text;
    }
    EXPECT_EQ(BuildViewingSearch(3, {}, true).message, QStringLiteral("请输入查询内容！"));
}

QM58_KINDS_AND_SERVER(ViewingStoreTest);
