// Reading the listing of a deal, saving deals (one transaction, the listing's status read
// again), the deal list and the statistics, on both kinds.
#include "BlockedWrites.h"
#include "DbTestFixture.h"
#include "PartyRows.h"

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "db/SqlDialect.h"
#include "records/deals/DealList.h"
#include "records/deals/DealRules.h"
#include "records/deals/DealStats.h"
#include "records/deals/DealStore.h"
#include "records/listings/FollowUps.h"
#include "records/listings/ListingRules.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Matches the clock that StoreTest fixes, so deals filled here and numbers generated by SaveDeal
// share one moment.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 3, 2));

}  // namespace

// Every test starts with building LP1 and customers KH1 and KH7; listings and holds are added by
// each test as it needs them.
class DealStoreTest : public StoreTest
{
protected:
    void TearDown() override
    {
        // A test that changed the lock wait and stopped at an assertion leaves no trace.
        DbConnection::SetLockWaitMilliseconds(kDefaultLockWait);
        StoreTest::TearDown();
    }
    // The wait, in milliseconds, that every test starts with; tests that shorten it must restore
    // it.
    static constexpr int kDefaultLockWait = 5000;
    void SetUp() override
    {
        StoreTest::SetUp();
        // No connection is open after a skipped or failed base setup, so the rows are not
        // inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(u("INSERT INTO lpxx (lp_id, lp_name) VALUES ('LP1', '阳光花园')"));
        addCustomer(u("KH1"), u("李四"), u("求租"));
        addCustomer(u("KH7"), u("王五"), u("求购"));
    }

    void addCustomer(const QString& id, const QString& name, const QString& purpose)
    {
        PartyRows::DealCustomer(id, name, purpose);
    }

    void addListing(const QString& id, const QString& name, const QString& type, const QString& status)
    {
        PartyRows::DealListing(id, name, type, status);
    }

    void addHold(const QString& id, const QString& listing, const QString& customer, const QString& kind,
                 const QString& deposit, const QString& holdOperator = u("1002"))
    {
        // The hold always expires on 2024-06-06. Its state column is not written, so it keeps the
        // table's default, which the refused-save test reads back as "0".
        exec(u("INSERT INTO ldxx (ld_id, fy_id, kh_id, ld_djje, ld_djylrq, ld_lx, ld_czy) VALUES ('%1', '%2', '%3', "
               "'%4', '2024-06-06 00:00:00', '%5', '%6')")
                 .arg(id, listing, customer, deposit, kind, holdOperator));
    }

    // The deal the window holds after choosing the listing, then the customer.
    DealRecord chosen(const QString& listing, const QString& customer)
    {
        // Uses EXPECT rather than ASSERT because this helper returns a value; an unknown listing
        // yields an empty DealRecord.
        const auto l = LoadDealListing(listing, false);
        EXPECT_TRUE(l.has_value()) << listing.toStdString();
        DealRecord d;
        if (!l)
            return d;
        FillDealFromListing(d, *l, kNow);
        d.customerId = customer;
        d.customerName = scalar(u("SELECT kh_name FROM khxx WHERE kh_id=") + SqlQuoted(customer));
        d.rateA = u("1.5%");
        d.rateB = u("0%");
        // Rates of 1.5% and 0% give 42 and 0 on the rent of 2800. On the sale total of 96.4250
        // they give 964250 × 1.5% = 14463.75, which rounds to 14464, and 0.
        RecomputeCommissions(d);
        if (d.dealType == DealTypeText::Rent) {
            // "12.5" is above the minimum of 6, and because only whole months count it makes a
            // 12-month lease.
            d.term = u("12.5");
        } else {
            d.salePayment = DealChoices::CommercialLoan;
            // The commercial loan opens a 20% down payment, and 96.4250 × 20% = 19.285.
            SalePaymentChosen(d);
        }
        return d;
    }

    QString column(const QString& table, const QString& key, const QString& id, const QString& name)
    {
        // The id is quoted as a value, while the table and column names are inserted into the
        // query as given.
        return scalar(u("SELECT ") + name + u(" FROM ") + table + u(" WHERE ") + key + u("=") + SqlQuoted(id));
    }
    // Listing status, customer mark, hold state and the rows of zsxx and log: what a save touches.
    QStringList touched(const QString& listing, const QString& customer, const QString& hold)
    {
        // A hold is read only when one is named. An empty hold id gives an empty entry, so the
        // lists from before and after a save still compare.
        return {column(u("fyxx"), u("fy_id"), listing, u("fy_zt")), column(u("khxx"), u("kh_id"), customer, u("kh_wcjd")),
                hold.isEmpty() ? QString() : column(u("ldxx"), u("ld_id"), hold, u("ld_zt")),
                QString::number(countRows(u("zsxx"))), QString::number(countRows(u("log")))};
    }
};

TEST_P(DealStoreTest, TheListingIsReadWithItsOpenHoldAndOnlyWhenADealCanBeMadeOnIt)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出售"), u("预售"));
    addHold(u("1002-20240501090000"), u("FY1"), u("KH7"), u("预售"), u("800"));
    addHold(u("1002-20240401090000"), u("FY1"), u("KH1"), u("预售"), u("500"));
    // FY1 gets two holds. Only the later one stays open, so the loaded listing must carry that
    // hold's customer KH7 and its deposit of 800.
    exec(u("UPDATE ldxx SET ld_zt = 1 WHERE ld_id = '1002-20240401090000'"));   // completed before

    for (const bool byName : {false, true}) {
        // Loading by id and loading by name must give the same listing.
        const auto l = LoadDealListing(byName ? u("阳光花园3-2-501") : u("FY1"), byName);
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(l->id, u("FY1"));
        EXPECT_EQ(l->name, u("阳光花园3-2-501"));
        EXPECT_EQ(l->buildingName, u("阳光花园"));
        EXPECT_EQ(l->status, u("预售"));
        EXPECT_EQ(l->rentFloor, u("2500.9"));
        EXPECT_EQ(l->actualTotal, u("96.4250"));
        EXPECT_EQ(l->holdId, u("1002-20240501090000"));
        EXPECT_EQ(l->holdCustomer, u("KH7"));
        EXPECT_EQ(l->holdDeposit, u("800"));
        EXPECT_EQ(l->holdOperator, u("1002"));
    }
    for (const char* status : {"预留", "已租", "已售"}) {
        // No WHERE clause is needed because FY1 is the only listing. Each of these statuses makes
        // the listing unavailable for a deal.
        exec(u("UPDATE fyxx SET fy_zt = '%1'").arg(u(status)));
        EXPECT_FALSE(LoadDealListing(u("FY1"), false).has_value()) << status;
    }
    // A typed text is a value, never a statement.
    EXPECT_FALSE(LoadDealListing(u("x' or '1'='1"), false).has_value());
    EXPECT_FALSE(LoadDealListing(QString(), true).has_value());
}

TEST_P(DealStoreTest, ARentalLetsTheListingServesTheCustomerAndLogsInOneStep)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    DealRecord d = chosen(u("FY1"), u("KH1"));
    // The handover is moved to 2024-01-31 so the 12-month lease ends on 2025-01-31.
    d.handover = QDateTime(QDate(2024, 1, 31), QTime(9, 30));
    const RecordOutcome outcome = SaveDeal(d);
    ASSERT_TRUE(outcome.Done()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, u("操作成功！"));
    // The number is "HT" followed by the fixed clock, 2024-05-06 14:03:02.
    EXPECT_EQ(outcome.id, u("HT20240506140302"));

    EXPECT_EQ(column(u("fyxx"), u("fy_id"), u("FY1"), u("fy_zt")), u("已租"));
    EXPECT_EQ(column(u("khxx"), u("kh_id"), u("KH1"), u("kh_wcjd")), u("已"));
    const auto col = [&](const char* name) { return column(u("zsxx"), u("zs_id"), outcome.id, u(name)); };
    EXPECT_EQ(col("fy_id"), u("FY1"));
    EXPECT_EQ(col("kh_id"), u("KH1"));
    EXPECT_EQ(col("zs_zslx"), u("出租"));
    EXPECT_EQ(col("zs_zljg"), u("2800"));
    EXPECT_EQ(col("zs_zlfkfs"), u("押一付三"));
    EXPECT_EQ(col("zs_zlsj"), u("12.5"));   // stored as typed
    EXPECT_EQ(col("zs_zlmzq"), u("无"));
    EXPECT_EQ(col("zs_zldqrq").left(10), u("2025-01-31"));   // 12 whole months
    EXPECT_EQ(col("zs_data").left(10), u("2024-01-31"));
    EXPECT_EQ(col("zs_jfyjbl"), u("1.5%"));
    EXPECT_EQ(col("zs_jfyj"), u("42"));
    EXPECT_EQ(col("zs_yfyj"), u("0"));
    // A rental stores 0 here, while the sale in the next test stores 1 and its view reports ended.
    EXPECT_EQ(col("zs_js"), u("0"));
    EXPECT_TRUE(col("zs_cssjzj").isEmpty());
    EXPECT_TRUE(col("zs_cszkff").isEmpty());
    EXPECT_TRUE(col("zs_djczy").isEmpty());
    EXPECT_FALSE(col("zs_djrq").isEmpty());
    EXPECT_EQ(col("zs_czy"), u("1001"));
    // The save writes one log row, which names the operator and the deal number.
    EXPECT_EQ(logRows(), QStringList{u("操作|1001 [匹配租售] HT20240506140302")});

    const auto view = LoadDealView(outcome.id);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->deal.listingName, u("阳光花园3-2-501"));
    EXPECT_EQ(view->deal.customerName, u("李四"));
    EXPECT_EQ(view->customerPhone, u("13900000000"));
    EXPECT_EQ(view->buildingName, u("阳光花园"));
    EXPECT_EQ(view->deal.area, u("80"));
    EXPECT_EQ(view->deal.minimumTerm, u("6"));
    EXPECT_TRUE(view->deal.askTotal.isEmpty());
    EXPECT_EQ(view->leaseEnd.date(), QDate(2025, 1, 31));
    EXPECT_FALSE(view->ended);
    // An unknown deal number gives no view.
    EXPECT_FALSE(LoadDealView(u("HT0")).has_value());
}

TEST_P(DealStoreTest, ASaleOfAPreSoldListingCompletesItsHoldAndKeepsTheDeposit)
{
    addListing(u("FY2"), u("绿城1-1-101"), u("出售"), u("预售"));
    addHold(u("1002-20240501090000"), u("FY2"), u("KH7"), u("预售"), u("800"));
    DealRecord d = chosen(u("FY2"), u("KH1"));
    // KH1 is not the hold's customer, so the first save is refused, and KH1 is still marked 未
    // afterwards.
    EXPECT_EQ(SaveDeal(d).message, u("与预售客户不符！"));
    d.customerId = u("KH7");
    d.customerName = u("王五");
    const RecordOutcome outcome = SaveDeal(d);
    ASSERT_TRUE(outcome.Done()) << outcome.message.toStdString();

    // The hold is completed, the listing is sold and the hold's customer is marked, while KH1
    // stays untouched.
    EXPECT_EQ(column(u("ldxx"), u("ld_id"), u("1002-20240501090000"), u("ld_zt")), u("1"));
    EXPECT_EQ(column(u("fyxx"), u("fy_id"), u("FY2"), u("fy_zt")), u("已售"));
    EXPECT_EQ(column(u("khxx"), u("kh_id"), u("KH7"), u("kh_wcjd")), u("已"));
    EXPECT_EQ(column(u("khxx"), u("kh_id"), u("KH1"), u("kh_wcjd")), u("未"));
    const auto col = [&](const char* name) { return column(u("zsxx"), u("zs_id"), outcome.id, u(name)); };
    EXPECT_EQ(col("zs_zslx"), u("出售"));
    // The deposit and the hold operator come from the hold, not from the deal the window filled.
    EXPECT_EQ(col("zs_djje"), u("800"));
    EXPECT_EQ(col("zs_djczy"), u("1002"));
    EXPECT_EQ(col("zs_jfyj"), u("14464"));   // 96.4250 万元 × 1.5 %
    EXPECT_EQ(col("zs_cszkff"), u("百分比"));
    EXPECT_EQ(col("zs_cszknr"), u("5"));
    EXPECT_EQ(col("zs_cssjdj"), u("12053"));
    EXPECT_EQ(col("zs_cssjzj"), u("96.4250"));
    EXPECT_EQ(col("zs_csfkfs"), u("商用按揭"));
    EXPECT_EQ(col("zs_cssfbl"), u("20%"));
    // 96.4250 × 20% = 19.285.
    EXPECT_EQ(col("zs_cssfje"), u("19.285"));
    EXPECT_EQ(col("zs_js"), u("1"));
    EXPECT_TRUE(col("zs_zljg").isEmpty());
    EXPECT_TRUE(col("zs_zldqrq").isEmpty());

    const auto view = LoadDealView(outcome.id);
    ASSERT_TRUE(view.has_value());
    EXPECT_TRUE(view->ended);
    EXPECT_EQ(view->deal.askTotal, u("101.5"));
    EXPECT_EQ(view->deal.floorArea, u("80"));
    EXPECT_TRUE(view->deal.area.isEmpty());
}

TEST_P(DealStoreTest, AFailedOrRefusedSaveLeavesListingHoldAndCustomerAsTheyWere)
{
    addListing(u("FY2"), u("绿城1-1-101"), u("出售"), u("预售"));
    addHold(u("H1"), u("FY2"), u("KH7"), u("预售"), u("800"));
    // A deal row numbered HT-TAKEN exists beforehand. Its number is therefore taken, and it counts
    // as one row in the snapshot.
    exec(u("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx) VALUES ('HT-TAKEN', 'FYX', 'KH1', '出租')"));
    const QStringList before = touched(u("FY2"), u("KH7"), u("H1"));
    DealRecord d = chosen(u("FY2"), u("KH7"));

    DealRecord typed = d;
    typed.selfNumbered = true;
    typed.number = u("HT-TAKEN");
    // A duplicate typed number is refused before anything is written.
    EXPECT_EQ(SaveDeal(typed).message, u("合同编号重复！"));
    EXPECT_EQ(touched(u("FY2"), u("KH7"), u("H1")), before);
    typed.number.clear();
    EXPECT_EQ(SaveDeal(typed).message, u("自编合同编号为空！"));
    EXPECT_EQ(touched(u("FY2"), u("KH7"), u("H1")), before);

    // The deal row is refused by the database after the hold, listing and customer were
    // written: all of it is undone and the operator is told.
    BlockWrites(conn(), kind(), u("zsxx"));
    const RecordOutcome failed = SaveDeal(d);
    EXPECT_TRUE(failed.Failed());
    EXPECT_TRUE(failed.message.startsWith(u("保存失败："))) << failed.message.toStdString();
    EXPECT_EQ(touched(u("FY2"), u("KH7"), u("H1")), before);
    // The snapshot holds the listing at 预售, the customer at 未, the hold at "0", one deal row and
    // no log row.
    EXPECT_EQ(before, (QStringList{u("预售"), u("未"), u("0"), u("1"), u("0")}));
}

TEST_P(DealStoreTest, TypedNumbersAreKeptQuotedAndGeneratedNumbersAreUniqueWithinOneSecond)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    addListing(u("FY2"), u("阳光花园3-2-502"), u("出租"), u("待租"));
    addListing(u("FY3"), u("阳光花园3-2-503"), u("出租"), u("待租"));
    DealRecord typed = chosen(u("FY1"), u("KH1"));
    typed.selfNumbered = true;
    typed.number = u("HT'2024");
    // Both typed texts contain a single quote, so the save has to pass them as values.
    typed.rentFree = u("一个'月");
    const RecordOutcome first = SaveDeal(typed);
    ASSERT_TRUE(first.Done()) << first.message.toStdString();
    EXPECT_EQ(first.id, u("HT'2024"));
    // The literal doubles the quote, so reading the row back proves the quote was stored as typed.
    EXPECT_EQ(scalar(u("SELECT zs_zlmzq FROM zsxx WHERE zs_id = 'HT''2024'")), u("一个'月"));

    const RecordOutcome second = SaveDeal(chosen(u("FY2"), u("KH1")));
    const RecordOutcome third = SaveDeal(chosen(u("FY3"), u("KH7")));
    ASSERT_TRUE(second.Done() && third.Done()) << second.message.toStdString() << third.message.toStdString();
    EXPECT_EQ(second.id, u("HT20240506140302"));
    // The third save runs in the same fixed second. It still gets its own number, which starts
    // with the same stamp.
    EXPECT_NE(third.id, second.id);
    EXPECT_TRUE(third.id.startsWith(u("HT20240506140302"))) << third.id.toStdString();
    EXPECT_EQ(countRows(u("zsxx")), 3);
}

TEST_P(DealStoreTest, AListingDealtOrHeldMeanwhileIsNeverDealtTwice)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    addListing(u("FY2"), u("绿城1-1-101"), u("出售"), u("预售"));
    addHold(u("H2"), u("FY2"), u("KH7"), u("预售"), u("800"));
    // Two windows (or workstations) chose the same listing.
    const DealRecord here = chosen(u("FY1"), u("KH1"));
    const DealRecord there = chosen(u("FY1"), u("KH7"));
    // "there" is saved first, so "here" finds the listing already let.
    ASSERT_TRUE(SaveDeal(there).Done());
    const QStringList after = touched(u("FY1"), u("KH1"), {});
    // The refusal changes nothing: the snapshot is the same as after the first save.
    EXPECT_EQ(SaveDeal(here).message, DealText::AlreadyDealt);
    EXPECT_EQ(touched(u("FY1"), u("KH1"), {}), after);
    EXPECT_EQ(after.value(0), u("已租"));
    EXPECT_EQ(column(u("zsxx"), u("fy_id"), u("FY1"), u("kh_id")), u("KH7"));

    // Held meanwhile: the status changed, no deal.
    addListing(u("FY3"), u("阳光花园3-2-503"), u("出租"), u("待租"));
    const DealRecord stale = chosen(u("FY3"), u("KH1"));
    // The status changes between choosing the listing and saving the deal.
    exec(u("UPDATE fyxx SET fy_zt = '预留' WHERE fy_id = 'FY3'"));
    EXPECT_EQ(SaveDeal(stale).message, DealText::StatusChanged);
    EXPECT_EQ(column(u("fyxx"), u("fy_id"), u("FY3"), u("fy_zt")), u("预留"));

    // The pre-sale lapsed meanwhile (its hold completed, the listing back on offer).
    const DealRecord presale = chosen(u("FY2"), u("KH7"));
    exec(u("UPDATE ldxx SET ld_zt = 1 WHERE ld_id = 'H2'"));
    // The hold is completed and the listing is back on offer, so the status the deal was filled
    // from no longer holds.
    exec(u("UPDATE fyxx SET fy_zt = '待售' WHERE fy_id = 'FY2'"));
    EXPECT_EQ(SaveDeal(presale).message, DealText::StatusChanged);
    EXPECT_EQ(column(u("fyxx"), u("fy_id"), u("FY2"), u("fy_zt")), u("待售"));
    // Of all the saves in this test, only the first wrote a deal row and a log row.
    EXPECT_EQ(countRows(u("zsxx")), 1);
    EXPECT_EQ(logRows().size(), 1);
}

TEST_P(DealStoreTest, AnotherWorkstationDealingTheSameListingWinsOnceAndThisSaveIsNeverReportedDone)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    const DealRecord here = chosen(u("FY1"), u("KH1"));
    DbConnection other;   // the other workstation
    // A second connection to the same file or server path stands in for another workstation.
    ASSERT_TRUE(other.Open(SqlDialect::ForPath(dbPath_, credentials()).ConnectionText(dbPath_)))
        << other.LastError().toStdString();
    constexpr int kWait = 1500;
    // The wait is cut to 1.5 seconds so the blocked save below fails quickly; TearDown restores
    // 5000 ms if an assertion ends the test early.
    DbConnection::SetLockWaitMilliseconds(kWait);

    // It lets the listing and keeps its transaction open: this save waits within the bound and
    // fails, writing nothing.
    ASSERT_TRUE(other.BeginTrans()) << other.LastError().toStdString();
    for (const char* sql : {"UPDATE fyxx SET fy_zt = '已租' WHERE fy_id = 'FY1'",
                            "INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx, zs_czy) VALUES ('HT-OTHER', 'FY1', "
                            "'KH7', '出租', '1002')"})
        ASSERT_TRUE(other.Execute(u(sql))) << other.LastError().toStdString();
    // The save waits up to kWait for the other transaction's locks and then fails.
    const RecordOutcome held = SaveDeal(here);
    EXPECT_TRUE(held.Failed());
    EXPECT_TRUE(held.message.startsWith(u("保存失败："))) << held.message.toStdString();

    // Once it committed, this save is refused: the listing is dealt once.
    ASSERT_TRUE(other.CommitTrans()) << other.LastError().toStdString();
    // After the commit, the listing reads as let and this save is refused.
    EXPECT_EQ(SaveDeal(here).message, DealText::AlreadyDealt);
    other.Close();
    DbConnection::SetLockWaitMilliseconds(kDefaultLockWait);
    // Only the other workstation's deal exists, KH1 is not marked and no log row was written.
    EXPECT_EQ(firstColumn(u("SELECT zs_id FROM zsxx")), QStringList{u("HT-OTHER")});
    EXPECT_EQ(column(u("khxx"), u("kh_id"), u("KH1"), u("kh_wcjd")), u("未"));
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_P(DealStoreTest, StatisticsSumPerOperatorWithinThePeriod)
{
    const auto deal = [&](const char* id, const char* a, const char* b, const char* deposit, const char* recorded,
                          const char* op) {
        // Inserts a deal row directly with the given commissions, deposit, recording time and
        // operator.
        exec(u("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx, zs_jfyj, zs_yfyj, zs_djje, zs_djrq, zs_czy) VALUES "
               "('%1', 'FY1', 'KH1', '出租', '%2', '%3', '%4', '%5', '%6')")
                 .arg(u(id), u(a), u(b), u(deposit), u(recorded), u(op)));
    };
    deal("HT1", "300", "100", "800", "2024-05-01 10:00:00", "1001");
    // Empty amounts add nothing to the sums.
    deal("HT2", "200", "", "", "2024-05-03 23:59:59", "1001");
    deal("HT3", "1000.5", "99.5", "0", "2024-05-02 08:00:00", "1002");
    deal("HT4", "7777", "7777", "7777", "2024-05-04 00:00:00", "1001");   // the end day is outside
    deal("HT5", "5555", "5555", "5555", "2024-04-30 23:59:59", "1001");   // before the start

    // The period runs from 2024-05-01 to 2024-05-04. HT1, HT2 and HT3 fall inside it. HT4, at the
    // first second of the end day, and HT5, one second before the start, fall outside.
    const PeriodStatsResult stats = RunPeriodStats(DealPeriodStats(), QDate(2024, 5, 1), QDate(2024, 5, 4));
    ASSERT_TRUE(stats.ok) << stats.error.toStdString();
    ASSERT_EQ(stats.rows.size(), 2);
    QMap<QString, QStringList> byOperator;
    for (const PeriodStatsRow& row : stats.rows)
        byOperator[row.operatorName] = row.sums;
    // The sums per operator are party A, party B, their combined total and the deposits. For 1001
    // that gives 300 + 200 = 500, then 100, then 500 + 100 = 600, then 800.
    EXPECT_EQ(byOperator[u("1001")], (QStringList{u("500"), u("100"), u("600"), u("800")}));
    EXPECT_EQ(byOperator[u("1002")], (QStringList{u("1000.5"), u("99.5"), u("1100"), u("0")}));
    // The totals are 500 + 1000.5 = 1500.5, then 100 + 99.5 = 199.5, then 600 + 1100 = 1700, then
    // 800 + 0 = 800.
    EXPECT_EQ(stats.totals, (QStringList{u("1500.5"), u("199.5"), u("1700"), u("800")}));

    const PeriodStatsResult empty = RunPeriodStats(DealPeriodStats(), QDate(2023, 1, 1), QDate(2023, 2, 1));
    ASSERT_TRUE(empty.ok) << empty.error.toStdString();
    EXPECT_TRUE(empty.rows.isEmpty());
    // With no rows in the period, the totals are still four zeros.
    EXPECT_EQ(empty.totals, (QStringList{u("0"), u("0"), u("0"), u("0")}));
}

TEST_P(DealStoreTest, TheListShowsDealsWithTheirPartiesAndSearchesOneColumn)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    addListing(u("FY2"), u("绿城1-1-101"), u("出售"), u("待售"));
    ASSERT_TRUE(SaveDeal(chosen(u("FY1"), u("KH1"))).Done());
    ASSERT_TRUE(SaveDeal(chosen(u("FY2"), u("KH7"))).Done());
    // A deal whose customer row is missing is not listed.
    exec(u("INSERT INTO zsxx (zs_id, fy_id, kh_id, zs_zslx) VALUES ('HT0', 'FY1', 'KH404', '出租')"));
    const auto rows = [&](const QString& query) {
        // Wrapping the list query as a subquery lets the rows be sorted by deal number, whatever
        // order the list itself uses.
        return firstColumn(u("SELECT x.zs_id FROM (") + query + u(") x ORDER BY x.zs_id"));
    };
    const auto types = [&](const DealSearch& search) {
        const ListSearchPlan plan = BuildDealSearch(search);
        EXPECT_FALSE(plan.Refused());
        return firstColumn(u("SELECT x.zs_zslx FROM (") + plan.query + u(") x ORDER BY x.zs_zslx"));
    };
    EXPECT_EQ(rows(DealListQuery()).size(), 2);
    // A search takes a column index, a text and a flag for matching part of the text. The cases
    // show 1 searching listing names, 2 customer names, 3 the type, 4 the recording time and 5 the
    // operator, while 0 with no text lists everything. Without part matching, "出" finds nothing;
    // with it, both types match.
    EXPECT_EQ(types({3, u("出租"), false}), QStringList{u("出租")});
    EXPECT_EQ(types({3, u("出"), false}), QStringList{});
    EXPECT_EQ(types({3, u("出"), true}), (QStringList{u("出售"), u("出租")}));
    EXPECT_EQ(types({1, u("绿城"), true}), QStringList{u("出售")});
    EXPECT_EQ(types({2, u("李四"), false}), QStringList{u("出租")});
    EXPECT_EQ(types({5, u("1001"), false}).size(), 2);
    EXPECT_EQ(types({4, u("2"), true}).size(), 2);   // the recording time searched as text
    // The quote text matches no customer, and the query still runs without being refused.
    EXPECT_EQ(types({2, u("x' or '1'='1"), true}), QStringList{});
    EXPECT_EQ(types({0, {}, false}).size(), 2);
    // A column with empty text is refused with a message instead of a query.
    EXPECT_EQ(BuildDealSearch({1, {}, true}).message, u("请输入查询内容！"));
}

TEST_P(DealStoreTest, ASavedRentalComesUpInTheExpiryRemindersOnceItEndsAndCanBeEnded)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    DealRecord d = chosen(u("FY1"), u("KH1"));
    d.handover = QDateTime(QDate(2024, 1, 31), QTime(9, 30));   // 12 whole months: ends 2025-01-31
    const RecordOutcome saved = SaveDeal(d);
    ASSERT_TRUE(saved.Done()) << saved.message.toStdString();
    const ReminderScope everyone{true, {}};
    // Asks which rentals are due at noon on the given day, for every operator.
    const auto due = [&](const QDate& day) {
        return firstColumn(RentalExpiryQuery(QDateTime(day, QTime(12, 0)), everyone) + RentalExpiryOrder());
    };
    // The day before the lease ends nothing is due, and the day after it ends FY1 is due.
    EXPECT_TRUE(due(QDate(2025, 1, 30)).isEmpty());
    EXPECT_EQ(due(QDate(2025, 2, 1)), QStringList{u("FY1")});
    const auto counts = CountReminderRows(QDateTime(QDate(2025, 2, 1), QTime(12, 0)), everyone);
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->rentals, 1);

    // Ending the rental removes the reminder, puts the listing back to 待租 and unmarks the
    // customer.
    ASSERT_TRUE(EndRental(saved.id).Done());
    EXPECT_TRUE(due(QDate(2025, 2, 1)).isEmpty());
    EXPECT_EQ(column(u("fyxx"), u("fy_id"), u("FY1"), u("fy_zt")), u("待租"));
    EXPECT_EQ(column(u("khxx"), u("kh_id"), u("KH1"), u("kh_wcjd")), u("未"));
}

TEST_P(DealStoreTest, AListingWhoseBuildingIsGoneCanStillBeDealtAndViewed)
{
    addListing(u("FY1"), u("阳光花园3-2-501"), u("出租"), u("待租"));
    // Removes every building, so the listing refers to a building that no longer exists.
    exec(u("DELETE FROM lpxx"));
    const auto listing = LoadDealListing(u("FY1"), false);
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->rent, u("2800"));
    DealRecord d = chosen(u("FY1"), u("KH1"));
    const RecordOutcome saved = SaveDeal(d);
    ASSERT_TRUE(saved.Done()) << saved.message.toStdString();
    const auto view = LoadDealView(saved.id);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->deal.listingName, u("阳光花园3-2-501"));
    EXPECT_TRUE(view->buildingName.isEmpty());
}

// Runs each test on an Mdb file, on an Fdb file and on an Fdb file through the test server; the
// server run is skipped when QM58_TEST_FBSERVER is unset.
QM58_KINDS_AND_SERVER(DealStoreTest);

TEST(DealList, RowsAreColouredByTypeAndTheQueriesAreAsTheWindowsRunThem)
{
    AppConfig settings;
    // With default settings a sale gets one colour, while a rental and an empty type share
    // another.
    EXPECT_EQ(DealRowColour({u("HT1"), u("a"), u("b"), u("出售")}, settings), 16744576u);
    EXPECT_EQ(DealRowColour({u("HT1"), u("a"), u("b"), u("出租")}, settings), 57472u);
    EXPECT_EQ(DealRowColour({u("HT1"), u("a"), u("b"), QString()}, settings), 57472u);
    EXPECT_EQ(DealListColumns().size(), 15);
    // An exact search appends a like without wildcards to the list query.
    EXPECT_EQ(BuildDealSearch({3, u("出租"), false}).query,
              DealListQuery() + u("and a.zs_zslx like'出租'"));

    // The listing query leaves out listings that are 已租, 已售 or 预留, and quotes the id as a value.
    EXPECT_TRUE(DealListingQuery(u("FY1"), false)
                    .endsWith(u(" on b.lp_id=a.lp_id where a.fy_zt <>'已租' and a.fy_zt <>'已售' and a.fy_zt <>'预留' "
                                "and a.fy_id ='FY1'")));
}
