// Two workstations adding buildings at the same moment, each a process of its own with its own
// connection: nothing is lost, no number is given twice, every add has its log row.
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

#include <cstdio>

#include "DbTestFixture.h"

class ConcurrentAddsTest : public DbTest {
};

TEST_P(ConcurrentAddsTest, TwoWorkstationsAddingAThousandEachLoseNothing)
{
    if (kind() == DbKind::Fdb && !onServer())
        GTEST_SKIP() << "an embedded Firebird file is opened by one process only; workstations share it through the server";
    constexpr int kEach = 1000;
    const QStringList tags = {QStringLiteral("甲"), QStringLiteral("乙")};
    QProcess workstations[2];
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 2; ++i)
        workstations[i].start(QStringLiteral(QM58_TEST_ADDER),
                              {dbPath_, credentials().password, QString::number(kEach), tags[i]});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(tags[i].toStdString());
        ASSERT_TRUE(workstations[i].waitForFinished(280000)) << "still adding";
        EXPECT_EQ(workstations[i].exitCode(), 0) << workstations[i].readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(workstations[i].readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).toStdString(),
                  "added " + std::to_string(kEach) + " failed 0");
    }
    const double seconds = double(timer.elapsed()) / 1000.0;
    std::printf("2 x %d adds on %s: %.1f s\n", kEach, KindName(GetParam()).toUtf8().constData(), seconds);
    RecordProperty("seconds", QString::number(seconds, 'f', 1).toStdString());

    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 2 * kEach);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT lp_id) FROM lpxx")).toLongLong(), 2 * kEach);
    // Every building has its log row, and every log row its building.
    QSet<QString> expected;
    for (const QString& tag : tags)
        for (int i = 0; i < kEach; ++i)
            expected << QStringLiteral("%1楼%2").arg(tag).arg(i);
    const QString logHead = QStringLiteral("添加|1001 [添加新楼盘] ");
    QSet<QString> logged, stored;
    qint64 logRows = 0;
    {
        Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT log_name, log_info FROM log"), conn())) << rs.LastError().toStdString();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++logRows) {
            const QString row = rs.GetText(0) + QLatin1Char('|') + rs.GetText(1);
            if (row.startsWith(logHead))
                logged << row.mid(logHead.size());
        }
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT lp_name FROM lpxx"), conn())) << rs.LastError().toStdString();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            stored << rs.GetText(0);
    }
    EXPECT_EQ(logRows, 2 * kEach);
    EXPECT_TRUE(logged == expected) << (expected - logged).size() << " adds without their log row, "
                                    << (logged - expected).size() << " log rows of no add";
    EXPECT_TRUE(stored == expected) << (expected - stored).size() << " adds missing, "
                                    << (stored - expected).size() << " rows not added";
}

// Ten workstations adding buildings, listings (each with a new building and landlord) and
// customers in the same seconds: every add is saved under a number of its own with its log row,
// none of them waits out the bound or runs out of suffixes.
TEST_P(ConcurrentAddsTest, TenWorkstationsAddingEveryKindLoseNothing)
{
    if (!onServer())
        GTEST_SKIP() << "ten workstations share a database through the server; the desktop kind's file lets one "
                        "writer in at a time, and the embedded kind one process";
    constexpr int kWorkstations = 10;
    constexpr int kEach = 45;   // of each kind: more than a screen of every list
    QProcess workstations[kWorkstations];
    QStringList tags;
    for (int i = 0; i < kWorkstations; ++i) {
        tags << QStringLiteral("站%1").arg(i);
        workstations[i].start(QStringLiteral(QM58_TEST_ADDER),
                              {dbPath_, credentials().password, QString::number(kEach), tags[i], QStringLiteral("blc")});
    }
    qint64 slowest = 0;
    for (int i = 0; i < kWorkstations; ++i) {
        SCOPED_TRACE(tags[i].toStdString());
        ASSERT_TRUE(workstations[i].waitForFinished(280000)) << "still adding";
        EXPECT_EQ(workstations[i].exitCode(), 0) << workstations[i].readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(workstations[i].readAllStandardOutput()).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0).toStdString(), "added " + std::to_string(3 * kEach) + " failed 0");
        for (const QString& ms : lines.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1))
            slowest = qMax(slowest, ms.toLongLong());
    }
    std::printf("10 workstations x %d adds of each kind on %s: slowest add %lld ms\n", kEach,
                KindName(GetParam()).toUtf8().constData(), qlonglong(slowest));

    const qint64 all = kWorkstations * kEach;
    // A listing brings its own building and landlord.
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 2 * all);
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), all);
    EXPECT_EQ(countRows(QStringLiteral("fyxx")), all);
    EXPECT_EQ(countRows(QStringLiteral("khxx")), all);
    // Every listing names the building and landlord made for it, not another workstation's.
    EXPECT_EQ(countRows(QStringLiteral("fyxx"),
                        QStringLiteral("NOT EXISTS (SELECT 1 FROM lpxx b, fdxx d WHERE b.lp_id = fyxx.lp_id "
                                       "AND d.fd_id = fyxx.fd_id)")),
              0);
    QSet<QString> expected;
    for (const QString& tag : tags)
        for (int i = 0; i < kEach; ++i)
            expected << QStringLiteral("%1楼%2").arg(tag).arg(i) << QStringLiteral("%1房%2").arg(tag).arg(i)
                     << QStringLiteral("%1客%2").arg(tag).arg(i);
    QSet<QString> logged;
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT log_info FROM log"), conn())) << rs.LastError().toStdString();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        logged << rs.GetText(0).section(QStringLiteral("] "), 1);
    EXPECT_TRUE(logged.contains(expected)) << (expected - logged).size() << " adds without their log row";
}

QM58_KINDS_AND_SERVER(ConcurrentAddsTest);
