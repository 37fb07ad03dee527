// Holds on listings on both kinds (and the test server for numbering): reservations without a
// customer, pre-sales, all-or-nothing saves, 完成 and the release of lapsed holds at start-up.
#include "DbTestFixture.h"
#include "admin/LookupLists.h"
#include "PartyRows.h"
#include "records/PartyLookup.h"
#include "records/reservations/HoldList.h"
#include "records/reservations/HoldStore.h"

using namespace PartyRows;

namespace {

// Builds a reservation for the given listing with no customer and no deposit. The expiry is fixed
// so that stored dates can be compared exactly. PreSell starts from this request too.
HoldRequest Reserve(const QString& listing, const QString& name)
{
    HoldRequest r;
    r.listingId = listing;
    r.listingName = name;
    r.kind = HoldKind::Reserve;
    // The AReservation test expects this date back as the first ten characters of ld_djylrq.
    r.expiry = QDate(2024, 6, 6);
    return r;
}

// Reuses Reserve and then switches the kind. The customer name is always 张三, whatever customer id
// is given, so every pre-sale question names 张三.
HoldRequest PreSell(const QString& listing, const QString& name, const QString& customer, const QString& deposit)
{
    HoldRequest r = Reserve(listing, name);
    r.kind = HoldKind::PreSell;
    r.customerId = customer;
    r.customerName = QStringLiteral("张三");
    r.deposit = deposit;
    return r;
}

}  // namespace

// Stores holds through the real store functions and then reads the tables back with plain SQL.
class HoldStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Stop when the base set-up skipped or failed, so that no rows are written into a database
        // that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        Building(QStringLiteral("LP1"), QStringLiteral("阳光花园"));
        // The three listings carry the offer statuses 待租, 待售 and 待租待售. Completing a reservation or
        // releasing a lapsed hold is expected to restore exactly these statuses.
        Listing(QStringLiteral("FY1"), QStringLiteral("一号房"), QStringLiteral("yhf"), QStringLiteral("待租"), QStringLiteral("出租"));
        Listing(QStringLiteral("FY2"), QStringLiteral("二号房"), QStringLiteral("ehf"), QStringLiteral("待售"), QStringLiteral("出售"));
        Listing(QStringLiteral("FY3"), QStringLiteral("三号房"), QStringLiteral("shf"), QStringLiteral("待租待售"), QStringLiteral("租售"));
        Customer(QStringLiteral("KH1"), QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("138"));
    }

    // Reads fy_zt, the status a hold changes. The listing id is quoted with SqlQuoted.
    QString status(const QString& listing)
    {
        return scalar(QStringLiteral("select fy_zt from fyxx where fy_id=") + SqlQuoted(listing));
    }
    // Inserts an ldxx row directly, without AddHold, so a case can pick any kind, expiry and done
    // flag (ld_zt). These rows always carry operator '1001'. The second arg call fills %5 with the
    // integer done flag, because the first call takes the four strings.
    void hold(const QString& id, const QString& listing, const QString& kind, const QString& expiry, int done)
    {
        exec(QStringLiteral("INSERT INTO ldxx (ld_id,fy_id,ld_lx,ld_djylrq,ld_zt,ld_czy) VALUES (%1,%2,%3,%4,%5,'1001')")
                 .arg(SqlQuoted(id), SqlQuoted(listing), SqlQuoted(kind), SqlQuoted(expiry))
                 .arg(done));
    }
};

// The cases are ordered to show the order of the checks. A request with neither listing nor
// customer gets the listing message. A pre-sale then needs a customer, then a deposit that is not
// blank (two spaces count as missing), then a numeric one: 5千 is refused and 5000.5 passes. An
// empty expected message means the request is accepted.
TEST_P(HoldStoreTest, TheChecksOfASaveInTheirOrder)
{
    HoldRequest noListing = Reserve({}, {});
    HoldRequest noCustomer = PreSell(QStringLiteral("FY1"), {}, {}, QStringLiteral("100"));
    const struct {
        HoldRequest request;
        QString message;
    } cases[] = {
        {noListing, QStringLiteral("请选择房源！")},
        {Reserve(QStringLiteral("FY1"), {}), {}},   // a reservation needs neither customer nor deposit
        {noCustomer, QStringLiteral("请选择客户！")},
        {PreSell(QStringLiteral("FY1"), {}, QStringLiteral("KH1"), {}), QStringLiteral("请填写定金金额！")},
        {PreSell(QStringLiteral("FY1"), {}, QStringLiteral("KH1"), QStringLiteral("  ")), QStringLiteral("请填写定金金额！")},
        {PreSell(QStringLiteral("FY1"), {}, QStringLiteral("KH1"), QStringLiteral("5千")), QStringLiteral("定金金额须为数字！")},
        {PreSell(QStringLiteral("FY1"), {}, QStringLiteral("KH1"), QStringLiteral("5000.5")), {}},
    };
    // The streamed message names the failing case in the output.
    for (const auto& c : cases)
        EXPECT_EQ(CheckHold(c.request), c.message) << c.message.toStdString();
    // The question joins the listing name, the kind word and the customer name, here 一号房, 预售 and
    // 张三.
    EXPECT_EQ(HoldQuestion(PreSell(QStringLiteral("FY1"), QStringLiteral("一号房"), QStringLiteral("KH1"), QStringLiteral("1"))),
              QStringLiteral("你确认将 一号房 预售 张三 吗？"));
}

TEST_P(HoldStoreTest, AReservationWithoutCustomerOrDepositHoldsTheListing)
{
    // A reservation is saved with no customer and no deposit.
    const RecordOutcome done = AddHold(Reserve(QStringLiteral("FY1"), QStringLiteral("一号房")));
    ASSERT_TRUE(done.Done()) << done.message.toStdString();
    EXPECT_EQ(done.message, QStringLiteral("操作成功！"));
    // The number begins with the operator number 1001, which ld_czy also holds below, followed by
    // a dash and a fourteen-digit time stamp.
    EXPECT_EQ(done.id, QStringLiteral("1001-20240506140302"));
    EXPECT_EQ(status(QStringLiteral("FY1")), QStringLiteral("预留"));
    // The coalesce calls turn null into empty text. The row therefore shows an empty kh_id, an
    // empty ld_djje and ld_zt 0, meaning the hold is still open.
    EXPECT_EQ(firstColumn(QStringLiteral("select ld_lx||'|'||coalesce(kh_id,'')||'|'||coalesce(ld_djje,'')||'|'||"
                                         "ld_zt||'|'||ld_czy from ldxx")),
              QStringList{QStringLiteral("预留|||0|1001")});
    // Only the date part is compared, since the column may hold a time after it.
    EXPECT_EQ(scalar(QStringLiteral("select ld_djylrq from ldxx")).left(10), QStringLiteral("2024-06-06"));
    // A successful save writes exactly one log row.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("操作|1001 [预留预售] 一号房")});
    // Held, it drops out of every picker.
    for (PickerHost host : {PickerHost::Deal, PickerHost::Reservation, PickerHost::Viewing})
        EXPECT_FALSE(FindPickableListing(PartyBox::ListingNumber, QStringLiteral("FY1"), ExcludedStatuses(host)));
}

// A pre-sale keeps the customer and the deposit.
TEST_P(HoldStoreTest, APreSaleStoresItsCustomerAndDepositAndStaysPickableForADeal)
{
    const RecordOutcome done = AddHold(PreSell(QStringLiteral("FY2"), QStringLiteral("二号房"), QStringLiteral("KH1"),
                                               QStringLiteral("5000")));
    ASSERT_TRUE(done.Done()) << done.message.toStdString();
    EXPECT_EQ(status(QStringLiteral("FY2")), QStringLiteral("预售"));
    EXPECT_EQ(firstColumn(QStringLiteral("select ld_lx||'|'||kh_id||'|'||ld_djje from ldxx")),
              QStringList{QStringLiteral("预售|KH1|5000")});
    // A pre-sold listing stays pickable where a deal is made, but is excluded from the viewing
    // picker.
    EXPECT_TRUE(FindPickableListing(PartyBox::ListingNumber, QStringLiteral("FY2"), ExcludedStatuses(PickerHost::Deal)));
    EXPECT_FALSE(
        FindPickableListing(PartyBox::ListingNumber, QStringLiteral("FY2"), ExcludedStatuses(PickerHost::Viewing)));
}

// Two holds stored within one second get the same stamp. The second one takes the suffix -2.
TEST_P(HoldStoreTest, TwoHoldsInOneSecondKeepTheirOwnNumbers)
{
    const RecordOutcome first = AddHold(Reserve(QStringLiteral("FY1"), QStringLiteral("一号房")));
    const RecordOutcome second = AddHold(Reserve(QStringLiteral("FY2"), QStringLiteral("二号房")));
    ASSERT_TRUE(first.Done() && second.Done()) << second.message.toStdString();
    EXPECT_EQ(first.id, QStringLiteral("1001-20240506140302"));
    EXPECT_EQ(second.id, QStringLiteral("1001-20240506140302-2"));
    // Another workstation stored the next number meanwhile: it is skipped, not overwritten.
    exec(QStringLiteral("INSERT INTO ldxx (ld_id,fy_id) VALUES ('1001-20240506140302-3','FYX')"));
    // Even with the numbering reset, the third hold skips the stored -3 and takes -4. The next
    // free suffix is therefore found from the rows in ldxx.
    ResetRecordNumbering();
    const RecordOutcome third = AddHold(Reserve(QStringLiteral("FY3"), QStringLiteral("三号房")));
    ASSERT_TRUE(third.Done()) << third.message.toStdString();
    EXPECT_EQ(third.id, QStringLiteral("1001-20240506140302-4"));
    // Four rows: the three holds plus the one inserted from outside.
    EXPECT_EQ(countRows(QStringLiteral("ldxx")), 4);
}

// The listing is sold after it could have been picked, so AddHold must check the status again when
// it saves.
TEST_P(HoldStoreTest, AListingHeldOrDealtSincePickingIsRefusedAndNothingWritten)
{
    exec(QStringLiteral("UPDATE fyxx SET fy_zt='已售' WHERE fy_id='FY2'"));
    const RecordOutcome refused = AddHold(Reserve(QStringLiteral("FY2"), QStringLiteral("二号房")));
    EXPECT_EQ(refused.status, RecordOutcome::Status::Refused);
    EXPECT_EQ(refused.message, HoldText::ListingTaken);
    EXPECT_EQ(status(QStringLiteral("FY2")), QStringLiteral("已售"));
    // A refusal writes no hold row and no log row.
    EXPECT_EQ(countRows(QStringLiteral("ldxx")), 0);
    EXPECT_TRUE(logRows().isEmpty());
}

// Dropping ldxx makes the hold insert fail. The listing must then stay 待租, so the status change is
// not kept without its hold row.
TEST_P(HoldStoreTest, AFailedHoldInsertLeavesTheListingsStatusUnchanged)
{
    exec(QStringLiteral("DROP TABLE ldxx"));
    const RecordOutcome failed = AddHold(Reserve(QStringLiteral("FY1"), QStringLiteral("一号房")));
    EXPECT_TRUE(failed.Failed());
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("保存失败："))) << failed.message.toStdString();
    EXPECT_EQ(status(QStringLiteral("FY1")), QStringLiteral("待租"));
    EXPECT_TRUE(logRows().isEmpty());
}

// Each case sets the listing's status, inserts a hold directly and then completes it. Only an open
// 预留 hold completes. Its listing returns to the offer status of its kind from SetUp: FY1 to 待租,
// FY2 to 待售, FY3 to 待租待售. Pre-sales and holds that are already done are refused and change
// nothing.
TEST_P(HoldStoreTest, CompletingPutsAnOpenReservationsListingBackOnOfferOnly)
{
    const struct {
        const char* hold;
        const char* listing;
        const char* listingStatus;
        const char* kind;
        int done;
        bool completes;
        const char* statusAfter;
    } cases[] = {
        {"H1", "FY1", "预留", "预留", 0, true, "待租"},
        {"H2", "FY2", "预留", "预留", 0, true, "待售"},
        {"H3", "FY3", "预留", "预留", 0, true, "待租待售"},
        {"H4", "FY1", "预售", "预售", 0, false, "预售"},   // a pre-sale ends by its deal or expiry
        {"H5", "FY2", "已售", "预留", 1, false, "已售"},   // completed already: the sold listing stays
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("UPDATE fyxx SET fy_zt=%1 WHERE fy_id=%2")
                 .arg(SqlQuoted(QString::fromUtf8(c.listingStatus)), SqlQuoted(QString::fromUtf8(c.listing))));
        hold(QString::fromUtf8(c.hold), QString::fromUtf8(c.listing), QString::fromUtf8(c.kind),
             QStringLiteral("2024-06-01 00:00:00"), c.done);
        const RecordOutcome outcome = CompleteReservation(QString::fromUtf8(c.hold));
        EXPECT_EQ(outcome.Done(), c.completes) << c.hold;
        EXPECT_EQ(outcome.message, c.completes ? QStringLiteral("设置完成！") : QStringLiteral("提示：请选择未完成预留信息！"))
            << c.hold;
        EXPECT_EQ(status(QString::fromUtf8(c.listing)), QString::fromUtf8(c.statusAfter)) << c.hold;
        // ld_zt becomes 1 on completion. Otherwise it keeps the done flag the case inserted.
        EXPECT_EQ(scalar(QStringLiteral("select ld_zt from ldxx where ld_id=") + SqlQuoted(QString::fromUtf8(c.hold))),
                  QString::number(c.completes || c.done ? 1 : 0))
            << c.hold;
    }
    // Completing the same reservation twice (a second list still showing it open) is refused.
    const RecordOutcome again = CompleteReservation(QStringLiteral("H1"));
    // H1 was completed in the first case, so its ld_zt is 1 and a second completion is refused.
    EXPECT_EQ(again.status, RecordOutcome::Status::Refused);
    EXPECT_TRUE(logRows().isEmpty());
}

// The holds are released at 2024-05-06 08:30. H1 expires at 00:00 that day and H3 on 05-01, so
// both have lapsed. H4 expires on 05-07 and has not. H5 is done already. That makes two releases.
TEST_P(HoldStoreTest, StartUpReleasesOpenHoldsLapsedByTodayAndLeavesCompletedOnesAlone)
{
    exec(QStringLiteral("UPDATE fyxx SET fy_zt='预留' WHERE fy_id='FY1'"));
    exec(QStringLiteral("UPDATE fyxx SET fy_zt='预售' WHERE fy_id='FY3'"));
    Listing(QStringLiteral("FY4"), QStringLiteral("四号房"), QStringLiteral("sihf"), QStringLiteral("预留"));
    Listing(QStringLiteral("FY5"), QStringLiteral("五号房"), QStringLiteral("wuhf"), QStringLiteral("已售"),
            QStringLiteral("出售"));
    hold(QStringLiteral("H1"), QStringLiteral("FY1"), HoldKind::Reserve, QStringLiteral("2024-05-06 00:00:00"), 0);   // today
    hold(QStringLiteral("H3"), QStringLiteral("FY3"), HoldKind::PreSell, QStringLiteral("2024-05-01 00:00:00"), 0);
    hold(QStringLiteral("H4"), QStringLiteral("FY4"), HoldKind::Reserve, QStringLiteral("2024-05-07 00:00:00"), 0);   // tomorrow
    hold(QStringLiteral("H5"), QStringLiteral("FY5"), HoldKind::PreSell, QStringLiteral("2024-04-01 00:00:00"), 1);   // sold since

    const QDateTime start(QDate(2024, 5, 6), QTime(8, 30));
    EXPECT_EQ(AnyLapsedHolds(start), true);
    // On 2024-04-01 only H5 has reached its expiry, and it is done, so nothing counts as lapsed.
    EXPECT_EQ(AnyLapsedHolds(QDateTime(QDate(2024, 4, 1), QTime(0, 0))), false) << "none lapsed yet then";
    const std::optional<int> released = ReleaseLapsedHolds(start);
    ASSERT_TRUE(released);
    // Two holds are released: H1 and H3.
    EXPECT_EQ(*released, 2);
    EXPECT_EQ(status(QStringLiteral("FY1")), QStringLiteral("待租"));
    // The pre-sold FY3 returns to the offer status of its kind, not to a fixed 待租.
    EXPECT_EQ(status(QStringLiteral("FY3")), QStringLiteral("待租待售"));
    EXPECT_EQ(status(QStringLiteral("FY4")), QStringLiteral("预留"));
    EXPECT_EQ(status(QStringLiteral("FY5")), QStringLiteral("已售"));
    EXPECT_EQ(firstColumn(QStringLiteral("select ld_id from ldxx where ld_zt=1 order by ld_id")),
              (QStringList{QStringLiteral("H1"), QStringLiteral("H3"), QStringLiteral("H5")}));
    // A second start finds nothing to release and changes nothing.
    EXPECT_EQ(AnyLapsedHolds(QDateTime(QDate(2024, 5, 6), QTime(9, 0))), false);
    // The second run returns an engaged optional holding 0, not an empty one.
    EXPECT_EQ(ReleaseLapsedHolds(QDateTime(QDate(2024, 5, 6), QTime(9, 0))), 0);
}

// Two holds are saved through AddHold, and then the FY2 pre-sale is marked done. That gives the
// searches one open hold and one completed hold.
TEST_P(HoldStoreTest, TheListShowsEveryHoldAndSearchesStateDateAndOperator)
{
    ASSERT_TRUE(AddHold(Reserve(QStringLiteral("FY1"), QStringLiteral("一号房"))).Done());
    ASSERT_TRUE(AddHold(PreSell(QStringLiteral("FY2"), QStringLiteral("二号房"), QStringLiteral("KH1"), QStringLiteral("800"))).Done());
    exec(QStringLiteral("UPDATE ldxx SET ld_zt=1 WHERE fy_id='FY2'"));
    // Each plan must be accepted before its query is run. The first column of the result is the
    // hold id.
    const auto rows = [this](const ListSearchPlan& plan) {
        EXPECT_FALSE(plan.Refused());
        return firstColumn(plan.query);
    };
    const QString reserved = scalar(QStringLiteral("select ld_id from ldxx where fy_id='FY1'"));
    const QString sold = scalar(QStringLiteral("select ld_id from ldxx where fy_id='FY2'"));
    // HoldListQuery names its hold table a, so an order by a.ld_id can be appended to it.
    EXPECT_EQ(firstColumn(HoldListQuery() + QStringLiteral(" order by a.ld_id DESC")).size(), 2);
    const struct {
        int field;
        const char* text;
        bool fuzzy;
        QStringList ids;
    } cases[] = {
        {5, "是", false, {sold}},
        {5, "否", false, {reserved}},
        {4, "2024-06", true, {reserved, sold}},
        {7, "1001", false, {reserved, sold}},
        {7, "100", false, {}},
        {2, "张", true, {sold}},
        {3, "800", false, {sold}},
        {1, "一号房' or '1'='1", false, {}},
    };
    for (const auto& c : cases) {
        QStringList got = rows(BuildHoldSearch(c.field, QString::fromUtf8(c.text), c.fuzzy));
        // Both lists are sorted, since the search query sets no order.
        got.sort();
        QStringList want = c.ids;
        want.sort();
        EXPECT_EQ(got, want) << c.field << " " << c.text;
    }
    // An empty text is refused for a real field. Field 0 returns the plain list query with no
    // condition added.
    EXPECT_EQ(BuildHoldSearch(1, {}, false).message, QStringLiteral("请输入查询内容！"));
    EXPECT_EQ(BuildHoldSearch(0, {}, false).query, HoldListQuery());
}

QM58_KINDS_AND_SERVER(HoldStoreTest);
