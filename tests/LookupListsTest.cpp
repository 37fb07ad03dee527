// Lookup lists and record numbers on both kinds.
#include <QSet>

#include "DbTestFixture.h"

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"

namespace {

// This is a fixed moment returned by the number clock, so every generated number carries the stamp
// 20240506140302 until a test moves now_.
const QDateTime kMoment(QDate(2024, 5, 6), QTime(14, 3, 2));

}  // namespace

class LookupListsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup skipped the test or failed fatally there is no usable database, so
        // the clearing below is not attempted.
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetLookupLists();
        ResetRecordNumbering();
        Session().Clear();
        // Numbers that include the operator use this id, which is why 1001 appears in the expected
        // texts.
        Session().OperatorId = QStringLiteral("1001");
        // The clock lambda reads now_, so a test moves time just by changing now_. TearDown
        // removes the clock before anything else.
        SetNumberClock([this] { return now_; });
        // The lookup tables are emptied in their load order so every list starts empty; the prefix
        // table h_bhqz is emptied separately.
        for (const QString& table : LookupTableLoadOrder())
            exec(QStringLiteral("delete from ") + table);
        exec(QStringLiteral("delete from h_bhqz"));
    }
    void TearDown() override
    {
        SetNumberClock(nullptr);
        ResetLookupLists();
        ResetRecordNumbering();
        Session().Clear();
        DbTest::TearDown();
    }
    void addEntry(const QString& table, const QString& name)
    {
        // The entry name goes through SqlQuoted, while the table name comes from the test itself.
        exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (lx_name) VALUES (")
             + SqlQuoted(name) + QStringLiteral(")"));
    }
    void addPrefix(const QString& kind, const QString& prefix, int withOperator)
    {
        exec(QStringLiteral("INSERT INTO h_bhqz (lx_name, lx_qzm, lx_sfgh) VALUES (") + SqlQuoted(kind)
             + QStringLiteral(", ") + SqlQuoted(prefix) + QStringLiteral(", ")
             + QString::number(withOperator) + QStringLiteral(")"));
    }

    QDateTime now_ = kMoment;
};

// Each stamp is yyyyMMddHHmmss with zero padding, so one-digit months, days, hours and seconds
// still give 14 digits.
TEST(NumberStamp, FourteenDigitsWithLeadingZeros)
{
    const std::pair<QDateTime, const char*> cases[] = {
        {kMoment, "20240506140302"},
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0)), "20010101000000"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), "20231231235959"},
        {QDateTime(QDate(2024, 10, 9), QTime(9, 5, 7)), "20241009090507"},
    };
    for (const auto& [t, stamp] : cases)
        EXPECT_EQ(NumberStamp(t), QString::fromLatin1(stamp));
    // Without an argument the current time is used, so only the length can be checked.
    EXPECT_EQ(NumberStamp().size(), 14);
}

TEST_P(LookupListsTest, NumbersFollowThePrefixRows)
{
    struct Case {
        const char* kind;      // h_bhqz row: kind, prefix, flag (no row when kind is empty)
        const char* prefix;
        int withOperator;
        RecordKind numbered;
        const char* expected;
    };
    // Without a row, each kind has its default prefix: FD, KH, FY, HT or LP. A row with a prefix
    // and flag 1 adds the operator id and a dash. An empty prefix falls back to the default and
    // drops the operator, flag 0 also drops it, and a row for one kind leaves the other kinds
    // alone.
    const Case cases[] = {
        {"", "", 0, RecordKind::Landlord, "FD20240506140302"},
        {"房东", "FD", 1, RecordKind::Landlord, "FD1001-20240506140302"},
        {"房东", "", 1, RecordKind::Landlord, "FD20240506140302"},
        {"房东", "FD", 0, RecordKind::Landlord, "FD20240506140302"},
        {"客户", "K-", 1, RecordKind::Customer, "K-1001-20240506140302"},
        {"客户", "K-", 1, RecordKind::Building, "LP20240506140302"},
        {"", "", 0, RecordKind::Listing, "FY20240506140302"},
        {"", "", 0, RecordKind::Customer, "KH20240506140302"},
        {"", "", 0, RecordKind::Deal, "HT20240506140302"},
        {"合同", "HT", 1, RecordKind::Deal, "HT1001-20240506140302"},
    };
    // Each case starts from an empty prefix table and reset numbering, so neither prefixes nor
    // counters from the previous case leak into it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        exec(QStringLiteral("delete from h_bhqz"));
        if (*c.kind)
            addPrefix(QString::fromUtf8(c.kind), QString::fromUtf8(c.prefix), c.withOperator);
        ResetRecordNumbering();
        // Prefixes are loaded again after the reset so that the case's row takes effect.
        ASSERT_TRUE(LoadNumberPrefixes());
        EXPECT_EQ(NewRecordNumber(c.numbered), QString::fromUtf8(c.expected));
    }
}

TEST_P(LookupListsTest, NumbersWithinOneSecondNeverRepeat)
{
    addPrefix(QStringLiteral("房东"), QStringLiteral("FD"), 1);
    ASSERT_TRUE(LoadNumberPrefixes());
    // Repeats within one second add -2, -3 and so on to the same number. Counters are kept per
    // kind, so the customer number stays plain.
    EXPECT_EQ(NewRecordNumber(RecordKind::Landlord), QStringLiteral("FD1001-20240506140302"));
    EXPECT_EQ(NewRecordNumber(RecordKind::Landlord), QStringLiteral("FD1001-20240506140302-2"));
    EXPECT_EQ(NewRecordNumber(RecordKind::Landlord), QStringLiteral("FD1001-20240506140302-3"));
    EXPECT_EQ(NewRecordNumber(RecordKind::Customer), QStringLiteral("KH20240506140302"));
    // A new second starts over without a suffix.
    now_ = now_.addSecs(1);
    EXPECT_EQ(NewRecordNumber(RecordKind::Landlord), QStringLiteral("FD1001-20240506140303"));
}

TEST_P(LookupListsTest, UniqueNumberSkipsKeysAlreadyStored)
{
    // Another workstation stored a landlord, and its second number, in this very second.
    exec(QStringLiteral("INSERT INTO fdxx (fd_id) VALUES ('FD20240506140302')"));
    exec(QStringLiteral("INSERT INTO fdxx (fd_id) VALUES ('FD20240506140302-2')"));
    // With no prefix row, plain FD applies. The plain number and -2 are already in fdxx, so -3 is
    // returned.
    const QString first = UniqueRecordNumber(RecordKind::Landlord, QStringLiteral("fdxx"), QStringLiteral("fd_id"));
    EXPECT_EQ(first, QStringLiteral("FD20240506140302-3"));
    exec(QStringLiteral("INSERT INTO fdxx (fd_id) VALUES (") + SqlQuoted(first) + QStringLiteral(")"));
    // Handed out but not stored yet still counts as taken.
    const QString second = UniqueRecordNumber(RecordKind::Landlord, QStringLiteral("fdxx"), QStringLiteral("fd_id"));
    // -4 and then -5 follow even though -4 was never stored, so numbers already handed out are
    // skipped along with stored ones.
    EXPECT_EQ(second, QStringLiteral("FD20240506140302-4"));
    EXPECT_EQ(UniqueRecordNumber(RecordKind::Landlord, QStringLiteral("fdxx"), QStringLiteral("fd_id")),
              QStringLiteral("FD20240506140302-5"));
    // A free number of the next second is used as generated.
    now_ = now_.addSecs(1);
    EXPECT_EQ(UniqueRecordNumber(RecordKind::Landlord, QStringLiteral("fdxx"), QStringLiteral("fd_id")),
              QStringLiteral("FD20240506140303"));
    // Identifiers that are not plain names never reach the SQL text.
    EXPECT_EQ(UniqueRecordNumber(RecordKind::Customer, QStringLiteral("khxx;drop"), QStringLiteral("kh_id")),
              QStringLiteral("KH20240506140303"));
}

TEST_P(LookupListsTest, UniqueNumbersSkipLongRunsOfStoredKeysAndNeverRepeat)
{
    // Other workstations stored 40 numbers of this second, all but the 20th.
    exec(QStringLiteral("INSERT INTO fdxx (fd_id) VALUES ('FD20240506140302')"));
    for (int n = 2; n <= 40; ++n)
        if (n != 20)
            exec(QStringLiteral("INSERT INTO fdxx (fd_id) VALUES ('FD20240506140302-%1')").arg(n));
    const auto next = [] { return UniqueRecordNumber(RecordKind::Landlord, QStringLiteral("fdxx"), QStringLiteral("fd_id")); };
    // -20 is the only gap. The next call steps past the stored -21 to -40 and gives -41.
    EXPECT_EQ(next(), QStringLiteral("FD20240506140302-20"));
    EXPECT_EQ(next(), QStringLiteral("FD20240506140302-41"));
    // A thousand more in the same second: each new, in order.
    QSet<QString> seen;
    // The next calls give -42 up to -1041 in order: 1000 distinct values, so -1041 is the last one
    // and -1042 never appears.
    for (int i = 0; i < 1000; ++i)
        seen.insert(next());
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_TRUE(seen.contains(QStringLiteral("FD20240506140302-1041")));
    EXPECT_FALSE(seen.contains(QStringLiteral("FD20240506140302-1042")));
}

TEST_P(LookupListsTest, LoadFillsOnlyListsThatAreStillEmpty)
{
    addEntry(QStringLiteral("h_ddlx"), QStringLiteral("市中心"));
    addEntry(QStringLiteral("h_ddlx"), QStringLiteral("郊区"));
    addEntry(QStringLiteral("h_fwcx"), QStringLiteral("南北"));
    // The first load fills the lists that have rows; h_zjlx has none yet and stays empty.
    ASSERT_TRUE(LoadLookupLists());
    EXPECT_EQ(LookupList(QStringLiteral("h_ddlx")), (QStringList{QStringLiteral("市中心"), QStringLiteral("郊区")}));
    EXPECT_EQ(LookupList(QStringLiteral("h_fwcx")), QStringList{QStringLiteral("南北")});
    EXPECT_TRUE(LookupList(QStringLiteral("h_zjlx")).isEmpty());
    EXPECT_TRUE(LookupList(QStringLiteral("h_bhqz")).isEmpty());

    addEntry(QStringLiteral("h_ddlx"), QStringLiteral("开发区"));
    addEntry(QStringLiteral("h_zjlx"), QStringLiteral("身份证"));
    // The second load fills only lists that are still empty, so h_zjlx gains its entry while
    // h_ddlx keeps its two.
    ASSERT_TRUE(LoadLookupLists());
    EXPECT_EQ(LookupList(QStringLiteral("h_ddlx")).size(), 2);   // kept until the next start
    EXPECT_EQ(LookupList(QStringLiteral("h_zjlx")), QStringList{QStringLiteral("身份证")});

    // After a reset every list is empty again, so the next load reads all three h_ddlx rows.
    ResetLookupLists();
    ASSERT_TRUE(LoadLookupLists());
    EXPECT_EQ(LookupList(QStringLiteral("h_ddlx")).size(), 3);
}

// The lists are read together; when one table cannot be read, the others still load and the
// load says that not all were read.
TEST_P(LookupListsTest, ATableThatCannotBeReadLeavesTheOthersLoaded)
{
    addEntry(QStringLiteral("h_ddlx"), QStringLiteral("市中心"));
    addEntry(QStringLiteral("h_snss"), QStringLiteral("空调"));
    // Dropping h_fwcx makes its read fail; if the drop itself fails, the connection's error is
    // streamed.
    ASSERT_TRUE(conn().Execute(QStringLiteral("DROP TABLE h_fwcx"))) << conn().LastError().toStdString();
    ResetLookupLists();
    // The load reports false, yet the lists it could read still hold their rows.
    EXPECT_FALSE(LoadLookupLists());
    EXPECT_EQ(LookupList(QStringLiteral("h_ddlx")), QStringList{QStringLiteral("市中心")});
    EXPECT_EQ(LookupList(QStringLiteral("h_snss")), QStringList{QStringLiteral("空调")});
    EXPECT_TRUE(LookupList(QStringLiteral("h_fwcx")).isEmpty());
}

// This instantiates the parameterised tests above for the kinds and the server that the macro
// lists.
QM58_KINDS_AND_SERVER(LookupListsTest);
