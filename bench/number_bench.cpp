// The listing's numbers kept beside their texts, on a large agency (1,000,000 listings by
// default; QM58_NUMBER_ROWS sets another size), on both kinds:
//   (made once)  the database is written as an earlier version wrote it, without the number
//                columns, and then brought up to date by the start-up step: its time is printed
//                ("upgrade ... s"), which is how long the progress window shows at that start;
//   RangeSearch  the listing list's range search (租赁价格 大于 5000, 挂牌总价 小于 100): fill and
//                first screen (firstScreenMs), then until the count beside it has arrived (the
//                benchmark's time);
//   RangeCount   the engine alone: COUNT(*) of the same condition (RangeSearch's count goal:
//                <= 1.2x);
//   Match        matching one customer: the statement built, filled, its first screen read,
//                until the count has arrived;
//   MatchEngine  the engine alone on the same statement: its COUNT(*) and its first page
//                (Match's goal: <= 1.2x).
// The databases are kept under QM58_BENCH_DATA (default bench-data beside the bench folder)
// as numbers-<rows>.mdb / .fdb and reused.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

#include "BenchParts.h"
#include "db/AppDatabase.h"
#include "db/DatabaseCreator.h"
#include "db/NumberColumns.h"
#include "grid/RecordGridModel.h"
#include "records/listings/ListingList.h"
#include "records/matching/Matching.h"

namespace {

// Rows that count as one screen: readScreen reads at most this many rows of the model, and
// engine() limits its page query to the same number, so both sides fetch the same amount.
constexpr int kScreenRows = 25;

// QM58_NUMBER_ROWS is used only when it parses as a positive integer; unset, non-numeric, zero or
// negative values give 1,000,000. Each call reads the environment again.
int rows()
{
    bool ok = false;
    const int n = qEnvironmentVariable("QM58_NUMBER_ROWS").toInt(&ok);
    return ok && n > 0 ? n : 1000000;
}

// The row count is part of the file name, so each size and kind has its own database: 200000 rows
// on SQLite gives numbers-200000.mdb. The default folder is relative to the executable's
// directory.
QString datasetPath(DbKind kind)
{
    QString folder = qEnvironmentVariable("QM58_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    return folder + QStringLiteral("/numbers-%1.%2").arg(rows()).arg(kind == DbKind::Mdb ? "mdb" : "fdb");
}

const char* kindName(DbKind kind)
{
    return kind == DbKind::Mdb ? "SQLite" : "Firebird";
}

// Prints to stderr and ends the process with exit code 2.
[[noreturn]] void die(const QString& text)
{
    std::fprintf(stderr, "number_bench: %s\n", qPrintable(text));
    std::exit(2);
}

// Runs one statement on the shared connection and stops the program on failure, printing the
// engine's error followed by the statement.
void run(const QString& sql)
{
    QSqlQuery q(SharedDb().connection.Database());
    if (!q.exec(sql))
        die(q.lastError().text() + QStringLiteral("\n") + sql);
}

// The database as an earlier version left it: no number columns, triggers, indexes or reading.
void takeNumbersAway(DbKind kind)
{
    // Firebird has one trigger per table, SQLite one for inserts and one for updates; SQLite's
    // statement needs the word COLUMN. Each index is dropped before its column, because SQLite
    // will not drop an indexed column. The index name is the table plus the column name without
    // its first three characters.
    const bool fdb = kind == DbKind::Fdb;
    for (const NumberTable& t : NumberTables()) {
        run(fdb ? QStringLiteral("DROP TRIGGER %1_numbers").arg(t.table)
                : QStringLiteral("DROP TRIGGER %1_numbers_insert").arg(t.table));
        if (!fdb)
            run(QStringLiteral("DROP TRIGGER %1_numbers_update").arg(t.table));
        for (const NumberColumn& c : t.columns) {
            if (t.indexed)
                run(QStringLiteral("DROP INDEX %1_%2").arg(t.table, c.number.mid(3)));
            run(QStringLiteral("ALTER TABLE %1 DROP %2%3").arg(t.table, fdb ? QString() : QStringLiteral("COLUMN "), c.number));
        }
    }
    if (fdb) {
        run(QStringLiteral("DROP FUNCTION qm58_val"));
        run(QStringLiteral("DROP FUNCTION qm58_units"));
    }
}

// Listings over 1,000 buildings, as typed: most figures plain numbers, some with their unit,
// some empty; 10,000 customers.
void fill(int n)
{
    // All inserts run in one transaction, committed at the end; the result of transaction() is not
    // checked.
    QSqlDatabase db = SharedDb().connection.Database();
    static const char* types[] = {"出租", "出售", "租售"};
    static const char* states[] = {"待租", "待售", "待租待售", "已租", "已售", "预留"};
    static const char* layouts[] = {"一室一厅", "两室一厅", "三室两厅", "四室两厅"};
    db.transaction();
    QSqlQuery b(db);
    b.prepare(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name, lp_address) VALUES (?,?,?)"));
    // Buildings LP000000 to LP000999, zero-padded to six digits; each listing refers to building i
    // % 1000.
    for (int i = 0; i < 1000; ++i) {
        b.addBindValue(QStringLiteral("LP%1").arg(i, 6, 10, QLatin1Char('0')));
        b.addBindValue(QStringLiteral("阳光花园%1期").arg(i));
        b.addBindValue(QStringLiteral("幸福路%1号").arg(i));
        if (!b.exec())
            die(b.lastError().text());
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO fyxx (fy_id, lp_id, fy_name, fy_zt, fy_lx, fy_hxjg, fy_lc, fy_zc, fy_fjmj, "
                             "fy_zljg, fy_gpdj, fy_gpzj, fy_zhdj) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // Values cycle with i. For i = 10: fy_zljg is 1500 + 10·100 = 2500, and because 10 % 5 == 0 it
    // is bound as "2500元"; fy_gpzj is "70.0000". For i = 55, 55 % 11 == 0 leaves fy_zljg empty.
    // For i = 14, fy_lc becomes "15层".
    for (int i = 0; i < n; ++i) {
        q.addBindValue(QStringLiteral("FY%1").arg(i, 10, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("LP%1").arg(i % 1000, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("阳光花园%1期%2室").arg(i % 1000).arg(i % 2000));
        q.addBindValue(QString::fromUtf8(states[i % 6]));
        q.addBindValue(QString::fromUtf8(types[(i / 6) % 3]));
        q.addBindValue(QString::fromUtf8(layouts[i % 4]));
        q.addBindValue(QString::number(i % 30 + 1) + (i % 7 == 0 ? QStringLiteral("层") : QString()));
        q.addBindValue(QStringLiteral("30"));
        q.addBindValue(QStringLiteral("%1.5").arg(50 + i % 150));
        q.addBindValue(i % 11 == 0 ? QString() : QString::number(1500 + (i % 50) * 100) + (i % 5 == 0 ? QStringLiteral("元") : QString()));
        q.addBindValue(QString::number(8000 + i % 9000));
        q.addBindValue(QStringLiteral("%1.0000").arg(60 + i % 400));
        q.addBindValue(QStringLiteral("精装"));
        if (!q.exec())
            die(q.lastError().text());
    }
    QSqlQuery c(db);
    c.prepare(QStringLiteral("INSERT INTO khxx (kh_id, kh_name, kh_md, kh_hxyq, kh_lc, kh_zlc, kh_mj, kh_zmj, kh_dj, "
                             "kh_zdj, kh_zj, kh_zzj) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The eight values of the inner loop are bound in order to kh_lc through kh_zzj. "abc" and the
    // 万 suffix give texts that are not plain numbers. For i = 3: 求租, kh_hxyq 四室两厅, kh_zzj "103万".
    for (int i = 0; i < 10000; ++i) {
        c.addBindValue(QStringLiteral("KH%1").arg(i, 8, 10, QLatin1Char('0')));
        c.addBindValue(QStringLiteral("客户%1").arg(i));
        c.addBindValue(i % 2 ? QStringLiteral("求租") : QStringLiteral("求购"));
        c.addBindValue(i % 3 ? QString() : QString::fromUtf8(layouts[i % 4]));
        for (const QString& v : {QString::number(i % 5), QString::number(10 + i % 20), QString::number(40 + i % 50),
                                 QStringLiteral("0"), QString::number(1000 + i % 5000), QStringLiteral("abc"),
                                 QStringLiteral("0"), QString::number(100 + i % 300) + QStringLiteral("万")})
            c.addBindValue(v);
        if (!c.exec())
            die(c.lastError().text());
    }
    db.commit();
}

// gfix switches the Firebird file between sync and async writes; its exit status is ignored, so
// the build continues if the tool is missing.
void setForcedWrites(const QString& path, bool on)
{
    QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), on ? QStringLiteral("sync") : QStringLiteral("async"),
                                               path, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
}

// Builds the dataset only when the file does not exist yet; an existing file is reused unchecked
// here, and useDataset checks that its numbers are ready. Writes are async while filling and sync
// again before the file is moved into place.
void makeDataset(DbKind kind)
{
    const QString path = datasetPath(kind);
    if (QFile::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The database is built under a building- name, and a file left over from an interrupted build
    // is removed first.
    const QString building = QFileInfo(path).absolutePath() + QStringLiteral("/building-") + QFileInfo(path).fileName();
    QFile::remove(building);
    QString error;
    if (!CreateDatabase(building, SchemaPart::Main, ServerCredentials{}, &error))
        die(error);
    if (kind == DbKind::Fdb)
        setForcedWrites(building, false);
    if (!ConnectSharedDb(building, QString()))
        die(SharedDb().connection.LastError());
    takeNumbersAway(kind);
    SharedDb().connection.Close();
    if (!ConnectSharedDb(building, QString()))
        die(SharedDb().connection.LastError());
    QElapsedTimer t;
    t.start();
    fill(rows());
    std::fprintf(stderr, "number_bench: %s: %d listings written as before in %.1f s\n", kindName(kind), rows(),
                 t.elapsed() / 1000.0);
    t.restart();
    // Counts each call of the progress callback, and the message reports the total.
    qint64 steps = 0;
    if (!UpgradeNumberColumns(SharedDb().connection, [&steps](qint64, qint64) { ++steps; }, &error))
        die(error);
    std::fprintf(stderr, "number_bench: %s: upgrade of %d listings and 10000 customers in %.1f s (%lld progress steps)\n",
                 kindName(kind), rows(), t.elapsed() / 1000.0, steps);
    SharedDb().connection.Close();
    if (kind == DbKind::Fdb)
        setForcedWrites(building, true);
    // Only this rename gives the file its final name. An interrupted build therefore leaves no
    // file at the dataset path and is built again on the next run.
    if (!QFile::rename(building, path))
        die(QStringLiteral("cannot rename ") + building);
}

// The open connection is kept when it is already on this dataset, so benchmarks of one kind that
// run back to back do not reconnect; a change of kind closes and reopens it.
void useDataset(DbKind kind)
{
    const QString path = datasetPath(kind);
    AppDatabase& db = SharedDb();
    if (db.connection.IsOpen() && db.databasePath == path)
        return;
    db.connection.Close();
    if (!ConnectSharedDb(path, QString()))
        die(db.connection.LastError());
    if (!NumberColumnsReady(db.connection))
        die(QStringLiteral("the numbers are not ready"));
}

// Adds up the text lengths of the first rows (at most kScreenRows), skipping column 0. The sum
// goes to DoNotOptimize so that the reads are not optimised away. Fewer rows are read when fewer
// are found.
qint64 readScreen(const RecordGridModel& model)
{
    qint64 chars = 0;
    const int last = std::min(model.rowCount(), kScreenRows);
    for (int r = 0; r < last; ++r)
        for (int c = 1; c < model.columnCount(); ++c)
            chars += model.data(model.index(r, c)).toString().size();
    return chars;
}

// Only the condition is returned. It is appended both to ListingListQuery and to the COUNT(*)
// query, so RangeSearch and RangeCount filter with the same text.
QString rangeCondition()
{
    const int rent = 4, total = 6, less = 1, greater = 2;
    return BuildListingRangeSearch({{{rent, greater, QStringLiteral("5000")}, {total, less, QStringLiteral("100")}}}).condition;
}

// A buyer of a two-room flat on floors 3 to 20, 60 to 150 ㎡, 9,000 to 15,000 元/㎡, up to
// 300 万元.
CustomerCriteria buyer()
{
    return {QStringLiteral("求购"), QStringLiteral("两室一厅"), {QStringLiteral("3"), QStringLiteral("20")},
            {QStringLiteral("60"), QStringLiteral("150")}, {QStringLiteral("9000"), QStringLiteral("15000")},
            {QStringLiteral("0"), QStringLiteral("300")}};
}

// The program: fill, first screen, count.
void fillAndCount(benchmark::State& state, DbKind kind, const QStringList& columns, const QString& query,
                  const QString& order)
{
    // Reconnects only when the kind changes; the model lives for the whole benchmark and is
    // refilled each iteration.
    useDataset(kind);
    RecordGridModel model;
    model.SetMode(RecordGridModel::Mode::OnDemand);
    model.SetColumns(columns);
    qint64 firstScreen = 0;
    int runs = 0;
    qint64 found = 0;
    auto once = [&] {
        QElapsedTimer t;
        t.start();
        model.Fill(query, order);
        benchmark::DoNotOptimize(readScreen(model));
        // firstScreen covers fill plus the screen read, while the benchmark's own time also
        // includes waiting for the count. For example, first screens of 40, 50 and 60 ms give
        // firstScreenMs 50.
        firstScreen += t.nsecsElapsed();
        ++runs;
        // found becomes -1 when WaitForCount reports failure.
        found = BenchParts::WaitForCount(model) ? model.RecordCount() : -1;
    };
    // The warm-up run's time and count are reset, so firstScreenMs averages only the timed
    // iterations.
    once();   // warm-up, as for the engine
    firstScreen = 0;
    runs = 0;
    for (auto _ : state)
        once();
    state.counters["found"] = double(found);
    state.counters["firstScreenMs"] = runs ? double(firstScreen) / runs / 1e6 : 0;
}

// The engine alone: its COUNT(*) of `countSql`, and when `pageSql` is given its first page.
void engine(benchmark::State& state, DbKind kind, const QString& countSql, const QString& pageSql)
{
    useDataset(kind);
    const QSqlDatabase db = SharedDb().connection.Database();
    qint64 found = 0;
    auto once = [&] {
        QSqlQuery c(db);
        c.setForwardOnly(true);
        // On failure SkipWithError marks the benchmark and the lambda returns; the page query is
        // then not run.
        if (!c.exec(countSql) || !c.next()) {
            state.SkipWithError(qPrintable(c.lastError().text()));
            return;
        }
        found = c.value(0).toLongLong();
        // finish() releases the count query's result before the page query runs on the same
        // connection.
        c.finish();
        if (pageSql.isEmpty())
            return;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The row limit goes after the whole page query, including its ORDER BY: Firebird takes
        // ROWS 1 TO 25, SQLite LIMIT 25.
        if (!q.exec(pageSql + (kind == DbKind::Fdb ? QStringLiteral(" ROWS 1 TO %1") : QStringLiteral(" LIMIT %1")).arg(kScreenRows))) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            return;
        }
        qint64 chars = 0;
        // Each value is read as text, matching the work readScreen does on the model.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                chars += q.value(i).toString().size();
        benchmark::DoNotOptimize(chars);
    };
    once();
    for (auto _ : state)
        once();
    state.counters["found"] = double(found);
}

QStringList headers(const QList<ListColumn>& columns)
{
    QStringList out;
    for (const ListColumn& c : columns)
        out << c.header;
    return out;
}

void BM_RangeSearch(benchmark::State& state, DbKind kind)
{
    // Ordered by the listing key descending, the order the listing list uses.
    fillAndCount(state, kind, headers(ListingListColumns()), ListingListQuery() + rangeCondition(),
                 RecordGridModel::OrderByKeyDesc(kListingListKey));
}

void BM_RangeCount(benchmark::State& state, DbKind kind)
{
    // No page query is passed, so only the count is timed.
    engine(state, kind, QStringLiteral("SELECT COUNT(*) FROM fyxx a ") + rangeCondition(), {});
}

void BM_Match(benchmark::State& state, DbKind kind)
{
    fillAndCount(state, kind, headers(ListingMatchResultColumns()), ListingsForCustomerQuery(buyer()), kListingMatchOrder);
}

void BM_MatchEngine(benchmark::State& state, DbKind kind)
{
    const QString query = ListingsForCustomerQuery(buyer());
    // The match query becomes a subquery for the count, and the page uses the same query with
    // kListingMatchOrder, the order Match gives to Fill.
    engine(state, kind, QStringLiteral("SELECT COUNT(*) FROM (") + query + QStringLiteral(") cnt"), query + kListingMatchOrder);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // QM58_NUMBER_KIND set to mdb or fdb limits the run to that kind; any other value runs both.
    QList<DbKind> kinds{DbKind::Mdb, DbKind::Fdb};
    const QString only = qEnvironmentVariable("QM58_NUMBER_KIND");
    if (only == QLatin1String("mdb"))
        kinds = {DbKind::Mdb};
    else if (only == QLatin1String("fdb"))
        kinds = {DbKind::Fdb};
    for (DbKind kind : kinds) {
        // Every dataset is made before any benchmark runs, because RegisterBenchmark only
        // registers and the runs start in RunSpecifiedBenchmarks.
        makeDataset(kind);
        const std::string tag = std::string("/") + kindName(kind);
        // The engine first, then the program, so that each sees caches as warm as the other.
        using Bench = void (*)(benchmark::State&, DbKind);
        const std::pair<const char*, Bench> benches[] = {
            {"RangeCount", BM_RangeCount}, {"RangeSearch", BM_RangeSearch}, {"MatchEngine", BM_MatchEngine}, {"Match", BM_Match}};
        for (const auto& [name, fn] : benches)
            benchmark::RegisterBenchmark((name + tag).c_str(), fn, kind)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared connection stays open after the last benchmark and is closed here.
    CloseSharedDb();
    return 0;
}
