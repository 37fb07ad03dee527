// The operation log on both kinds: the row written, quoting, pruning and the viewer's search.
#include "DbTestFixture.h"

#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"

namespace {

// A fixed moment keeps the prune boundaries exact and independent of the clock: 90 days before
// 2024-05-06 14:03:02 is 2024-02-06 14:03:02, because March has 31 days and April has 30.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 3, 2));

}  // namespace

class OperationLogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The session is cleared before the operator id is set, so that LogInfo prefixes every
        // statement with "1001" and no field left over from another test leaks in.
        Session().Clear();
        Session().OperatorId = QStringLiteral("1001");
    }
    void TearDown() override
    {
        // Clearing here as well keeps the operator set for this fixture out of tests that run
        // afterwards in the same process.
        Session().Clear();
        DbTest::TearDown();
    }
    // A log row at a given moment, told apart by its info text.
    void addRowAt(const QDateTime& t, const QString& info, const QString& who = QStringLiteral("1001"),
                  const QString& action = LogAction::Add)
    {
        // Rows are inserted with raw SQL rather than through WriteLog so that each test can choose
        // the timestamp. SqlQuoted and DateLiteral produce the literals for the current kind. When
        // no operator or action is given, the row uses operator 1001 and LogAction::Add.
        exec(QStringLiteral("INSERT INTO log (czy_id,log_data,log_name,log_info) VALUES (")
             + SqlQuoted(who) + QStringLiteral(", ") + DateLiteral(t) + QStringLiteral(", ")
             + SqlQuoted(action) + QStringLiteral(", ") + SqlQuoted(info) + QStringLiteral(")"));
    }
    // log_info of the rows a query lists, in its order.
    QStringList infos(const QString& sql)
    {
        QStringList out;
        Recordset rs;
        // EXPECT_TRUE is used here rather than ASSERT_TRUE because googletest's ASSERT macros can
        // only appear in functions that return void, and this one returns a list.
        EXPECT_TRUE(rs.Open(sql, conn())) << rs.LastError().toStdString();
        rs.MoveFirst();
        while (!rs.IsEOF()) {
            out << rs.GetText(QStringLiteral("log_info"));
            rs.MoveNext();
        }
        return out;
    }
};

TEST_P(OperationLogTest, AddingACustomerWritesOneRowWithTheStatementGiven)
{
    const QString info = LogInfo(LogText::AddCustomer, QStringLiteral("张三"));
    EXPECT_EQ(info, QStringLiteral("1001 [添加新客户] 张三"));
    // The insert binds the operator, the action and the info as parameters. Its timestamp comes
    // from the database's own clock: "now" on mdb and current_timestamp on the other kind.
    EXPECT_EQ(LogInsertSql(), QStringLiteral("INSERT INTO log (czy_id,log_data,log_name,log_info) VALUES (?, ")
                                  + (isMdb() ? QStringLiteral("now") : QStringLiteral("current_timestamp"))
                                  + QStringLiteral(" ,? , ?)"));

    // A two-second margin on each side allows for the gap between the database clock and the
    // test's clock and for the seconds-only precision of the stored time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_TRUE(WriteLog(LogAction::Add, info)) << conn().LastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from log"), conn()));
    ASSERT_EQ(rs.RecordCount(), 1);
    rs.MoveFirst();
    EXPECT_EQ(rs.GetText(QStringLiteral("czy_id")), QStringLiteral("1001"));
    EXPECT_EQ(rs.GetText(QStringLiteral("log_name")), QStringLiteral("添加"));
    EXPECT_EQ(rs.GetText(QStringLiteral("log_info")), QStringLiteral("1001 [添加新客户] 张三"));
    // The stored time is read back as text, so it has to parse with kDateTimeFormat before it can
    // be compared.
    const QDateTime stamped = QDateTime::fromString(rs.GetText(QStringLiteral("log_data")),
                                                    QString::fromLatin1(kDateTimeFormat));
    ASSERT_TRUE(stamped.isValid()) << rs.GetText(QStringLiteral("log_data")).toStdString();
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(2));
}

TEST_P(OperationLogTest, QuotesInEveryTextAreStoredIntact)
{
    // A quote is placed in each of the three bound texts. Each one must come back unchanged, which
    // shows that none of them is spliced into the SQL as a literal.
    Session().OperatorId = QStringLiteral("O'1");
    const QString info = LogInfo(LogText::ChangeBuilding, QStringLiteral("King's Court ' ; --"));
    ASSERT_TRUE(WriteLog(QStringLiteral("修'改"), info)) << conn().LastError().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select czy_id from log")), QStringLiteral("O'1"));
    EXPECT_EQ(scalar(QStringLiteral("select log_name from log")), QStringLiteral("修'改"));
    EXPECT_EQ(scalar(QStringLiteral("select log_info from log")),
              QStringLiteral("O'1 [修改楼盘] King's Court ' ; --"));
}

TEST_P(OperationLogTest, ARefusedRowIsReportedAsNotStored)
{
    // With the table gone the insert fails: WriteLog reports false and leaves the driver's error
    // on the connection.
    exec(QStringLiteral("DROP TABLE log"));
    EXPECT_FALSE(WriteLog(LogAction::Delete, LogInfo(LogText::DeleteListing, QStringLiteral("FY1"))));
    EXPECT_FALSE(conn().LastError().isEmpty());
}

TEST_P(OperationLogTest, PruneKeepsExactlyTheLastNinetyCalendarDays)
{
    const QDateTime limit = kNow.addDays(-90);
    addRowAt(kNow.addDays(-400), QStringLiteral("old"));
    // One second before the limit, at 14:03:01, the row is deleted together with the 400-day-old
    // row. The row at exactly 14:03:02 is kept, so only rows strictly older than the limit are
    // removed.
    addRowAt(limit.addSecs(-1), QStringLiteral("just before"));
    addRowAt(limit, QStringLiteral("on the limit"));
    addRowAt(limit.addSecs(1), QStringLiteral("just after"));
    addRowAt(kNow, QStringLiteral("now"));
    ASSERT_TRUE(PruneLog(kNow)) << conn().LastError().toStdString();
    EXPECT_EQ(infos(QStringLiteral("select * from log order by log_data")),
              (QStringList{QStringLiteral("on the limit"), QStringLiteral("just after"),
                           QStringLiteral("now")}));

    // The start-up step prunes against the clock.
    const QDateTime today = QDateTime::currentDateTime();
    // With no argument the prune measures against the current time. A row 91 days old goes and a
    // row 89 days old stays. The 2024 row kept in the first phase is now also far outside the
    // window.
    addRowAt(today.addDays(-91), QStringLiteral("stale"));
    addRowAt(today.addDays(-89), QStringLiteral("recent"));
    ASSERT_TRUE(PruneLog());
    EXPECT_EQ(countRows(QStringLiteral("log"), QStringLiteral("log_info = 'stale'")), 0);
    EXPECT_EQ(countRows(QStringLiteral("log"), QStringLiteral("log_info = 'recent'")), 1);
    EXPECT_EQ(countRows(QStringLiteral("log"), QStringLiteral("log_info = 'on the limit'")), 0);
}

// This is a plain TEST because only strings are built and no database is needed. The initialiser
// order of LogSearchInput is operator, action, info, start and end.
TEST(OperationLogSearch, FiltersAreQuotedAndEmptyBoxesAddNothing)
{
    struct Case {
        LogSearchInput input;
        const char* fragments;
    };
    // An empty box adds nothing. Each filled box adds " and column like '%text%'" in the fixed
    // order czy_id, log_name, log_info, with any single quote doubled, as in O'Brien becoming
    // O''Brien.
    const Case cases[] = {
        {{}, ""},
        {{QStringLiteral("10"), {}, {}, {}, {}}, " and czy_id like '%10%'"},
        {{{}, QStringLiteral("添加"), QStringLiteral("O'Brien"), {}, {}},
         " and log_name like '%添加%' and log_info like '%O''Brien%'"},
        {{QStringLiteral("1"), QStringLiteral("删除"), QStringLiteral("楼盘"), {}, {}},
         " and czy_id like '%1%' and log_name like '%删除%' and log_info like '%楼盘%'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogFilterFragments(c.input), QString::fromUtf8(c.fragments));
    // A count of zero gets its own text, and any other count is written into the label.
    EXPECT_EQ(LogResultLabel(0), QStringLiteral("未查询到记录"));
    EXPECT_EQ(LogResultLabel(1), QStringLiteral("共 1 记录"));
    EXPECT_EQ(LogResultLabel(25), QStringLiteral("共 25 记录"));
}

TEST_P(OperationLogTest, SearchListsRowsStrictlyBetweenTheTwoMidnights)
{
    const QDate day(2024, 5, 6);
    const QDateTime midnight(day, QTime(0, 0));
    // The rows sit exactly at both midnights, one second inside each of them, and at noon, so that
    // both bounds are checked from both sides.
    addRowAt(midnight, QStringLiteral("at start midnight"));
    addRowAt(midnight.addSecs(1), QStringLiteral("first second"), QStringLiteral("1001"));
    addRowAt(QDateTime(day, QTime(12, 0)), QStringLiteral("noon O'Brien"), QStringLiteral("2002"),
             LogAction::Delete);
    addRowAt(midnight.addDays(1).addSecs(-1), QStringLiteral("last second"));
    addRowAt(midnight.addDays(1), QStringLiteral("at end midnight"));

    LogSearchInput input;
    input.start = day;
    input.end = day.addDays(1);
    const LogSearchPlan plan = BuildLogSearch(input);
    ASSERT_TRUE(plan.error.isEmpty());
    const QString q = isMdb() ? QStringLiteral("#") : QStringLiteral("'");
    // Both bounds are strict, so neither midnight is listed. Dates are delimited with # on mdb and
    // with a single quote otherwise. Newest comes first, and log_id breaks ties on equal times.
    EXPECT_EQ(plan.sql, QStringLiteral("Select * from log where log_data > ") + q
                            + QStringLiteral("2024-05-06 00:00:00") + q
                            + QStringLiteral(" and log_data < ") + q
                            + QStringLiteral("2024-05-07 00:00:00") + q
                            + QStringLiteral("  order by log_data DESC, log_id DESC"));
    EXPECT_EQ(infos(plan.sql), (QStringList{QStringLiteral("last second"), QStringLiteral("noon O'Brien"),
                                            QStringLiteral("first second")}));

    // The filters are applied on top of the dates, each as a partial match. "200" finds operator
    // 2002, and the quoted "O'Bri" finds "noon O'Brien"; only that row satisfies all three.
    input.operatorId = QStringLiteral("200");
    input.actionName = QStringLiteral("删");
    input.info = QStringLiteral("O'Bri");
    EXPECT_EQ(infos(BuildLogSearch(input).sql), QStringList{QStringLiteral("noon O'Brien")});
}

TEST_P(OperationLogTest, DefaultDatesListTodaysEntriesOnly)
{
    // Yesterday at 23:59:59 falls before the start. The WriteLog row is stamped by the database
    // clock, so it lands inside the range from today to tomorrow.
    addRowAt(QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59, 59)), QStringLiteral("yesterday"));
    ASSERT_TRUE(WriteLog(LogAction::Operate, LogInfo(LogText::FollowUp, QStringLiteral("FY1"))));
    LogSearchInput input;
    input.start = QDate::currentDate();
    input.end = input.start.addDays(1);
    EXPECT_EQ(infos(BuildLogSearch(input).sql), QStringList{QStringLiteral("1001 [跟进] FY1")});
}

TEST(OperationLogSearch, StartNotBeforeEndIsRefused)
{
    const QDate day(2024, 5, 6);
    // Equal dates, a start after the end and a null start are all refused with the same message
    // and an empty SQL string, so no query can run.
    const std::pair<QDate, QDate> refused[] = {{day, day}, {day.addDays(1), day}, {QDate(), day}};
    for (const auto& [start, end] : refused) {
        const LogSearchPlan plan = BuildLogSearch({{}, {}, {}, start, end});
        EXPECT_EQ(plan.error, QStringLiteral("开始时间不能大于等于截止日期"));
        EXPECT_TRUE(plan.sql.isEmpty());
    }
}

QM58_BOTH_KINDS(OperationLogTest);
