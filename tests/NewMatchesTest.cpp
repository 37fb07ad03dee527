// New matches on both kinds: what adding and changing listings and customers records, what a
// deal hides and the end of the rental brings back, whose matches the reminder counts, and the
// list of them read past a page.
#include "DbTestFixture.h"

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "db/DatabaseCheck.h"
#include "records/customers/CustomerStore.h"
#include "records/deals/DealRules.h"
#include "records/deals/DealStore.h"
#include "records/listings/FollowUps.h"
#include "records/listings/ListingRules.h"
#include "records/listings/ListingStore.h"
#include "records/matching/NewMatches.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

constexpr int kWaiting = 45;   // renters waiting before the listing comes

ListingRecord Flat(const char* name, const char* rent)
{
    ListingRecord r;
    r.dealType = DealTypeText::Rent;
    r.name = u(name);
    r.buildingName = u("阳光花园");
    r.buildingAddress = u("解放路1号");
    r.landlordName = u("张三");
    r.landlordPhone = u("13800000000");
    r.rentArea = u("90");
    r.rent = u(rent);
    r.rentFloor = u("2300");
    r.minimumTerm = u("12");
    return r;
}

CustomerRecord Renter(const char* name, const char* telephone, const char* from, const char* to)
{
    CustomerRecord r;
    r.name = u(name);
    r.telephone = u(telephone);
    r.purpose = CustomerPurpose::Rent;
    r.priceFrom = u(from);
    r.priceTo = u(to);
    return r;
}

}  // namespace

class NewMatchesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Renters of another operator, written before the listing: 2000 to 3000 a month, and the
        // last five above 3000.
        for (int i = 1; i <= kWaiting; ++i)
            exec(u("INSERT INTO khxx (kh_id, kh_name, kh_md, kh_hxyq, kh_dj, kh_zdj, kh_czy, kh_wcjd) VALUES "
                   "('KW%1', '租客%1', '求租', '', '%2', '%3', '1003', '未')")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i <= kWaiting - 5 ? 2000 : 3100)
                     .arg(i <= kWaiting - 5 ? 3000 : 4000));
        exec(u("INSERT INTO khxx (kh_id, kh_name, kh_md, kh_hxyq, kh_czy, kh_wcjd) VALUES "
               "('KB1', '买家', '求购', '', '1003', '未')"));
    }

    qint64 newFor(const ReminderScope& scope)
    {
        const auto n = CountNewMatches(scope);
        EXPECT_TRUE(n.has_value());
        return n.value_or(-1);
    }
    QStringList customersOf(const QString& listing)
    {
        return firstColumn(u("SELECT kh_id FROM xpxx WHERE xp_yd = 0 and fy_id = ") + SqlQuoted(listing)
                           + u(" ORDER BY kh_id"));
    }

    const ReminderScope everyone_{true, {}};
};

TEST_P(NewMatchesTest, AddingAndChangingRecordsRecordWhoNowMatchesWhom)
{
    const RecordOutcome added = AddListing(Flat("阳光花园3-2-501", "2500"), false);
    ASSERT_TRUE(added.Done()) << added.message.toStdString();
    const QString flat = added.id;
    const QStringList first40 = [] {
        QStringList ids;
        for (int i = 1; i <= kWaiting - 5; ++i)
            ids << QStringLiteral("KW%1").arg(i, 2, 10, QLatin1Char('0'));
        return ids;
    }();
    EXPECT_EQ(customersOf(flat), first40);

    // Whose they are: the listing is 1001's, the customers 1003's; 1002 has none of them.
    struct Scope { ReminderScope scope; qint64 expected; };
    for (const Scope& s : {Scope{everyone_, 40}, Scope{{false, u("1001")}, 40}, Scope{{false, u("1003")}, 40},
                           Scope{{false, u("1002")}, 0}})
        EXPECT_EQ(newFor(s.scope), s.expected) << s.scope.operatorId.toStdString();

    // A new customer whose wishes fit, and one whose wishes do not.
    const RecordOutcome fits = AddCustomer(Renter("新租客", "13900000001", "2400", "2600"), false);
    ASSERT_TRUE(fits.Done()) << fits.message.toStdString();
    const RecordOutcome other = AddCustomer(Renter("远租客", "13900000002", "5000", "6000"), false);
    ASSERT_TRUE(other.Done()) << other.message.toStdString();
    EXPECT_EQ(customersOf(flat).size(), 41);
    EXPECT_TRUE(customersOf(flat).contains(fits.id));
    EXPECT_FALSE(customersOf(flat).contains(other.id));

    // Wishes changed: the one who fitted no longer does, the other now does.
    CustomerRecord changed = *LoadCustomer(fits.id);
    const CustomerRecord loaded = changed;
    changed.priceFrom = u("2600");
    changed.priceTo = u("2800");
    ASSERT_TRUE(SaveCustomerChanges(loaded, changed).Done());
    EXPECT_FALSE(customersOf(flat).contains(fits.id));
    CustomerRecord widened = *LoadCustomer(other.id);
    const CustomerRecord before = widened;
    widened.priceFrom = u("0");
    ASSERT_TRUE(SaveCustomerChanges(before, widened).Done());
    EXPECT_TRUE(customersOf(flat).contains(other.id));

    // The listing's rent changed to 3500: only the last five renters and the widened one fit.
    ListingRecord listing = *LoadListing(flat);
    const QString name = listing.name;
    listing.rent = u("3500");
    listing.landlordPhone = u("13800000000");   // shown beside the listing, not part of it
    const RecordOutcome saved = SaveListingChanges(name, listing);
    ASSERT_TRUE(saved.Done()) << saved.message.toStdString();
    EXPECT_EQ(customersOf(flat), (QStringList{other.id, u("KW41"), u("KW42"), u("KW43"), u("KW44"), u("KW45")}));

    // Opened from the list: no longer new.
    ASSERT_TRUE(MarkMatchSeen(flat, u("KW41")));
    EXPECT_EQ(newFor(everyone_), 5);
    // A listing that is refused records nothing.
    EXPECT_FALSE(AddListing(Flat("阳光花园3-2-501", "3500"), false).Done());
    EXPECT_EQ(countRows(u("xpxx")), 6);
}

TEST_P(NewMatchesTest, ADealHidesTheMatchesAndTheEndOfTheRentalMakesThemNewAgain)
{
    const RecordOutcome added = AddListing(Flat("阳光花园3-2-502", "2500"), false);
    ASSERT_TRUE(added.Done()) << added.message.toStdString();
    const QString flat = added.id;
    ASSERT_TRUE(MarkMatchSeen(flat, u("KW01")));
    EXPECT_EQ(newFor(everyone_), 39);

    const auto l = LoadDealListing(flat, false);
    ASSERT_TRUE(l.has_value());
    DealRecord d;
    FillDealFromListing(d, *l, QDateTime(QDate(2024, 1, 31), QTime(9, 30)));
    d.customerId = u("KW02");
    d.customerName = u("租客02");
    d.rateA = u("1.5%");
    d.rateB = u("0%");
    RecomputeCommissions(d);
    d.term = u("12");
    d.rentPayment = u("押一付三");
    const RecordOutcome deal = SaveDeal(d);
    ASSERT_TRUE(deal.Done()) << deal.message.toStdString();
    // Let: nobody is told of it any more.
    EXPECT_EQ(newFor(everyone_), 0);
    const QString list = NewMatchListQuery(everyone_) + NewMatchListOrder();
    EXPECT_TRUE(firstColumn(list).isEmpty());

    // The rental ends: the listing is on offer again and every waiting renter is a new match,
    // the one seen before and the one it was let to included.
    ASSERT_TRUE(EndRental(deal.id).Done());
    EXPECT_EQ(newFor(everyone_), 40);
    const QStringList rows = firstColumn(list);
    EXPECT_EQ(rows.size(), 40);
    EXPECT_TRUE(rows.contains(u("KW01")));
    EXPECT_TRUE(rows.contains(u("KW02")));
    EXPECT_FALSE(rows.contains(u("KB1")));
}

TEST_P(NewMatchesTest, ADatabaseMadeBeforeTheTableIsTakenAndGetsIt)
{
    exec(u("DROP TABLE xpxx"));
    EXPECT_EQ(ProgramDatabaseProblem(conn(), SchemaPart::Main), QString());
    QString error;
    ASSERT_TRUE(AddLaterTables(conn(), &error)) << error.toStdString();
    ASSERT_TRUE(AddLaterTables(conn(), &error)) << "a second start finds it there";
    const RecordOutcome added = AddListing(Flat("阳光花园3-2-503", "2500"), false);
    ASSERT_TRUE(added.Done()) << added.message.toStdString();
    EXPECT_EQ(newFor(everyone_), 40);
}

QM58_KINDS_AND_SERVER(NewMatchesTest);
