// Matching with near misses on both kinds: which listings (customers) miss a wish by at most
// the tolerance, exactly on each edge, just inside and just outside it, the reasons they give,
// their order, stored texts that are no numbers, and a ranked list longer than a page read
// through the grid as the engine orders it.
#include "DbTestFixture.h"

#include <QSignalSpy>
#include <array>

#include "admin/AppConfig.h"
#include "admin/SettingsLogic.h"
#include "core/IniFile.h"
#include "db/AppDatabase.h"
#include "grid/RecordGridModel.h"
#include "records/PartyLookup.h"
#include "records/matching/Matching.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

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

// Against the renter below (两室一厅, floors 3-10, 80-100 ㎡, 2000-3000 元 a month): each listing
// misses by one figure, on an edge of the tolerance (10 %, 2 floors) or just inside or outside.
const Listing kListings[] = {
    {"F01", "出租", "待租", "两室一厅", "5", "90", "", "", "2500"},      // exact
    {"F02", "出租", "待租", "两室一厅", "10", "100", "", "", "3000"},    // exact, every bound met
    {"F03", "出租", "待租", "两室一厅", "5", "90", "", "", "3300"},      // +10 %: on the edge
    {"F04", "出租", "待租", "两室一厅", "5", "90", "", "", "3150"},      // +5 %
    {"F05", "出租", "待租", "两室一厅", "5", "90", "", "", "3301"},      // just past the edge
    {"F06", "出租", "待租", "两室一厅", "5", "90", "", "", "1800"},      // -10 %: on the edge
    {"F07", "出租", "待租", "两室一厅", "5", "90", "", "", "1799"},      // just past it
    {"F08", "出租", "待租", "两室一厅", "5", "77", "", "", "2500"},      // 3 ㎡ short
    {"F09", "出租", "待租", "两室一厅", "5", "72", "", "", "2500"},      // 8 ㎡ short: on the edge
    {"F10", "出租", "待租", "两室一厅", "5", "71.9", "", "", "2500"},    // just past it
    {"F11", "出租", "待租", "两室一厅", "5", "102.5", "", "", "2500"},   // 2.5 ㎡ over
    {"F12", "出租", "待租", "两室一厅", "12", "90", "", "", "2500"},     // 2 floors up: the edge
    {"F13", "出租", "待租", "两室一厅", "13", "90", "", "", "2500"},     // 3 floors up
    {"F14", "出租", "待租", "两室一厅", "1层", "90", "", "", "2500"},    // 2 floors down, with its unit
    {"F15", "出租", "待租", "三室一厅", "5", "90", "", "", "2500"},      // another layout
    {"F16", "出租", "待租", "两室一厅", "5", "90", "", "", "3100元"},    // +3.3 %: reads as 4 %
    {"F17", "出租", "待租", "两室一厅", "5", "90", "", "", "面议"},      // no number: reads 0
    {"F18", "出租", "待租", "两室一厅", "5", "77", "", "", "3150"},      // two misses
    {"F19", "出租", "已租", "两室一厅", "5", "90", "", "", "2500"},      // not on offer
    {"F20", "出售", "待售", "两室一厅", "5", "90", "9000", "80", ""},    // for sale only
    {"F21", "出租", "待租", "两室一厅", "5", "90", "", "", ""},          // no rent
};

CustomerCriteria Renter()
{
    return {u("求租"), u("两室一厅"), {u("3"), u("10")}, {u("80"), u("100")}, {u("2000"), u("3000")}, {u("0"), u("0")}};
}

struct Ranked
{
    QString id;
    QString reason;
    QString near;
    QString score;
    friend bool operator==(const Ranked&, const Ranked&) = default;
};

void PrintTo(const Ranked& r, std::ostream* os)
{
    *os << r.id.toStdString() << "|" << r.reason.toStdString() << "|" << r.near.toStdString() << "|"
        << r.score.toStdString();
}

// Restores the record sets' page sizes when a test ends.
struct SmallPages {
    SmallPages(int pageRows, int snapshotLimit, int cachedPages)
    {
        Recordset::SetPagingForTesting(pageRows, snapshotLimit, cachedPages);
    }
    ~SmallPages() { Recordset::SetPagingForTesting(200, 5000, 40); }
};

}  // namespace

class NearMatchingTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(u("INSERT INTO lpxx (lp_id, lp_name, lp_address) VALUES ('LP1', '阳光花园', '解放路1号')"));
        for (const Listing& l : kListings)
            addListing(l);
    }

    void addListing(const Listing& l)
    {
        QStringList quoted;
        for (const char* v : {l.id, l.id, l.type, l.status, l.layout, l.floor, l.area, l.unit, l.total, l.rent})
            quoted << SqlQuoted(u(v));
        exec(u("INSERT INTO fyxx (fy_id, fy_name, fy_lx, fy_zt, fy_hxjg, fy_lc, fy_fjmj, fy_gpdj, fy_gpzj, fy_zljg, "
               "lp_id) VALUES (")
             + quoted.join(u(",")) + u(", 'LP1')"));
    }

    void addCustomer(const char* id, const char* purpose, const char* layout, std::array<const char*, 8> ranges)
    {
        QStringList quoted{SqlQuoted(u(id)), SqlQuoted(u(id)), SqlQuoted(u(purpose)), SqlQuoted(u(layout))};
        for (const char* r : ranges)
            quoted << SqlQuoted(u(r));
        exec(u("INSERT INTO khxx (kh_id, kh_name, kh_md, kh_hxyq, kh_lc, kh_zlc, kh_mj, kh_zmj, kh_dj, kh_zdj, kh_zj, "
               "kh_zzj) VALUES (")
             + quoted.join(u(",")) + u(")"));
    }

    // Key, reason, near flag and score of every row, in the ranked order.
    QList<Ranked> ranked(const QString& query, const QString& order)
    {
        QList<Ranked> rows;
        Recordset rs;
        EXPECT_TRUE(rs.Open(query + order, conn())) << rs.LastError().toStdString() << "\n" << query.toStdString();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            rows.append({rs.GetText(0), rs.GetText(kMatchReasonField), rs.GetText(kMatchNearField),
                         rs.GetText(kMatchNearField + 1)});
        return rows;
    }
    QList<Ranked> listingsFor(const CustomerCriteria& c, const NearTolerance& t = {})
    {
        return ranked(RankedListingsForCustomerQuery(c, t, kind()), kRankedListingOrder);
    }
    QList<Ranked> customersFor(const char* listingId, const NearTolerance& t = {})
    {
        const auto l = FindPickableListing(PartyBox::ListingNumber, u(listingId), MatchExcludedStatuses());
        if (!l)
            return {};
        return ranked(RankedCustomersForListingQuery(CriteriaOf(*l), t, kind()), kRankedCustomerOrder);
    }
};

TEST_P(NearMatchingTest, ListingsAroundEachEdgeOfTheToleranceInTheirOrderWithTheirReasons)
{
    const QList<Ranked> expected{
        {u("F02"), {}, u("0"), u("0")},
        {u("F01"), {}, u("0"), u("0")},
        {u("F11"), u("面积多2.5㎡"), u("1"), u("250")},
        {u("F16"), u("租金高出4%"), u("1"), u("333")},
        {u("F08"), u("面积少3㎡"), u("1"), u("375")},
        {u("F04"), u("租金高出5%"), u("1"), u("500")},
        {u("F18"), u("面积少3㎡，租金高出5%"), u("1"), u("875")},
        // A whole tolerance each: by number, newest first.
        {u("F15"), u("户型不同"), u("1"), u("1000")},
        {u("F14"), u("楼层低2层"), u("1"), u("1000")},
        {u("F12"), u("楼层高出2层"), u("1"), u("1000")},
        {u("F09"), u("面积少8㎡"), u("1"), u("1000")},
        {u("F06"), u("租金低10%"), u("1"), u("1000")},
        {u("F03"), u("租金高出10%"), u("1"), u("1000")},
    };
    EXPECT_EQ(listingsFor(Renter()), expected);
    // The exact rows are exactly those of the plain match, in the same order among themselves.
    EXPECT_EQ(firstColumn(ListingsForCustomerQuery(Renter()) + kListingMatchOrder), (QStringList{u("F02"), u("F01")}));
}

TEST_P(NearMatchingTest, TheToleranceDecidesWhatIsNear)
{
    struct Case { const char* what; NearTolerance tolerance; QStringList expected; };
    const Case cases[] = {
        {"no tolerance: only the exact matches", {0, 0, 0, 0, false}, {u("F02"), u("F01")}},
        {"a layout must be the same", {10, 10, 10, 2, false},
         {u("F02"), u("F01"), u("F11"), u("F16"), u("F08"), u("F04"), u("F18"), u("F14"), u("F12"), u("F09"), u("F06"),
          u("F03")}},
        {"5 % on prices, nothing else", {5, 0, 0, 0, false}, {u("F02"), u("F01"), u("F16"), u("F04")}},
        {"3 floors", {0, 0, 0, 3, false}, {u("F02"), u("F01"), u("F14"), u("F12"), u("F13")}},
        {"20 % on areas", {0, 20, 0, 0, false}, {u("F02"), u("F01"), u("F11"), u("F08"), u("F09"), u("F10")}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const Ranked& r : listingsFor(Renter(), c.tolerance))
            ids << r.id;
        EXPECT_EQ(ids, c.expected) << c.what;
    }
}

TEST_P(NearMatchingTest, CustomersAroundEachEdgeOfTheTolerance)
{
    // The listing F01: floor 5, 90 ㎡, 2500 元 a month, 两室一厅. Each customer misses it by one
    // wish on an edge of the tolerance or just past it; their bounds are stored as typed.
    addCustomer("K01", "求租", "", {"3", "10", "80", "100", "2000", "3000", "0", "0"});     // exact
    addCustomer("K02", "求租", "两室一厅", {"0", "0", "0", "0", "0", "2500", "0", "0"});     // exact, on the bound
    addCustomer("K03", "求租", "", {"0", "0", "0", "0", "0", "2273", "0", "0"});            // 2500 ≤ 2273 × 1.1
    addCustomer("K04", "求租", "", {"0", "0", "0", "0", "0", "2272", "0", "0"});            // 2500 > 2272 × 1.1
    addCustomer("K05", "求租", "", {"0", "0", "0", "0", "2777", "0", "0", "0"});            // 2500 ≥ 2777 × 0.9
    addCustomer("K06", "求租", "", {"0", "0", "0", "0", "2778元", "0", "0", "0"});          // 2500 < 2778 × 0.9
    addCustomer("K07", "求租", "", {"7层", "0", "0", "0", "0", "0", "0", "0"});             // 2 floors short
    addCustomer("K08", "求租", "", {"8", "0", "0", "0", "0", "0", "0", "0"});               // 3 floors short
    addCustomer("K09", "求租", "三室两厅", {"0", "0", "0", "0", "0", "0", "0", "0"});        // another layout
    addCustomer("K10", "求租", "", {"0", "0", "95", "0", "0", "0", "0", "0"});              // 5 ㎡ short
    addCustomer("K11", "求租", "", {"abc", "3", "0", "0", "0", "0", "0", "0"});             // "abc" to 3 floors
    addCustomer("K12", "求购", "", {"0", "0", "0", "0", "0", "0", "0", "0"});               // buys
    const QList<Ranked> expected{
        {u("K02"), {}, u("0"), u("0")},
        {u("K01"), {}, u("0"), u("0")},
        {u("K10"), u("面积少5㎡"), u("1"), u("526")},
        {u("K05"), u("租金低10%"), u("1"), u("997")},
        {u("K03"), u("租金高出10%"), u("1"), u("998")},
        {u("K11"), u("楼层高出2层"), u("1"), u("1000")},
        {u("K09"), u("户型不同"), u("1"), u("1000")},
        {u("K07"), u("楼层低2层"), u("1"), u("1000")},
    };
    EXPECT_EQ(customersFor("F01"), expected);
    EXPECT_EQ(firstColumn(CustomersForListingQuery(CriteriaOf(*FindPickableListing(
                              PartyBox::ListingNumber, u("F01"), MatchExcludedStatuses())))
                          + kCustomerMatchOrder),
              (QStringList{u("K02"), u("K01")}));
}

TEST_P(NearMatchingTest, ARentOrSaleListingIsNearByTheNearerOfItsPrices)
{
    addListing({"F30", "租售", "待租待售", "", "5", "90", "10000", "90", "2500"});
    addCustomer("K20", "求租", "", {"0", "0", "0", "0", "2000", "2400", "0", "0"});   // rent 4.2 % over
    addCustomer("K21", "求购", "", {"0", "0", "0", "0", "10500", "0", "0", "0"});     // unit 4.8 % short
    addCustomer("K22", "求购", "", {"0", "0", "0", "0", "9000", "11000", "0", "0"});  // the unit price fits
    addCustomer("K23", "求租", "", {"0", "0", "0", "0", "5000", "6000", "0", "0"});   // neither is near
    const QList<Ranked> expected{
        {u("K22"), {}, u("0"), u("0")},
        {u("K20"), u("租金高出5%"), u("1"), u("416")},
        {u("K21"), u("单价低5%"), u("1"), u("476")},
    };
    EXPECT_EQ(customersFor("F30"), expected);
}

TEST_P(NearMatchingTest, ALongRankedListIsCountedAndPagedInTheEnginesOrder)
{
    // 70 more near misses, rents 3001 to 3070: more rows than several pages.
    for (int i = 1; i <= 70; ++i) {
        const QByteArray id = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
        const QByteArray rent = QByteArray::number(3000 + i);
        addListing({id.constData(), "出租", "待租", "两室一厅", "5", "90", "", "", rent.constData()});
    }
    const QString query = RankedListingsForCustomerQuery(Renter(), {}, kind());
    QStringList engine;
    for (const Ranked& r : listingsFor(Renter()))
        engine << r.id;
    ASSERT_EQ(engine.size(), 13 + 70);
    // Rent 3001 misses by 1/30 of a percent: nearest after the exact matches.
    EXPECT_EQ(engine.mid(0, 3), (QStringList{u("F02"), u("F01"), u("G001")}));

    SmallPages pages(7, 20, 3);
    RecordGridModel model;
    model.SetColumns({u("房源编号"), u("房源名称"), u("楼盘名称"), u("装潢等级"), u("楼盘地址"), u("相近原因")});
    QSignalSpy known(&model, &RecordGridModel::recordCountKnown);
    model.Fill(query, kRankedListingOrder);
    if (model.CountPending()) {
        ASSERT_TRUE(known.wait(30000));
    }
    EXPECT_EQ(model.RecordCount(), engine.size());
    // From the end first (read in the opposite order), then from the start.
    QStringList shown(engine.size());
    for (int row = engine.size(); row >= 1; --row)
        shown[row - 1] = model.CellText(row, 1);
    EXPECT_EQ(shown, engine);
    EXPECT_EQ(model.CellText(3, 6), u("租金高出1%"));
    EXPECT_EQ(model.CellText(engine.size(), 6), u("租金高出10%"));
}

// The tolerance as the agency writes it in 其它配置.ini: whole numbers in their range, else the
// default; a layout must match only when 相近不论户型 says "假".
TEST(NearTolerance, ReadFromTheSettingsWithDefaultsForWhatIsOutOfRange)
{
    struct Case { const char* text; int percent; int floors; };
    const Case cases[] = {
        {"", 10, 2}, {"0", 0, 0}, {" 15 ", 15, 15}, {"90", 90, 90}, {"91", 10, 91}, {"99", 10, 99},
        {"100", 10, 2}, {"-1", 10, 2}, {"5%", 10, 2}, {"１５", 10, 2}, {"abc", 10, 2},
    };
    for (const Case& c : cases) {
        IniFile ini;
        const QString other = u("其它配置");
        for (const char* key : {"相近价格幅度", "相近面积幅度", "相近总价幅度", "相近楼层数"})
            ini.setValue(other, u(key), u(c.text));
        const AppConfig config = AppConfig::Read(ini);
        EXPECT_EQ(config.nearPricePercent(), c.percent) << c.text;
        EXPECT_EQ(config.nearAreaPercent(), c.percent) << c.text;
        EXPECT_EQ(config.nearTotalPercent(), c.percent) << c.text;
        EXPECT_EQ(config.nearFloors(), c.floors) << c.text;
        EXPECT_TRUE(config.nearIgnoresLayout());
        SettingsForm form;
        form.nearPrice = form.nearArea = form.nearTotal = form.nearFloors = u(c.text);
        const bool takenAsPercent = AppConfig::NearAmount(u(c.text), AppConfig::kMaxNearPercent).has_value();
        EXPECT_EQ(SettingsLogic::CheckNearTolerance(form).isEmpty(), takenAsPercent) << c.text;
    }
    IniFile ini;
    ini.setValue(u("其它配置"), u("相近不论户型"), u("假"));
    EXPECT_FALSE(AppConfig::Read(ini).nearIgnoresLayout());
}

QM58_BOTH_KINDS(NearMatchingTest);
