// Matching customers to listings and listings to customers on both kinds: the ranges with 0 as
// no bound, layouts, the price of each deal type, the statuses never offered, and stored values
// that are not numbers.
#include "DbTestFixture.h"

#include "db/AppDatabase.h"
#include "records/PartyLookup.h"
#include "records/customers/CustomerStore.h"
#include "records/matching/Matching.h"

namespace {

// Turns UTF-8 bytes into a QString, so the Chinese literals in the tables and the SQL keep their
// characters when they are compared or sent to the database.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// One fyxx row, with the fields in the order of the INSERT columns in SetUp: type fy_lx, status
// fy_zt, layout fy_hxjg, floor fy_lc, area fy_fjmj, unit price fy_gpdj, total fy_gpzj, rent
// fy_zljg. An empty text marks a figure the listing lacks; for example, L4 has no sale price.
struct Listing
{
    const char* id;
    const char* type;
    const char* status;
    const char* layout;
    const char* floor;
    const char* area;
    const char* unit;
    const char* total;
    const char* rent;
};

// Listings L1..L8 of one building: sold, let, held and pre-sold ones besides those on offer.
const Listing kListings[] = {
    {"L1", "出售", "待售", "两室一厅", "2", "80", "9000", "72", ""},
    {"L2", "出售", "待售", "", "5", "120", "12000", "144", ""},
    {"L3", "租售", "待租待售", "两室一厅", "12", "95", "10000", "95", "3000"},
    {"L4", "出租", "待租", "两室一厅", "3", "60", "", "", "1800"},
    {"L5", "出售", "已售", "两室一厅", "3", "80", "9000", "72", ""},
    {"L6", "出售", "预留", "两室一厅", "3", "80", "9000", "72", ""},
    {"L7", "租售", "预售", "两室一厅", "3", "80", "9000", "72", "2000"},
    {"L8", "出租", "已租", "两室一厅", "3", "80", "", "", "2000"},
};

// One khxx row. Each range is a lower and upper text stored in a pair of columns, such as kh_lc
// and kh_zlc. A "0" on either side is no bound, so K6's area 90-0 means 90 and above.
struct Customer
{
    const char* id;
    const char* purpose;
    const char* layout;
    const char* floor[2];
    const char* area[2];
    const char* price[2];
    const char* total[2];
};

// K4 wants 三室两厅, which no listing has, so it appears in no expected list. K6 fits L2 (floor 5, 120
// ㎡, 12000) and L3 (floor 12, 95 ㎡, 10000), but not L1, whose 80 ㎡ is below 90.
const Customer kCustomers[] = {
    {"K1", "求购", "", {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}},
    {"K2", "求购", "两室一厅", {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}},
    {"K3", "求租", "", {"0", "0"}, {"0", "0"}, {"2500", "3500"}, {"0", "0"}},
    {"K4", "求购", "三室两厅", {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}},
    {"K5", "求租", "", {"0", "0"}, {"0", "0"}, {"1000", "2000"}, {"0", "0"}},
    {"K6", "求购", "", {"0", "12"}, {"90", "0"}, {"9500", "12500"}, {"0", "0"}},
};

// Every range left out defaults to 0-0, meaning no bound. The braces follow the member order of
// CustomerCriteria: purpose, layout, floor, area, price, total.
CustomerCriteria Wish(const char* purpose, const char* layout, MatchRange floor, MatchRange area = {u("0"), u("0")},
                      MatchRange price = {u("0"), u("0")}, MatchRange total = {u("0"), u("0")})
{
    return {u(purpose), u(layout), floor, area, price, total};
}

}  // namespace

class MatchingTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Stops when the base fixture skipped or failed, so no rows are written into an unprepared
        // database. A failing ASSERT_TRUE below also leaves SetUp early.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ExecuteSql(u("INSERT INTO lpxx (lp_id, lp_name, lp_address) VALUES ('LP1', '阳光花园', '解放路1号')")));
        for (const Listing& l : kListings) {
            // fy_name is the id followed by 号房. The values line up one to one with the column list
            // of the INSERT below.
            const QStringList values{u(l.id), u(l.id) + u("号房"), u(l.type), u(l.status), u(l.layout), u(l.floor),
                                     u(l.area), u(l.unit), u(l.total), u(l.rent)};
            QStringList quoted;
            for (const QString& v : values)
                quoted << SqlQuoted(v);
            ASSERT_TRUE(ExecuteSql(u("INSERT INTO fyxx (fy_id, fy_name, fy_lx, fy_zt, fy_hxjg, fy_lc, fy_fjmj, fy_gpdj, "
                                     "fy_gpzj, fy_zljg, lp_id) VALUES (")
                                   + quoted.join(u(",")) + u(", 'LP1')")));
        }
        for (const Customer& c : kCustomers) {
            // kh_name is the id followed by 客户. Each pair is split into its lower and upper
            // column: kh_lc/kh_zlc, kh_mj/kh_zmj, kh_dj/kh_zdj, kh_zj/kh_zzj.
            const QStringList values{u(c.id), u(c.id) + u("客户"), u(c.purpose), u(c.layout), u(c.floor[0]),
                                     u(c.floor[1]), u(c.area[0]), u(c.area[1]), u(c.price[0]), u(c.price[1]),
                                     u(c.total[0]), u(c.total[1])};
            QStringList quoted;
            for (const QString& v : values)
                quoted << SqlQuoted(v);
            ASSERT_TRUE(ExecuteSql(u("INSERT INTO khxx (kh_id, kh_name, kh_md, kh_hxyq, kh_lc, kh_zlc, kh_mj, kh_zmj, "
                                     "kh_dj, kh_zdj, kh_zj, kh_zzj) VALUES (")
                                   + quoted.join(u(",")) + u(")")));
        }
    }

    // Gives the listing ids in the order the match query returns them once the listing order is
    // appended. For these rows, the expected lists run from the highest id down.
    QStringList listingsFor(const CustomerCriteria& c)
    {
        return firstColumn(ListingsForCustomerQuery(c) + kListingMatchOrder);
    }
    QStringList customersFor(const char* id)
    {
        // A listing whose status is among the match-excluded ones (L5 to L8 here) is not found.
        // The marker returned below lets a case expect exactly that.
        const auto l = FindPickableListing(PartyBox::ListingNumber, u(id), MatchExcludedStatuses());
        if (!l)
            return {u("<not offered>")};
        return firstColumn(CustomersForListingQuery(CriteriaOf(*l)) + kCustomerMatchOrder);
    }
};

TEST_P(MatchingTest, ListingsForACustomer)
{
    struct Case { const char* what; CustomerCriteria wish; QStringList expected; };
    // Traces for a few cases. Floor 3-0 drops L1 (floor 2) and keeps L2 (5) and L3 (12). A rent of
    // 2000-3000 keeps L3 (3000) but not L4 (1800). "1 or 1=1" reads as 1, so no listing lies at
    // floor 1 or below. L4 never appears, because it is only 出租.
    const Case cases[] = {
        {"0-0 everywhere, no layout: every 售 listing on offer", Wish("求购", "", {u("0"), u("0")}), {u("L3"), u("L2"), u("L1")}},
        {"absent ranges are no condition", Wish("求购", "", {}, {}, {}, {}), {u("L3"), u("L2"), u("L1")}},
        {"floor 3-0 is 3 and above", Wish("求购", "", {u("3"), u("0")}), {u("L3"), u("L2")}},
        {"floor 0-10 is up to 10", Wish("求购", "", {u("0"), u("10")}), {u("L2"), u("L1")}},
        {"floor 3-10", Wish("求购", "", {u("3"), u("10")}), {u("L2")}},
        {"layout equal", Wish("求购", "两室一厅", {u("0"), u("0")}), {u("L3"), u("L1")}},
        {"求租 prices on the rent", Wish("求租", "", {u("0"), u("0")}, {u("0"), u("0")}, {u("2000"), u("3000")}), {u("L3")}},
        {"求购 prices on the unit price", Wish("求购", "", {u("0"), u("0")}, {u("0"), u("0")}, {u("9500"), u("0")}), {u("L3"), u("L2")}},
        {"area and total", Wish("求购", "", {u("0"), u("0")}, {u("90"), u("100")}, {u("0"), u("0")}, {u("0"), u("100")}), {u("L3")}},
        {"decimal bounds", Wish("求购", "", {u("0"), u("0")}, {u("94.5"), u("95.5")}), {u("L3")}},
        {"a bound that begins with no number is no bound", Wish("求购", "", {u("3"), u("十")}), {u("L3"), u("L2")}},
        {"abc~5 is up to 5", Wish("求购", "", {u("abc"), u("5")}), {u("L2"), u("L1")}},
        {"a bound with its unit", Wish("求购", "", {u("3层"), u("10层")}), {u("L2")}},
        {"a half-empty range is open on that side", Wish("求购", "", {u("3"), u("")}), {u("L3"), u("L2")}},
        {"a bound with SQL in it is read as its number, never as SQL", Wish("求购", "", {u("0"), u("1 or 1=1")}), {}},
        {"a layout with a quote is a text", Wish("求购", "两室'一厅", {u("0"), u("0")}), {}},
    };
    // EXPECT rather than ASSERT, so every case is checked and the failing one is named by its
    // description.
    for (const Case& c : cases)
        EXPECT_EQ(listingsFor(c.wish), c.expected) << c.what;
}

TEST_P(MatchingTest, CustomersForAListing)
{
    struct Case { const char* listing; QStringList expected; const char* what; };
    // For L3, K6 fits on the unit price of 10000 within 9500-12500, and K3 fits on the rent of
    // 3000 within 2500-3500. K5's range of 1000-2000 misses 3000, but it holds L4's 1800.
    const Case cases[] = {
        {"L1", {u("K2"), u("K1")}, "出售 with a layout: buyers wishing that layout or none"},
        {"L2", {u("K6"), u("K1")}, "出售 without a layout: only buyers without a layout wish; K6's floor, area and price fit"},
        {"L3", {u("K6"), u("K3"), u("K2"), u("K1")}, "租售: either price fits (K6 on the unit price, K3 on the rent)"},
        {"L4", {u("K5")}, "出租: renters whose rent range holds the rent"},
        {"L5", {u("<not offered>")}, "已售"},
        {"L6", {u("<not offered>")}, "预留"},
        {"L7", {u("<not offered>")}, "预售"},
        {"L8", {u("<not offered>")}, "已租"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(customersFor(c.listing), c.expected) << c.listing << ": " << c.what;
}

TEST_P(MatchingTest, AListingFigureReadsAsTheNumberItBeginsWith)
{
    // "约80" begins with no number: area 0, which only customers without an area wish take.
    ASSERT_TRUE(ExecuteSql(u("UPDATE fyxx SET fy_fjmj = '约80' WHERE fy_id = 'L2'")));
    // K6 wants 90 ㎡ or more, so it drops; K1 has no area wish and stays.
    EXPECT_EQ(customersFor("L2"), QStringList{u("K1")});
    ASSERT_TRUE(ExecuteSql(u("UPDATE fyxx SET fy_fjmj = '120平' WHERE fy_id = 'L2'")));
    // "120平" reads as 120, which brings K6 back.
    EXPECT_EQ(customersFor("L2"), (QStringList{u("K6"), u("K1")}));
    // An absent figure is no condition.
    ASSERT_TRUE(ExecuteSql(u("UPDATE fyxx SET fy_fjmj = '-' WHERE fy_id = 'L1'")));
    EXPECT_EQ(customersFor("L1"), (QStringList{u("K2"), u("K1")}));
}

TEST_P(MatchingTest, ACustomerRangeThatBeginsWithNoNumberIsNoBoundBothWays)
{
    // Stored as typed by the entry window: "abc" to 5 floors.
    ASSERT_TRUE(ExecuteSql(u("UPDATE khxx SET kh_lc = 'abc', kh_zlc = '5' WHERE kh_id = 'K1'")));
    // L1 (floor 2) and L2 (floor 5) are within it, L3 (floor 12) is not.
    EXPECT_EQ(customersFor("L1"), (QStringList{u("K2"), u("K1")}));
    EXPECT_EQ(customersFor("L2"), (QStringList{u("K6"), u("K1")}));
    // L3's floor 12 lies above K1's upper bound of 5, so K1 drops while the other customers stay.
    EXPECT_EQ(customersFor("L3"), (QStringList{u("K6"), u("K3"), u("K2")}));
    // Reads K1 back as stored and matches the other way. The same "abc"-5 range keeps L2 and L1
    // and drops L3.
    const auto stored = LoadCustomer(u("K1"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(listingsFor(CriteriaOf(*stored)), (QStringList{u("L2"), u("L1")}));
}

// The TEST_P cases above run only through this instantiation, once for each of the kinds named at
// the top.
QM58_BOTH_KINDS(MatchingTest);
