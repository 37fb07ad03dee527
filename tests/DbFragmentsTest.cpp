// The dialect fragments run on each engine with the meaning they have there.
#include "DbTestFixture.h"

// Derived from DbTest and instantiated for both kinds below, so every fragment runs on each
// engine.
class DbFragments : public DbTest {};

TEST_P(DbFragments, NumericCastAndSumOfTextAmounts)
{
    const SqlDialect& d = Dialect();
    exec(QStringLiteral("INSERT INTO kfxx (kf_id, kf_kff) VALUES ('K1', '50')"));
    exec(QStringLiteral("INSERT INTO kfxx (kf_id, kf_kff) VALUES ('K2', '12')"));
    // In ten-thousandths.
    EXPECT_EQ(scalar(QStringLiteral("select ") + d.SumOf(QStringLiteral("kf_kff")) + QStringLiteral(" from kfxx")),
              QStringLiteral("620000"));
    // NumberCompareHead leaves a parenthesis open for the caller to close, as ") > 20" does here.
    // Only the amount 50 passes.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kfxx where ") + d.NumberCompareHead(QStringLiteral("kf_kff"))
                     + QStringLiteral(") > 20 ")),
              QStringLiteral("1"));
    // An empty amount reads 0.
    exec(QStringLiteral("INSERT INTO kfxx (kf_id, kf_kff) VALUES ('K3', '')"));
    EXPECT_EQ(scalar(QStringLiteral("select ") + d.NumericCast(QStringLiteral("kf_kff"))
                     + QStringLiteral(" from kfxx where kf_id='K3'")),
              QStringLiteral("0"));
    // The leading number of the text, 0 when there is none; the number ends at a blank or an "e".
    const auto read = [&](const char* text) {
        // The text goes in as a quoted SQL literal; the K1 row only supplies the single row to
        // select from.
        return scalar(QStringLiteral("select ") + d.NumericCast(SqlQuoted(QString::fromUtf8(text))) + QStringLiteral(" from kfxx where kf_id='K1'"))
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(read("12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(read("abc"), 0);
    // A leading blank is passed over, and the number ends at the next blank, so " 1 2" reads 1.
    EXPECT_DOUBLE_EQ(read(" 1 2"), 1);
    // The exponent is not read: "-3.25e2x" reads -3.25, not -325.
    EXPECT_DOUBLE_EQ(read("-3.25e2x"), -3.25);
}

TEST_P(DbFragments, TextConcatenation)
{
    exec(QStringLiteral("INSERT INTO khxx (kh_id, kh_lc, kh_zlc) VALUES ('KH1', '3', '5')"));
    const QString op = Dialect().ConcatOp();
    // The dialect's operator joins "3", "-" and "5" into "3-5".
    EXPECT_EQ(scalar(QStringLiteral("select (kh_lc") + op + QStringLiteral("'-'") + op
                     + QStringLiteral("kh_zlc) from khxx")),
              QStringLiteral("3-5"));
}

TEST_P(DbFragments, DateLiteralComparesStrictlyAfterMidnight)
{
    const QDate day(2024, 5, 6);
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from log where 1=0"), conn()));
    // The three rows fall at midnight, one second after it, and the day's last second.
    const QTime times[] = {QTime(0, 0, 0), QTime(0, 0, 1), QTime(23, 59, 59)};
    for (const QTime& t : times) {
        ASSERT_TRUE(rs.AddNew());
        rs.SetField(QStringLiteral("czy_id"), QStringLiteral("1001"));
        rs.SetField(QStringLiteral("log_data"), QDateTime(day, t));
        ASSERT_TRUE(rs.Update()) << rs.LastError().toStdString();
    }
    rs.Close();
    // Both bounds are midnights and both comparisons are strict, so the midnight row is left out
    // and the count is 2.
    const QString start = DateLiteral(QDateTime(day, QTime(0, 0)));
    const QString end = DateLiteral(QDateTime(day.addDays(1), QTime(0, 0)));
    EXPECT_EQ(scalar(QStringLiteral("Select count(*) from log where log_data > ") + start
                     + QStringLiteral(" and log_data < ") + end + QStringLiteral(" ")),
              QStringLiteral("2"));
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * from log where log_data > ") + start
                            + QStringLiteral(" order by log_data"),
                        conn()));
    // The earliest row after start is the one at 00:00:01, and GetText shows it in this layout.
    EXPECT_EQ(rs.GetText(QStringLiteral("log_data")), QStringLiteral("2024-05-06 00:00:01"));
}

TEST_P(DbFragments, CurrentDateTimeAndCurrentDate)
{
    const SqlDialect& d = Dialect();
    exec(QStringLiteral("INSERT INTO czy (czy_id, czy_name) VALUES ('1001', 'a')"));
    // Two seconds of slack below and two above allow for the stored time being rounded to whole
    // seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_TRUE(ExecuteSql(QStringLiteral("update czy set czy_data = ") + d.NowBare()
                           + QStringLiteral(" WHERE czy_id = '1001'")));
    const QString stamp = scalar(QStringLiteral("select czy_data from czy"));
    const QDateTime stored = QDateTime::fromString(stamp, QString::fromLatin1(kDateTimeFormat));
    ASSERT_TRUE(stored.isValid()) << stamp.toStdString();
    EXPECT_GE(stored, before.addSecs(-1));
    EXPECT_LE(stored, QDateTime::currentDateTime().addSecs(2));

    // The insert leaves ck_data unset, yet the row must match CurrentDate, so the table fills in
    // today's date.
    exec(QStringLiteral("INSERT INTO ckkhtj (ck_czy, ck_cs) VALUES ('1001', 1)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ckkhtj  where ck_czy='1001' and ck_data=")
                     + d.CurrentDate()),
              QStringLiteral("1"));
    // A bound five seconds ahead must include the stamp written just above.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from czy where czy_data <= ")
                     + DateLiteral(QDateTime::currentDateTime().addSecs(5)) + QStringLiteral(" ")),
              QStringLiteral("1"));
}

TEST_P(DbFragments, ExecuteSqlReportsFailureWithTheEnginesText)
{
    // A failure keeps the engine's own error text, and a success clears it, even when no row
    // changes.
    EXPECT_FALSE(ExecuteSql(QStringLiteral("UPDATE no_such_table SET x = 1")));
    EXPECT_FALSE(conn().LastError().isEmpty());
    EXPECT_TRUE(ExecuteSql(QStringLiteral("UPDATE czy SET czy_name = 'x' WHERE czy_id = 'none'")));
    EXPECT_TRUE(conn().LastError().isEmpty());
}

QM58_BOTH_KINDS(DbFragments);
