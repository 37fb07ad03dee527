// Record sets on both kinds: argument errors, cursor behaviour, writes by key, failures, paging.
#include "DbTestFixture.h"

#include <QTemporaryDir>

// Seeding helpers for the tests below, which run once for each database kind through the
// QM58_BOTH_KINDS line at the end of the file.
class RecordsetTest : public DbTest {
protected:
    // Inserts an operator through a Recordset, so any test that seeds data also runs AddNew,
    // SetField and Update. The query is filtered on the new id, which gives an empty result that
    // still has czy's columns. SqlEscape stops an apostrophe in the id from ending the literal. An
    // ASSERT inside this void helper returns only from the helper.
    void addOperator(const QString& id, const QString& name)
    {
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy where czy_id='") + SqlEscape(id) + QStringLiteral("'"), conn()));
        ASSERT_TRUE(rs.AddNew());
        ASSERT_TRUE(rs.SetField(QStringLiteral("czy_id"), id));
        ASSERT_TRUE(rs.SetField(QStringLiteral("czy_name"), name));
        // Streaming LastError puts the engine's own text into the failure message.
        ASSERT_TRUE(rs.Update()) << rs.LastError().toStdString();
    }
    // Inserts n log rows in one transaction that is committed at the end. czy_id cycles through 0
    // to 6.
    void addLogRows(int n)
    {
        ASSERT_TRUE(conn().BeginTrans());
        // log_info is "row " followed by i padded to five digits, so text order matches numeric
        // order; for example, i = 7 gives "row 00007".
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO log (czy_id, log_name, log_info) VALUES ('%1', '添加', 'row %2')")
                                           .arg(i % 7).arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(conn().CommitTrans());
    }
};

// With false as the third argument, the text is taken as a table name, and Source becomes the full
// SELECT. On an empty table both EOF and BOF hold, yet the field list still comes from the table:
// four columns, with czy_id first.
TEST_P(RecordsetTest, TableNameSourceAndEmptyResult)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("czy"), conn(), false));
    EXPECT_EQ(rs.Source(), QStringLiteral("SELECT * FROM czy"));
    EXPECT_TRUE(rs.IsOpen());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(rs.FieldCount(), 4);
    EXPECT_EQ(rs.FieldName(0), QStringLiteral("czy_id"));
}

TEST_P(RecordsetTest, FixedArgumentErrors)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"));
    // A record set that was never opened has no current record, so both the set and the get fail
    // with the same fixed text.
    Recordset closed;
    EXPECT_FALSE(closed.SetField(QStringLiteral("czy_name"), QStringLiteral("x")));
    EXPECT_EQ(closed.LastError(), QStringLiteral("找不到记录"));
    EXPECT_FALSE(closed.GetField(QStringLiteral("czy_name")).isValid());
    EXPECT_EQ(closed.LastError(), QStringLiteral("找不到记录"));

    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy"), conn()));
    // Each case pairs a call with the exact LastError it must leave. The case with "" expects a
    // successful call to clear the error.
    struct Case { std::function<void()> call; const char* error; };
    const Case cases[] = {
        {[&] { EXPECT_FALSE(rs.GetField(QString()).isValid()); }, "字段名为空"},
        {[&] { EXPECT_FALSE(rs.GetField(QStringLiteral("no_such")).isValid()); }, "找不到字段"},
        {[&] { EXPECT_FALSE(rs.SetField(QString(), 1)); }, "字段名为空"},
        {[&] { EXPECT_FALSE(rs.SetField(-1, 1)); }, "记录序号小于零"},
        {[&] { EXPECT_FALSE(rs.GetField(9).isValid()); }, "找不到字段"},
        {[&] { EXPECT_TRUE(rs.FieldName(-1).isEmpty()); }, "字段序号小于0"},
        {[&] { EXPECT_EQ(rs.FieldType(QString()), 0); }, "字段序号和字段名都为空"},
        {[&] { EXPECT_EQ(rs.FieldDefinedSize(QStringLiteral("nope")), 0); }, "找不到字段"},
        {[&] { EXPECT_NE(rs.FieldAttributes(QStringLiteral("czy_id")) & 0x8000, 0); }, ""},
        {[&] { EXPECT_TRUE(rs.IsFieldEmpty(QStringLiteral("nope"))); }, "找不到字段"},
        {[&] { EXPECT_FALSE(rs.Delete(5)); }, "删除选项值不在1-4之间"},
        {[&] { EXPECT_FALSE(rs.Delete(-1)); }, "删除选项值不在1-4之间"},
        {[&] { EXPECT_FALSE(rs.Move(0, 3)); }, "移动方式值不在0-2之间"},
        {[&] { EXPECT_FALSE(rs.SetPageSize(-1)); }, "每页的记录数小于0"},
        {[&] { EXPECT_FALSE(rs.FindNext()); }, "没有查找条件"},
    };
    // All cases run in order on one record set, so each check also shows that a call replaces the
    // error left by the case before it rather than keeping it.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(rs.LastError(), QString::fromUtf8(c.error));
    }
    // Both openers refuse an empty table name or an empty sort or filter text before any query is
    // run.
    Recordset sorted;
    EXPECT_FALSE(sorted.OpenSorted(conn(), QStringLiteral("czy"), QString()));
    EXPECT_EQ(sorted.LastError(), QStringLiteral("表名或者排序条件为空"));
    EXPECT_FALSE(sorted.OpenFiltered(conn(), QString(), QStringLiteral("a=1")));
    EXPECT_EQ(sorted.LastError(), QStringLiteral("表名或者过滤条件为空"));
    // Nothing was deleted by the refused delete.
    EXPECT_EQ(countRows(QStringLiteral("czy")), 1);
}

TEST_P(RecordsetTest, DeleteOptionZeroDeletesCurrentRowAndLoopDeletesAll)
{
    for (int i = 1; i <= 4; ++i)
        addOperator(QString::number(1000 + i), QStringLiteral("op%1").arg(i));
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy order by czy_id"), conn()));
    // Option 0 is accepted and removes the current row, 1001, which is first by order; the count
    // drops to 3. MoveNext then lands on 1002, the row that followed the deleted one.
    ASSERT_TRUE(rs.Delete(0));
    EXPECT_EQ(countRows(QStringLiteral("czy"), QStringLiteral("czy_id='1001'")), 0);
    EXPECT_EQ(rs.RecordCount(), 3);
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.GetText(QStringLiteral("czy_id")), QStringLiteral("1002"));
    // The usual loop: delete the current row, move next, until the end.
    while (!rs.IsEOF()) {
        ASSERT_TRUE(rs.Delete(1)) << rs.LastError().toStdString();
        rs.MoveNext();
    }
    EXPECT_EQ(countRows(QStringLiteral("czy")), 0);
}

TEST_P(RecordsetTest, MoveCountsFromFirstCurrentOrLast)
{
    for (int i = 1; i <= 5; ++i)
        addOperator(QString::number(i), QStringLiteral("n%1").arg(i));
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy order by czy_id"), conn()));
    // With no start given, Move counts from the first row: 3 from row "1" reaches "4". Start 0
    // counts from the current row and start 2 from the last. Start 3 is refused and the cursor
    // stays where it was.
    ASSERT_TRUE(rs.Move(3));
    EXPECT_EQ(rs.GetText(0), QStringLiteral("4"));
    EXPECT_FALSE(rs.Move(1, 3));
    EXPECT_EQ(rs.GetText(0), QStringLiteral("4"));   // did not move
    ASSERT_TRUE(rs.Move(-2, 0));
    EXPECT_EQ(rs.GetText(0), QStringLiteral("2"));
    ASSERT_TRUE(rs.Move(0, 2));
    EXPECT_EQ(rs.GetText(0), QStringLiteral("5"));
    // Moving past the last row sets EOF. There is no record there, so GetField returns an invalid
    // value.
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.GetField(0).isValid());
    ASSERT_TRUE(rs.MoveFirst());
    // MovePrevious from the first row succeeds and leaves BOF instead of failing.
    ASSERT_TRUE(rs.MovePrevious());
    EXPECT_TRUE(rs.IsBOF());
    // A move beyond the end still succeeds: 10 from the first of five rows lands on EOF.
    ASSERT_TRUE(rs.Move(10));
    EXPECT_TRUE(rs.IsEOF());
    // Paging over the same five rows, two a page.
    ASSERT_TRUE(rs.SetPageSize(2));
    EXPECT_EQ(rs.PageCount(), 3);
    ASSERT_TRUE(rs.SetAbsolutePage(3));
    EXPECT_EQ(rs.GetText(0), QStringLiteral("5"));
    EXPECT_EQ(rs.AbsolutePage(), 3);
}

TEST_P(RecordsetTest, ApostropheRoundTripsThroughWritesAndWhere)
{
    // The name has apostrophes in both parts. It must survive AddNew, a WHERE built with
    // SqlEscape, and an update that appends one more. SqlQuoted supplies its own enclosing quotes.
    const QString name = QStringLiteral("O'Brien 张'三");
    addOperator(QStringLiteral("1001"), name);
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy where czy_name='") + SqlEscape(name) + QStringLiteral("'"), conn()));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetText(QStringLiteral("czy_name")), name);
    ASSERT_TRUE(rs.SetField(QStringLiteral("czy_name"), name + QStringLiteral("'")));
    ASSERT_TRUE(rs.Update()) << rs.LastError().toStdString();
    EXPECT_EQ(countRows(QStringLiteral("czy"), QStringLiteral("czy_name=") + SqlQuoted(name + QStringLiteral("'"))), 1);
}

TEST_P(RecordsetTest, FailedUpdateReportsFalseWithEnginesText)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("a"));
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy where czy_id='1001'"), conn()));
    // The new row repeats the key that was just added. Update must fail, and the unchanged count
    // shows that the failed insert left nothing behind.
    ASSERT_TRUE(rs.AddNew());
    rs.SetField(QStringLiteral("czy_id"), QStringLiteral("1001"));   // duplicate key
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.LastError().isEmpty());
    EXPECT_EQ(countRows(QStringLiteral("czy")), 1);

    // A row deleted behind the record set's back cannot be updated.
    Recordset stale;
    // The record set still holds the row it read when opened. After the raw delete, its update
    // finds no row to change and must return false with an error, not succeed silently.
    ASSERT_TRUE(stale.Open(QStringLiteral("select * from czy where czy_id='1001'"), conn()));
    exec(QStringLiteral("delete from czy"));
    ASSERT_TRUE(stale.SetField(QStringLiteral("czy_name"), QStringLiteral("b")));
    EXPECT_FALSE(stale.Update());
    EXPECT_FALSE(stale.LastError().isEmpty());

    // A non-number for a number column is refused before it reaches the engine.
    Recordset lev;
    // "where 1=0" gives an empty result that has czylevel's columns, ready for AddNew.
    ASSERT_TRUE(lev.Open(QStringLiteral("select * from czylevel where 1=0"), conn()));
    ASSERT_TRUE(lev.AddNew());
    EXPECT_FALSE(lev.SetField(QStringLiteral("lev_lock"), QStringLiteral("1 or 1=1")));
    EXPECT_TRUE(lev.SetField(QStringLiteral("lev_lock"), QStringLiteral("1")));
}

TEST_P(RecordsetTest, AddedRowShowsDefaultsAndGeneratedKey)
{
    Recordset rs;
    // log_data and log_id are filled by the database. After Update the record set must show both,
    // so it holds the stored row, not only the fields that were set.
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from log where 1=0"), conn()));
    ASSERT_TRUE(rs.AddNew());
    rs.SetField(QStringLiteral("czy_id"), QStringLiteral("1001"));
    rs.SetField(QStringLiteral("log_name"), QStringLiteral("添加"));
    ASSERT_TRUE(rs.Update()) << rs.LastError().toStdString();
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.GetText(QStringLiteral("log_data")).isEmpty());
    EXPECT_FALSE(rs.GetText(QStringLiteral("log_id")).isEmpty());
    // The added row can be changed again through its key.
    ASSERT_TRUE(rs.SetField(QStringLiteral("log_info"), QStringLiteral("x")));
    ASSERT_TRUE(rs.Update()) << rs.LastError().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select log_info from log")), QStringLiteral("x"));
}

TEST_P(RecordsetTest, ChangesAreSavedWhenTheCursorMoves)
{
    addOperator(QStringLiteral("1"), QStringLiteral("a"));
    addOperator(QStringLiteral("2"), QStringLiteral("b"));
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy order by czy_id"), conn()));
    // The field is changed with no Update call. Moving the cursor must write the pending change,
    // and moving back must show it.
    ASSERT_TRUE(rs.SetField(QStringLiteral("czy_name"), QStringLiteral("changed")));
    EXPECT_EQ(rs.EditMode(), Recordset::EditInProgress);
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(scalar(QStringLiteral("select czy_name from czy where czy_id='1'")), QStringLiteral("changed"));
    ASSERT_TRUE(rs.MovePrevious());
    EXPECT_EQ(rs.GetText(QStringLiteral("czy_name")), QStringLiteral("changed"));
}

TEST_P(RecordsetTest, NullDateReadsAsEmptyTextAndFindWalksRows)
{
    addOperator(QStringLiteral("1"), QStringLiteral("甲"));
    addOperator(QStringLiteral("2"), QStringLiteral("乙"));
    addOperator(QStringLiteral("3"), QStringLiteral("甲"));
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czy order by czy_id"), conn()));
    // addOperator never sets czy_data, so it is NULL. It reads as an empty QString, and
    // IsFieldEmpty agrees.
    EXPECT_EQ(rs.GetText(QStringLiteral("czy_data")), QString());
    EXPECT_TRUE(rs.IsFieldEmpty(QStringLiteral("czy_data")));
    ASSERT_TRUE(rs.MoveNext());
    // The search starts at the current row (id 2) and moves forward. It passes over id 1, which
    // has the same name, and stops at 3.
    ASSERT_TRUE(rs.Find(QStringLiteral("czy_name = '甲'")));
    EXPECT_EQ(rs.GetText(0), QStringLiteral("3"));
    // When no further row matches, FindNext still returns true and leaves the cursor at EOF; a
    // miss is not an error.
    ASSERT_TRUE(rs.FindNext());
    EXPECT_TRUE(rs.IsEOF());
    // With true, the search runs backward from EOF. The last row whose id is below '3' is '2'.
    ASSERT_TRUE(rs.Find(QStringLiteral("czy_id < '3'"), true));
    EXPECT_EQ(rs.GetText(0), QStringLiteral("2"));
    // A condition that cannot be parsed makes Find return false.
    EXPECT_FALSE(rs.Find(QStringLiteral("garbage")));
}

TEST_P(RecordsetTest, TransactionRolledBackLeavesNoRow)
{
    // addOperator writes through a Recordset on the same connection, so its insert joins this
    // transaction. The rollback removes both that insert and the raw one.
    ASSERT_TRUE(conn().BeginTrans());
    addOperator(QStringLiteral("1001"), QStringLiteral("a"));
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO czylevel (czy_id, lev_name, lev_lock) VALUES ('1001', '修改密码', 1)")));
    ASSERT_TRUE(conn().RollbackTrans());
    EXPECT_EQ(countRows(QStringLiteral("czy")), 0);
    EXPECT_EQ(countRows(QStringLiteral("czylevel")), 0);
    ASSERT_TRUE(conn().BeginTrans());
    addOperator(QStringLiteral("1002"), QStringLiteral("b"));
    ASSERT_TRUE(conn().CommitTrans());
    EXPECT_EQ(countRows(QStringLiteral("czy")), 1);
}

TEST_P(RecordsetTest, SaveAndFilter)
{
    addOperator(QStringLiteral("1"), QStringLiteral("a"));
    addOperator(QStringLiteral("2"), QStringLiteral("b"));
    Recordset rs;
    // The filter keeps one row. An empty filter brings back both rows, and the record set stays
    // writable. The saved XML still holds "b", so the edit changed the row with name "a", the
    // current row after the filter was cleared.
    ASSERT_TRUE(rs.OpenFiltered(conn(), QStringLiteral("czy"), QStringLiteral("czy_name = 'b'")));
    EXPECT_EQ(rs.RecordCount(), 1);
    ASSERT_TRUE(rs.SetFilter(QString()));
    EXPECT_EQ(rs.RecordCount(), 2);
    ASSERT_TRUE(rs.SetField(QStringLiteral("czy_name"), QStringLiteral("c")));   // still writable
    ASSERT_TRUE(rs.Update()) << rs.LastError().toStdString();
    QTemporaryDir dir;
    // The file written with option 1 is read back as UTF-8 text, and field values appear as
    // attributes. Saving into a folder that does not exist fails.
    ASSERT_TRUE(rs.Save(dir.filePath(QStringLiteral("rows.xml")), 1));
    QFile f(dir.filePath(QStringLiteral("rows.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("czy_name=\"b\"")));
    EXPECT_FALSE(rs.Save(dir.filePath(QStringLiteral("no/such/dir/x.bin")), 0));
}

// A large result is read in pages; every position must show its own record, in both directions,
// also after rows were deleted through the record set.
TEST_P(RecordsetTest, PagedResultShowsTheRightRowEverywhere)
{
    // Lowers the paging sizes so that 100 rows span many pages. The final line restores the larger
    // values that the other tests use.
    Recordset::SetPagingForTesting(7, 20, 3);
    addLogRows(100);
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from log order by log_info DESC"), conn()));
    EXPECT_EQ(rs.RecordCount(), 100);
    // Rows are read in descending order, so position 0 holds "row 00099" and expected(35) is "row
    // 00064".
    auto expected = [](int position) { return QStringLiteral("row %1").arg(99 - position, 5, 10, QLatin1Char('0')); };
    // Positions are visited out of order, near both ends and in the middle, so each row must be
    // reachable from any earlier position.
    for (int i : {0, 99, 50, 6, 7, 93, 1, 98, 35}) {
        ASSERT_TRUE(rs.Move(i));
        EXPECT_EQ(rs.GetText(QStringLiteral("log_info")), expected(i)) << i;
    }
    ASSERT_TRUE(rs.MoveLast());
    // Walks backward from the last row. The MovePrevious from position 0 leaves BOF.
    for (int i = 99; i >= 0; --i) {
        ASSERT_EQ(rs.GetText(QStringLiteral("log_info")), expected(i)) << i;
        rs.MovePrevious();
    }
    EXPECT_TRUE(rs.IsBOF());
    // Delete every third row while walking forward, then read everything again.
    ASSERT_TRUE(rs.MoveFirst());
    // index counts positions in the original order. Positions 0, 3, … 99 are deleted, which is 34
    // rows, leaving 66.
    int index = 0;
    while (!rs.IsEOF()) {
        if (index % 3 == 0) {
            ASSERT_TRUE(rs.Delete(1)) << rs.LastError().toStdString();
        }
        rs.MoveNext();
        ++index;
    }
    EXPECT_EQ(rs.RecordCount(), 66);
    EXPECT_EQ(countRows(QStringLiteral("log")), 66);
    ASSERT_TRUE(rs.MoveFirst());
    // Reading again skips the deleted positions. The other 66 rows must appear in order, with no
    // gap and no repeat.
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 0)
            continue;
        ASSERT_EQ(rs.GetText(QStringLiteral("log_info")), expected(i)) << i;
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.IsEOF());
    Recordset::SetPagingForTesting(200, 5000, 40);
}

// Creates the parameterized tests for both database kinds.
QM58_BOTH_KINDS(RecordsetTest);
