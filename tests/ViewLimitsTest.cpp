// The daily limit on opening contact details, counted per operator, kind and day.
#include "admin/ViewLimits.h"

#include <QDate>

#include "BlockedWrites.h"
#include "DbTestFixture.h"
#include "admin/OperatorSession.h"

TEST(ContactViewSqlTest, StatementTextsOfBothDialects)
{
    // Each dialect names today differently. The operator id is quoted with its quotes doubled, so
    // the quote-laden id below stays inside one literal.
    const SqlDialect mdb(DbKind::Mdb), fdb(DbKind::Fdb);
    EXPECT_EQ(ContactViewSql(ContactKind::Customer, mdb, QStringLiteral("1001")),
              QStringLiteral("SELECT * FROM ckkhtj  where ck_czy='1001' and ck_data=date()"));
    EXPECT_EQ(ContactViewSql(ContactKind::Customer, fdb, QStringLiteral("1001")),
              QStringLiteral("SELECT * FROM ckkhtj  where ck_czy='1001' and ck_data=current_date"));
    EXPECT_EQ(ContactViewSql(ContactKind::Landlord, mdb, QStringLiteral("1001")),
              QStringLiteral("SELECT * FROM ckfdtj  where ck_czy='1001' and ck_data=date()"));
    EXPECT_EQ(ContactViewSql(ContactKind::Landlord, fdb, QStringLiteral("x' or '1'='1")),
              QStringLiteral("SELECT * FROM ckfdtj  where ck_czy='x'' or ''1''=''1' and ck_data=current_date"));
}

class ViewLimitsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The limit is kept once read, so it is reset before and after each test to make every
        // test read the config table afresh.
        ResetViewLimit();
        Session().Clear();
        as(QStringLiteral("1001"));
    }
    void TearDown() override
    {
        ResetViewLimit();
        Session().Clear();
        DbTest::TearDown();
    }
    void as(const QString& operatorId)
    {
        Session().OperatorId = operatorId;
        Session().LoggedIn = true;
    }
    // The value is spliced in unquoted, so passing NULL stores a null limit.
    void setLimit(const QString& value) { exec(QStringLiteral("insert into config (pz_ckcs) values (") + value + QStringLiteral(")")); }
    // Answers of `views` views in a row, as "AAR..." (A allowed, R refused).
    std::string views(ContactKind kind, int count)
    {
        std::string answers;
        for (int i = 0; i < count; ++i)
            answers += CountContactView(kind) == ContactViewAnswer::Allowed ? 'A' : 'R';
        return answers;
    }
    // Reads the count stored in today's row for one operator.
    QString todaysCount(const QString& table, const QString& operatorId)
    {
        return scalar(QStringLiteral("select ck_cs from ") + table + QStringLiteral(" where ck_czy='")
                      + SqlEscape(operatorId) + QStringLiteral("' and ck_data=") + Dialect().CurrentDate());
    }
};

TEST_P(ViewLimitsTest, LimitOfThreePerOperatorKindAndDay)
{
    setLimit(QStringLiteral("3"));
    // With a limit of 3, three views are allowed and later ones refused; refusals do not raise the
    // stored count past 3, and the day keeps a single row.
    EXPECT_EQ(views(ContactKind::Customer, 5), "AAARR");
    EXPECT_TRUE(LastContactViewError().isEmpty());   // refused by the limit, not by a failure
    EXPECT_EQ(todaysCount(QStringLiteral("ckkhtj"), QStringLiteral("1001")), QStringLiteral("3"));
    EXPECT_EQ(countRows(QStringLiteral("ckkhtj")), 1);

    // Landlord views are counted apart.
    EXPECT_EQ(views(ContactKind::Landlord, 4), "AAAR");
    EXPECT_EQ(todaysCount(QStringLiteral("ckfdtj"), QStringLiteral("1001")), QStringLiteral("3"));

    // Another operator has his own count; a quote in the number is data, not SQL.
    as(QStringLiteral("O'Brien"));
    // The operator with a quote in his id gets a second row of his own, with its own count of 3.
    EXPECT_EQ(views(ContactKind::Customer, 4), "AAAR");
    EXPECT_EQ(todaysCount(QStringLiteral("ckkhtj"), QStringLiteral("O'Brien")), QStringLiteral("3"));
    EXPECT_EQ(countRows(QStringLiteral("ckkhtj")), 2);
}

TEST_P(ViewLimitsTest, ANewDayStartsAgain)
{
    setLimit(QStringLiteral("3"));
    // Yesterday's row, already at the limit, stays untouched; today gets a new row that counts
    // from zero.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    exec(QStringLiteral("insert into ckkhtj (ck_czy, ck_data, ck_cs) values ('1001', '") + yesterday
         + QStringLiteral("', 3)"));
    EXPECT_EQ(views(ContactKind::Customer, 4), "AAAR");
    EXPECT_EQ(countRows(QStringLiteral("ckkhtj")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select ck_cs from ckkhtj where ck_data='") + yesterday + QStringLiteral("'")),
              QStringLiteral("3"));
    EXPECT_EQ(todaysCount(QStringLiteral("ckkhtj"), QStringLiteral("1001")), QStringLiteral("3"));
}

TEST_P(ViewLimitsTest, WithoutALimitOneViewADay)
{
    // A missing config row, a zero and a null limit all read as 0, and a limit of 0 still allows
    // one view a day.
    for (const char* limit : {"", "0", "NULL"}) {
        SCOPED_TRACE(limit);
        exec(QStringLiteral("delete from config"));
        exec(QStringLiteral("delete from ckkhtj"));
        ResetViewLimit();
        if (*limit)
            setLimit(QString::fromUtf8(limit));
        EXPECT_EQ(ViewLimit(), 0);
        EXPECT_EQ(views(ContactKind::Customer, 3), "ARR");
        EXPECT_EQ(todaysCount(QStringLiteral("ckkhtj"), QStringLiteral("1001")), QStringLiteral("1"));
    }
}

TEST_P(ViewLimitsTest, LimitIsReadOnceAndKeptForTheRun)
{
    setLimit(QStringLiteral("1"));
    EXPECT_EQ(views(ContactKind::Landlord, 2), "AR");
    // The change is not seen until ResetViewLimit, while StoredViewLimit already returns the new
    // value from the table.
    exec(QStringLiteral("update config set pz_ckcs=5"));
    EXPECT_EQ(ViewLimit(), 1);
    EXPECT_EQ(StoredViewLimit(), 5);
    EXPECT_EQ(views(ContactKind::Landlord, 1), "R");
    ResetViewLimit();   // as at the next start
    // After the reset the limit is 5 and today's count is already 1, so four more views are
    // allowed before the fifth is refused.
    EXPECT_EQ(views(ContactKind::Landlord, 5), "AAAAR");
}

TEST_P(ViewLimitsTest, AViewWhoseCountCannotBeStoredIsRefused)
{
    setLimit(QStringLiteral("5"));
    // No date is given, yet the row is found below as today's, so ck_data takes today's date when
    // it is left out.
    exec(QStringLiteral("insert into ckfdtj (ck_czy, ck_cs) values ('1001', 1)"));
    // After these calls, writes to both count tables fail, so no view can have its count stored.
    BlockWrites(conn(), kind(), QStringLiteral("ckkhtj"));
    BlockWrites(conn(), kind(), QStringLiteral("ckfdtj"));

    // No row yet: the new day's row cannot be added.
    EXPECT_EQ(CountContactView(ContactKind::Customer), ContactViewAnswer::Refused);
    // A failed write leaves its text in LastContactViewError, whereas a refusal by the limit
    // leaves it empty.
    EXPECT_TRUE(LastContactViewError().contains(QStringLiteral("write refused"))) << LastContactViewError().toStdString();
    EXPECT_EQ(countRows(QStringLiteral("ckkhtj")), 0);

    // A row of today: its count cannot be raised.
    EXPECT_EQ(CountContactView(ContactKind::Landlord), ContactViewAnswer::Refused);
    EXPECT_FALSE(LastContactViewError().isEmpty());
    EXPECT_EQ(todaysCount(QStringLiteral("ckfdtj"), QStringLiteral("1001")), QStringLiteral("1"));
}

QM58_BOTH_KINDS(ViewLimitsTest);
