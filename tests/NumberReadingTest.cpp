// Numbers typed as text, on both kinds and through the server: the SQL reading, the numbers the
// database keeps beside the texts, the range search, matching both ways and the sums all give
// what the windows read (Decimal::Leading), row for row and total for total.
#include "DbTestFixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/Decimal.h"
#include "db/NumberColumns.h"
#include "grid/PeriodStats.h"
#include "grid/RecordGridModel.h"
#include "records/listings/ListingChecks.h"
#include "records/listings/ListingList.h"
#include "records/listings/ListingRules.h"
#include "records/listings/ListingStore.h"
#include "records/matching/Matching.h"
#include "ui/shell/NumberUpgradeWindow.h"
#include "ui/widgets/MessageSeam.h"

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese texts can be written as plain strings.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A stored text and the figure it reads as (to four places); nullptr: no reading (more than
// 14 digits before the point).
struct StoredText
{
    // nullptr stands for a NULL column; an empty string is a separate case that reads as 0.
    const char* text;   // nullptr: NULL
    const char* reading;
};

// Cases traced from the table: "1e3" reads 1 because an exponent is not read; "- 5" reads 0
// because a space after the sign ends the number; "2.00005" rounds to 2.0001 and "-2.00005" to
// -2.0001; full-width digits and the full-width point read as 12.5; fifteen digits before the
// point give no reading.
const StoredText kTexts[] = {
    {"3000元", "3000"},     {"abc", "0"},          {"", "0"},           {nullptr, "0"},
    {"  12", "12"},         {"-5", "-5"},          {"89.5", "89.5"},    {"12abc", "12"},
    {"0.0", "0"},           {"1e3", "1"},          {"-.5", "-0.5"},     {"+7", "7"},
    {"- 5", "0"},           {"007.25", "7.25"},    {"2.00005", "2.0001"}, {"2.00004", "2"},
    {"-2.00005", "-2.0001"}, {"１２．５万", "12.5"}, {"3。5", "3.5"},    {"\t 4\n", "4"},
    {"12345678901234.5678", "12345678901234.5678"}, {"-99999999999999.9999", "-99999999999999.9999"},
    {"123456789012345", nullptr},
};
// 23 entries, so the two-digit row ids from rowId suffice.
constexpr int kTextCount = int(std::size(kTexts));

// For example, rowId("R", 3) gives "R03". The zero padding keeps text order equal to index order.
QString rowId(const char* prefix, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0'));
}

// Gives a quoted SQL text, or the bare word NULL for the nullptr case.
QString literal(const StoredText& t)
{
    return t.text ? SqlQuoted(u(t.text)) : QStringLiteral("NULL");
}

// The expected reading parsed exactly, or nullopt when the text has none.
std::optional<Decimal> reading(const StoredText& t)
{
    if (!t.reading)
        return std::nullopt;
    return Decimal::Parse(u(t.reading));
}

}  // namespace

// Parameterised over both kinds and the server.
class NumberReadingTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every listing stored below refers to this building LP1.
        exec(u("INSERT INTO lpxx (lp_id, lp_name, lp_address) VALUES ('LP1', '阳光花园', '解放路1号')"));
    }

    // Listing R<i> for rent at each text (also its floor), customer C<i> wishing rents from it.
    void storeTexts()
    {
        // Listing R<i> gets the text as both its rent (fy_zljg) and its floor (fy_lc). Customer
        // C<i> gets it as the lower rent bound kh_dj; all of C<i>'s other bounds are '0'.
        for (int i = 0; i < kTextCount; ++i) {
            const QString text = literal(kTexts[i]);
            exec(u("INSERT INTO fyxx (fy_id, lp_id, fy_name, fy_lx, fy_zt, fy_hxjg, fy_lc, fy_zljg) VALUES (%1, 'LP1', %2, "
                   "'出租', '待租', '', %3, %3)")
                     .arg(SqlQuoted(rowId("R", i)), SqlQuoted(rowId("房", i)), text));
            exec(u("INSERT INTO khxx (kh_id, kh_name, kh_md, kh_hxyq, kh_lc, kh_zlc, kh_mj, kh_zmj, kh_dj, kh_zdj, kh_zj, "
                   "kh_zzj) VALUES (%1, %2, '求租', '', '0', '0', '0', '0', %3, '0', '0', '0')")
                     .arg(SqlQuoted(rowId("C", i)), SqlQuoted(rowId("客", i)), text));
        }
    }

    // The database as an earlier version left it: no number columns, triggers, indexes or
    // reading functions; opened again afresh.
    void takeNumbersAway()
    {
        const bool server = !isMdb();
        for (const NumberTable& t : NumberTables()) {
            // On the server each table has one trigger; otherwise each table has separate insert
            // and update triggers.
            exec(server ? u("DROP TRIGGER %1_numbers").arg(t.table) : u("DROP TRIGGER %1_numbers_insert").arg(t.table));
            if (!server)
                exec(u("DROP TRIGGER %1_numbers_update").arg(t.table));
            for (const NumberColumn& c : t.columns) {
                // Index names take the table name and the number column without its first three
                // characters.
                if (t.indexed)
                    exec(u("DROP INDEX %1_%2").arg(t.table, c.number.mid(3)));
                // The server's ALTER TABLE takes DROP without the word COLUMN.
                exec(u("ALTER TABLE %1 DROP %2%3").arg(t.table, server ? QString() : u("COLUMN "), c.number));
            }
        }
        if (server) {
            exec(u("DROP FUNCTION qm58_val"));
            exec(u("DROP FUNCTION qm58_units"));
        }
        // Reopening makes the connection see the altered schema afresh.
        conn().Close();
        ASSERT_TRUE(conn().Open(Dialect().ConnectionText(dbPath_))) << conn().LastError().toStdString();
    }

    QStringList listingsShown(const QString& condition)
    {
        // Rows come back in descending key order, so the tests build their expected lists from the
        // last index down.
        return firstColumn(ListingListQuery() + condition + RecordGridModel::OrderByKeyDesc(kListingListKey));
    }
};

TEST_P(NumberReadingTest, EveryTextReadsAsTheWindowsReadIt)
{
    storeTexts();
    const SqlDialect& d = Dialect();
    for (int i = 0; i < kTextCount; ++i) {
        const StoredText& t = kTexts[i];
        const auto want = reading(t);
        const QString what = t.text ? u(t.text) : u("NULL");
        // The windows' reading.
        if (want) {
            EXPECT_EQ(Decimal::Leading(t.text ? u(t.text) : QString()).Rounded(4), *want) << what.toStdString();
        }
        // Units are the reading times 10000. For example, "3000元" gives 30000000 and "42元/月" gives
        // 420000. A text with no reading expects an empty value, which a NULL column also gives.
        const QString units = want ? QString::number(*NumberUnits(*want)) : QString();
        // The SQL reading, and the numbers the database kept on insert.
        QSqlQuery q(conn().Database());
        // The four columns compared with units are the SQL reading, the kept rent number, the kept
        // floor number and the customer's kept lower bound. The fifth column is the numeric cast.
        ASSERT_TRUE(q.exec(u("SELECT ") + d.NumberUnits(u("a.fy_zljg")) + u(", a.fy_zljgsz, a.fy_lcsz, b.kh_djsz, ")
                           + d.NumericCast(u("a.fy_zljg")) + u(" FROM fyxx a, khxx b WHERE a.fy_id = ")
                           + SqlQuoted(rowId("R", i)) + u(" AND b.kh_id = ") + SqlQuoted(rowId("C", i))))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(q.value(c).isNull() ? QString() : q.value(c).toString(), units) << what.toStdString() << " column " << c;
        // As a decimal number (Qt hands both kinds' decimals over as doubles: compared where
        // a double holds the figure).
        if (want && *want < Decimal(1000000) && *want > Decimal(-1000000)) {
            EXPECT_EQ(Decimal::Leading(q.value(4).toString()).Rounded(4), *want) << what.toStdString();
        } else if (!want) {
            EXPECT_TRUE(q.value(4).isNull()) << what.toStdString();
        }
    }
    // A change of the text, and a number column set by hand, are put right by the database.
    exec(u("UPDATE fyxx SET fy_zljg = '42元/月', fy_lcsz = 7 WHERE fy_id = 'R00'"));
    EXPECT_EQ(scalar(u("SELECT fy_zljgsz FROM fyxx WHERE fy_id = 'R00'")), u("420000"));
    EXPECT_EQ(scalar(u("SELECT fy_lcsz FROM fyxx WHERE fy_id = 'R00'")), u("30000000"));
    // Changing only the upper bound updates its number column too: "5元" gives 50000.
    exec(u("UPDATE khxx SET kh_zdj = '5元' WHERE kh_id = 'C00'"));
    EXPECT_EQ(scalar(u("SELECT kh_zdjsz FROM khxx WHERE kh_id = 'C00'")), u("50000"));
}

TEST_P(NumberReadingTest, RangeSearchFindsWhatTheTextsReadAs)
{
    storeTexts();
    // Field 4 is the rent. The comparison codes 0, 1 and 2 are equal, less and greater.
    const int rent = 4, equal = 0, less = 1, greater = 2;
    for (const char* bound : {"0", "5", "12", "-1", "3000", "89.5", "1", "2.0001", "12345678901234.5678"}) {
        const Decimal b = Decimal::Parse(u(bound));
        for (const int comparison : {equal, less, greater}) {
            QStringList expected;
            for (int i = kTextCount - 1; i >= 0; --i) {
                const auto r = reading(kTexts[i]);
                // A text with no reading matches no comparison, while the empty text and NULL read
                // 0 and so match "equal 0".
                if (r && (comparison == equal ? *r == b : comparison == less ? *r < b : *r > b))
                    expected << rowId("R", i);
            }
            // A single condition is given; the remaining condition slot stays default.
            const ListingSearchPlan plan = BuildListingRangeSearch({{{rent, comparison, u(bound)}}});
            ASSERT_FALSE(plan.Refused()) << plan.message.toStdString();
            EXPECT_EQ(listingsShown(plan.condition), expected) << bound << " comparison " << comparison;
        }
    }
}

TEST_P(NumberReadingTest, MatchingReadsBothSidesAlike)
{
    storeTexts();
    // A renter's range against every listing's rent: a bound that reads 0 is no bound.
    const std::pair<const char*, const char*> ranges[] = {
        {"abc", "5"}, {"3000元", "0"}, {"", "89.5"}, {"12abc", "3000元"}, {"-5", "-.5"}, {"1e3", "1"}, {"abc", "xyz"},
    };
    // A bound that reads 0 imposes nothing. For example, {"abc", "5"} keeps every listing reading
    // at most 5, negatives included. {"abc", "xyz"} keeps all of them, even the unreadable one.
    for (const auto& [lo, hi] : ranges) {
        const Decimal from = Decimal::Leading(u(lo)), to = Decimal::Leading(u(hi));
        QStringList expected;
        for (int i = kTextCount - 1; i >= 0; --i) {
            const auto r = reading(kTexts[i]);
            const bool fromOk = from.IsZero() || (r && *r >= from);
            const bool toOk = to.IsZero() || (r && *r <= to);
            if (fromOk && toOk)
                expected << rowId("R", i);
        }
        // Only the rent range is set; every other criterion is empty.
        CustomerCriteria wish{u("求租"), {}, {}, {}, {u(lo), u(hi)}, {}};
        EXPECT_EQ(firstColumn(ListingsForCustomerQuery(wish) + kListingMatchOrder), expected) << lo << "~" << hi;
    }
    // A listing's rent against every customer's lower bound (upper bound 0: none).
    for (const char* rentText : {"12元", "-5", "abc", "3000", "89.50"}) {
        const Decimal v = Decimal::Leading(u(rentText));
        QStringList expected;
        for (int i = kTextCount - 1; i >= 0; --i) {
            const auto r = reading(kTexts[i]);
            if (r && (*r <= v || r->IsZero()))
                expected << rowId("C", i);
        }
        const ListingCriteria listing{DealTypeText::Rent, {}, {}, {}, {}, {}, u(rentText)};
        EXPECT_EQ(firstColumn(CustomersForListingQuery(listing) + kCustomerMatchOrder), expected) << rentText;
    }
}

TEST_P(NumberReadingTest, SumsAddWhatTheTextsReadAs)
{
    Decimal total;
    for (int i = 0; i < kTextCount; ++i) {
        // The figures past 14 digits add up past what either kind sums: left out here.
        if (!kTexts[i].reading || u(kTexts[i].reading).size() > 12)
            continue;
        exec(u("INSERT INTO kfxx (kf_id, kf_kff, kf_czy, kf_djrq) VALUES (%1, %2, '1001', '2024-05-02 10:00:00')")
                 .arg(SqlQuoted(rowId("K", i)), literal(kTexts[i])));
        total = total + *reading(kTexts[i]);
    }
    // Sums are exact; the statistics show 15 significant digits, as number texts do.
    exec(u("INSERT INTO kfxx (kf_id, kf_kff, kf_czy, kf_djrq) VALUES ('K99', '12345678901.2345', '1002', "
           "'2024-05-02 10:00:00')"));
    exec(u("INSERT INTO kfxx (kf_id, kf_kff, kf_czy, kf_djrq) VALUES ('K98', '0.0001元', '1002', "
           "'2024-05-02 10:00:00')"));
    PeriodStats s;
    s.table = u("kfxx");
    s.dateColumn = u("kf_djrq");
    s.operatorColumn = u("kf_czy");
    s.sums = {{u("看房费"), 170, {u("kf_kff")}}};
    // The period runs from 1 May to 1 June, so every row dated 2 May is in it.
    const PeriodStatsResult r = RunPeriodStats(s, QDate(2024, 5, 1), QDate(2024, 6, 1));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // One row per operator, with 1001 first and 1002 second, as the assertions below expect.
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].sums, QStringList{total.Plain()});
    EXPECT_EQ(r.rows[1].sums, QStringList{u("12345678901.2346")});
    EXPECT_EQ(r.totals, QStringList{(total + Decimal::Parse(u("12345678901.2346"))).Plain()});
}

TEST_P(NumberReadingTest, AListingSavedWithItsUnitIsFoundAtItsNumber)
{
    ListingRecord r;
    r.dealType = DealTypeText::Rent;
    r.name = u("明月小区1-1-501");
    r.buildingName = u("明月小区");
    r.buildingAddress = u("光明路2号");
    r.landlordName = u("张三");
    r.landlordPhone = u("13800000000");
    r.floor = u("5楼");
    r.rentArea = u("90平方");
    r.rent = u("3000元");
    r.rentFloor = u("2800元");
    r.minimumTerm = u("12");
    // The entry check accepts amounts typed with their units.
    EXPECT_EQ(CheckListing(r, ListingWindowKind::Entry), QString());
    const RecordOutcome o = AddListing(r, false);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    const auto stored = LoadListing(o.id);
    ASSERT_TRUE(stored.has_value());
    // The text is stored exactly as typed; only the number columns hold the reading.
    EXPECT_EQ(stored->rent, u("3000元"));
    EXPECT_EQ(stored->floor, u("5楼"));

    // Fields 1, 3 and 4 are floor, area and rent; 0 and 2 mean equal and greater.
    const int floor = 1, area = 3, rent = 4, equal = 0, greater = 2;
    const auto found = [&](std::array<ListingRangeCondition, 2> conditions) {
        const ListingSearchPlan plan = BuildListingRangeSearch(conditions);
        EXPECT_FALSE(plan.Refused());
        return listingsShown(plan.condition);
    };
    EXPECT_EQ(found({{{rent, equal, u("3000")}}}), QStringList{o.id});
    // Both conditions must hold: "5楼" reads as floor 5.
    EXPECT_EQ(found({{{rent, greater, u("2999.9999")}, {floor, equal, u("5")}}}), QStringList{o.id});
    EXPECT_EQ(found({{{area, equal, u("90")}}}), QStringList{o.id});
    // A rent of exactly 3000 is not greater than 3000.
    EXPECT_EQ(found({{{rent, greater, u("3000")}}}), QStringList{});
}

TEST_P(NumberReadingTest, ADatabaseMadeBeforeGetsItsNumbersAtTheNextStart)
{
    takeNumbersAway();
    EXPECT_FALSE(NumberColumnsReady(conn()));

    // Rows written by the earlier version.
    storeTexts();
    // Each progress call is recorded as done and total.
    QList<std::pair<qint64, qint64>> steps;
    QString error;
    ASSERT_TRUE(UpgradeNumberColumns(conn(), [&steps](qint64 done, qint64 all) { steps.append({done, all}); }, &error))
        << error.toStdString();
    EXPECT_TRUE(NumberColumnsReady(conn()));
    ASSERT_FALSE(steps.isEmpty());
    // The total is both tables' rows: 23 listings plus 23 customers gives 46.
    EXPECT_EQ(steps.first(), (std::pair<qint64, qint64>{0, 2 * kTextCount}));
    EXPECT_EQ(steps.last(), (std::pair<qint64, qint64>{2 * kTextCount, 2 * kTextCount}));

    for (int i = 0; i < kTextCount; ++i) {
        const auto want = reading(kTexts[i]);
        const QString units = want ? QString::number(*NumberUnits(*want)) : QString();
        EXPECT_EQ(scalar(u("SELECT fy_zljgsz FROM fyxx WHERE fy_id = ") + SqlQuoted(rowId("R", i))), units) << i;
        EXPECT_EQ(scalar(u("SELECT kh_djsz FROM khxx WHERE kh_id = ") + SqlQuoted(rowId("C", i))), units) << i;
    }
    // From now on the database keeps them itself, and a second start has nothing to do.
    exec(u("INSERT INTO fyxx (fy_id, fy_zljg) VALUES ('N1', '1500元')"));
    EXPECT_EQ(scalar(u("SELECT fy_zljgsz FROM fyxx WHERE fy_id = 'N1'")), u("15000000"));
    steps.clear();
    // A database already up to date reports no progress at all.
    ASSERT_TRUE(UpgradeNumberColumns(conn(), [&steps](qint64 done, qint64 all) { steps.append({done, all}); }, &error));
    EXPECT_TRUE(steps.isEmpty());
}

TEST_P(NumberReadingTest, TheStartBringsAnOlderDatabaseUpToDateOrSaysWhyNot)
{
    takeNumbersAway();
    storeTexts();
    RecordingMessages messages;
    if (isMdb()) {
        // A database the program may not change: the start stops with the reason.
        exec(u("PRAGMA query_only = ON"));
        EXPECT_FALSE(BringNumberColumnsUpToDate());
        ASSERT_EQ(messages.Entries().size(), 1);
        EXPECT_EQ(messages.Last().title, u("提示"));
        EXPECT_TRUE(messages.Last().text.startsWith(u("数据库升级失败："))) << messages.Last().text.toStdString();
        EXPECT_FALSE(NumberColumnsReady(conn()));
        exec(u("PRAGMA query_only = OFF"));
        messages.Clear();
    }
    EXPECT_TRUE(BringNumberColumnsUpToDate());
    EXPECT_TRUE(messages.Entries().isEmpty());
    EXPECT_TRUE(NumberColumnsReady(conn()));
    // R00's floor "3000元" now has its number, 30000000.
    EXPECT_EQ(scalar(u("SELECT fy_zljgsz FROM fyxx WHERE fy_id = 'R00'")), u("30000000"));
}

// Runs every NumberReadingTest case on both kinds and through the server.
QM58_KINDS_AND_SERVER(NumberReadingTest);
