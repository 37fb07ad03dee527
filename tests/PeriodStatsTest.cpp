// Sums per operator over a period, on both kinds: the period's bounds, empty and non-number
// amounts, the totals row of the window.
#include <QDateEdit>

#include "DbTestFixture.h"
#include "grid/PeriodStats.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PeriodStatsWindow.h"
#include "ui/widgets/RecordGrid.h"

namespace {

// Sums kf_kff of kfxx for each kf_czy operator and picks rows by kf_djrq; its single sum column is
// headed 看房费, so each result row and the totals hold one text.
PeriodStats feeStats()
{
    PeriodStats s;
    s.table = QStringLiteral("kfxx");
    s.dateColumn = QStringLiteral("kf_djrq");
    s.operatorColumn = QStringLiteral("kf_czy");
    s.sums = {{QStringLiteral("看房费"), 170, {QStringLiteral("kf_kff")}}};
    return s;
}

}  // namespace

class PeriodStatsTest : public DbTest {
protected:
    // The text NULL is written unquoted so the column gets SQL NULL; any other fee, including
    // empty or non-number text, is stored quoted exactly as written.
    void viewing(const QString& id, const QString& fee, const QString& recorded, const QString& op)
    {
        const QString feeSql = fee == QStringLiteral("NULL") ? fee : SqlQuoted(fee);
        exec(QStringLiteral("INSERT INTO kfxx (kf_id,kf_kff,kf_djrq,kf_czy) VALUES (%1,%2,%3,%4)")
                 .arg(SqlQuoted(id), feeSql, SqlQuoted(recorded), SqlQuoted(op)));
    }
};

// Period 1 May to 31 May. K1 at midnight of the first day and K2 a second before 31 May count. K3
// at midnight of 31 May and K4 on 30 April do not. So 1001 sums 50 + 30.5 = 80.5, 1003 has 10, and
// the totals read 90.5.
TEST_P(PeriodStatsTest, ThePeriodIncludesItsFirstDayAndExcludesItsLast)
{
    viewing(QStringLiteral("K1"), QStringLiteral("50"), QStringLiteral("2024-05-01 00:00:00"), QStringLiteral("1001"));
    viewing(QStringLiteral("K2"), QStringLiteral("30.5"), QStringLiteral("2024-05-30 23:59:59"), QStringLiteral("1001"));
    viewing(QStringLiteral("K3"), QStringLiteral("20"), QStringLiteral("2024-05-31 00:00:00"), QStringLiteral("1001"));
    viewing(QStringLiteral("K4"), QStringLiteral("40"), QStringLiteral("2024-04-30 23:59:59"), QStringLiteral("1002"));
    viewing(QStringLiteral("K5"), QStringLiteral("10"), QStringLiteral("2024-05-02 10:00:00"), QStringLiteral("1003"));

    const PeriodStatsResult r = RunPeriodStats(feeStats(), QDate(2024, 5, 1), QDate(2024, 5, 31));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // 1002 gets no row at all: its only viewing lies before the period, so an operator with
    // nothing in range is left out rather than listed with 0.
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].operatorName, QStringLiteral("1001"));
    EXPECT_EQ(r.rows[0].sums, QStringList{QStringLiteral("80.5")});
    EXPECT_EQ(r.rows[1].operatorName, QStringLiteral("1003"));
    EXPECT_EQ(r.totals, QStringList{QStringLiteral("90.5")});
}

TEST_P(PeriodStatsTest, EmptyAndNonNumberAmountsDoNotBreakTheSums)
{
    // Each fee is stored beside one of 100; the total is what the pair adds up to, the same
    // on both kinds: a fee counts as the number its text begins with.
    const struct {
        const char* fee;
        const char* total;
    } cases[] = {
        {"", "100"},       {"NULL", "100"},     {"abc", "100"},   {"12abc", "112"},   {" 7 ", "107"},
        {"1.25", "101.25"}, {"-3", "97"},       {".5", "100.5"},  {"3000元", "3100"}, {"1e3", "101"},
        {"0.0", "100"},    {"98765432109.8765", "98765432209.8765"},
    };
    // 12abc gives 112 and 3000元 gives 3100, while 1e3 gives only 101 because the exponent is not
    // read. The long amount checks that 98765432109.8765 + 100 keeps every digit. n runs on across
    // cases so each pair gets fresh ids, and the DELETE leaves only that pair in kfxx.
    int n = 0;
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM kfxx"));
        viewing(QStringLiteral("K%1").arg(++n), QString::fromUtf8(c.fee), QStringLiteral("2024-05-02 10:00:00"),
                QStringLiteral("1001"));
        viewing(QStringLiteral("K%1").arg(++n), QStringLiteral("100"), QStringLiteral("2024-05-02 11:00:00"),
                QStringLiteral("1001"));
        // The end date of 1 June keeps both entries of 2 May inside the period.
        const PeriodStatsResult r = RunPeriodStats(feeStats(), QDate(2024, 5, 1), QDate(2024, 6, 1));
        ASSERT_TRUE(r.ok) << c.fee << ": " << r.error.toStdString();
        EXPECT_EQ(r.totals, QStringList{QString::fromUtf8(c.total)}) << "fee \"" << c.fee << "\"";
    }
}

// Only H2's 5000 adds up; H1's empty deposit counts as nothing, so the run succeeds and the totals
// are 5000.
TEST_P(PeriodStatsTest, ADepositOfAReservationIsStoredEmptyAndCountsAsNothing)
{
    exec(QStringLiteral("INSERT INTO ldxx (ld_id,ld_djje,ld_czy,ld_djrq) VALUES ('H1','','1001','2024-05-02 10:00:00')"));
    exec(QStringLiteral("INSERT INTO ldxx (ld_id,ld_djje,ld_czy,ld_djrq) VALUES ('H2','5000','1001','2024-05-03 10:00:00')"));
    PeriodStats s;
    s.table = QStringLiteral("ldxx");
    s.dateColumn = QStringLiteral("ld_djrq");
    s.operatorColumn = QStringLiteral("ld_czy");
    s.sums = {{QStringLiteral("定金金额"), 170, {QStringLiteral("ld_djje")}}};
    const PeriodStatsResult r = RunPeriodStats(s, QDate(2024, 5, 1), QDate(2024, 5, 31));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.totals, QStringList{QStringLiteral("5000")});
}

TEST_P(PeriodStatsTest, SeveralColumnsAddUpPerOperatorInDecimal)
{
    exec(QStringLiteral("INSERT INTO zsxx (zs_id,zs_jfyj,zs_yfyj,zs_djje,zs_czy,zs_djrq) VALUES "
                        "('H1','300','100','800','1001','2024-05-02 10:00:00')"));
    exec(QStringLiteral("INSERT INTO zsxx (zs_id,zs_jfyj,zs_yfyj,zs_djje,zs_czy,zs_djrq) VALUES "
                        "('H2','200.1','0.2','','1001','2024-05-03 10:00:00')"));
    PeriodStats s;
    s.table = QStringLiteral("zsxx");
    s.dateColumn = QStringLiteral("zs_djrq");
    s.operatorColumn = QStringLiteral("zs_czy");
    // 佣金合计 lists two columns and adds both for each row: 300 + 100 + 200.1 + 0.2 = 600.3. For 定金,
    // H2's empty amount leaves H1's 800.
    s.sums = {{QStringLiteral("甲方佣金"), 68, {QStringLiteral("zs_jfyj")}},
              {QStringLiteral("乙方佣金"), 68, {QStringLiteral("zs_yfyj")}},
              {QStringLiteral("佣金合计"), 68, {QStringLiteral("zs_jfyj"), QStringLiteral("zs_yfyj")}},
              {QStringLiteral("定金"), 68, {QStringLiteral("zs_djje")}}};
    const PeriodStatsResult r = RunPeriodStats(s, QDate(2024, 5, 1), QDate(2024, 5, 31));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1);
    // The one operator's row and the totals must be the same four texts, each compared exactly, so
    // 300 + 200.1 must read 500.1 with no trailing digits.
    const QStringList want{QStringLiteral("500.1"), QStringLiteral("100.2"), QStringLiteral("600.3"),
                           QStringLiteral("800")};
    EXPECT_EQ(r.rows[0].sums, want);
    EXPECT_EQ(r.totals, want);
}

TEST_P(PeriodStatsTest, TheWindowShowsOperatorsAndTheFrozenTotalsRow)
{
    RecordingMessages messages;
    PeriodStatsWindow window(feeStats(), QStringLiteral("看房费统计"), QStringLiteral(" 看房费统计"));
    // Today to tomorrow, nothing recorded: only the totals row, with 0.
    EXPECT_EQ(window.EndBox()->date(), QDate::currentDate().addDays(1));
    // With nothing recorded the grid holds two rows and row 1 is the totals row. Column 1 carries
    // the 合计： label in kTotalsColour and column 2 the bold sum, and one bottom row stays frozen.
    RecordGridModel* grid = window.Grid()->Model();
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("合计："));
    EXPECT_EQ(grid->CellText(1, 2), QStringLiteral("0"));
    EXPECT_EQ(grid->CellColour(1, 1), PeriodStatsWindow::kTotalsColour);
    EXPECT_TRUE(grid->CellBold(1, 2));
    EXPECT_EQ(grid->FrozenBottomRows(), 1);

    // These rows are added after the window's first run; the grid shows them only once Run is
    // called with the new dates. The same model then holds two operator rows plus totals 50 + 25 =
    // 75.
    viewing(QStringLiteral("K1"), QStringLiteral("50"), QStringLiteral("2024-05-01 09:00:00"), QStringLiteral("1001"));
    viewing(QStringLiteral("K2"), QStringLiteral("25"), QStringLiteral("2024-05-01 10:00:00"), QStringLiteral("1002"));
    window.StartBox()->setDate(QDate(2024, 5, 1));
    window.EndBox()->setDate(QDate(2024, 5, 31));
    window.Run();
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("1001"));
    EXPECT_EQ(grid->CellText(1, 2), QStringLiteral("50"));
    EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("1002"));
    EXPECT_EQ(grid->CellText(3, 1), QStringLiteral("合计："));
    EXPECT_EQ(grid->CellText(3, 2), QStringLiteral("75"));
    // Neither run raised a message.
    EXPECT_TRUE(messages.Entries().isEmpty());
}

// Instantiates every TEST_P above for both database kinds.
QM58_BOTH_KINDS(PeriodStatsTest);
