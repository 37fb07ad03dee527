// Matching one customer against the 100,000 listings of the grid benchmark's databases, on both
// kinds, exactly and with the near misses ranked (the default tolerance):
//   Match / Ranked        the program: the match statement built, the result list filled and
//                         its first screen read through the grid's model, until the count
//                         (taken beside the first rows) has arrived;
//   Engine / RankedEngine the engine alone on the same statement: its COUNT(*) and its first
//                         page in the same order.
// The databases are those grid_bench builds (grid-100000.mdb / .fdb under QM58_BENCH_DATA,
// default bench-data beside the build's bench folder); run
//   QM58_BENCH_SIZES=100000 bench/grid_bench --benchmark_filter=Engine.*listing
// once to make them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

#include "BenchParts.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "grid/RecordGridModel.h"
#include "records/matching/Matching.h"

namespace {

constexpr int kRows = 100000;
constexpr int kScreenRows = 25;

QString datasetPath(DbKind kind)
{
    QString folder = QString::fromLocal8Bit(qgetenv("QM58_BENCH_DATA"));
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    return folder + QStringLiteral("/grid-%1.%2").arg(kRows).arg(kind == DbKind::Mdb ? "mdb" : "fdb");
}

const char* kindName(DbKind kind)
{
    return kind == DbKind::Mdb ? "SQLite" : "Firebird";
}

void useDataset(DbKind kind)
{
    const QString path = datasetPath(kind);
    AppDatabase& db = SharedDb();
    if (db.connection.IsOpen() && db.databasePath == path)
        return;
    db.connection.Close();
    if (!ConnectSharedDb(path, QString())) {
        std::fprintf(stderr, "match_bench: %s\n", qPrintable(db.connection.LastError()));
        std::exit(2);
    }
}

// A buyer of a two-room flat on floors 3 to 20, 60 to 150 ㎡, 9,000 to 15,000 元/㎡, up to
// 300 万元: about a tenth of the listings fit.
CustomerCriteria Buyer()
{
    return {QStringLiteral("求购"), QStringLiteral("两室一厅"), {QStringLiteral("3"), QStringLiteral("20")},
            {QStringLiteral("60"), QStringLiteral("150")}, {QStringLiteral("9000"), QStringLiteral("15000")},
            {QStringLiteral("0"), QStringLiteral("300")}};
}

QString statement(DbKind kind, bool ranked)
{
    return ranked ? RankedListingsForCustomerQuery(Buyer(), NearTolerance{}, kind) : ListingsForCustomerQuery(Buyer());
}

QString order(bool ranked)
{
    return ranked ? kRankedListingOrder : kListingMatchOrder;
}

qint64 readScreen(const RecordGridModel& model)
{
    qint64 chars = 0;
    const int last = std::min(model.rowCount(), kScreenRows);
    for (int r = 0; r < last; ++r)
        for (int c = 1; c < model.columnCount(); ++c)
            chars += model.data(model.index(r, c)).toString().size();
    return chars;
}

void BM_Match(benchmark::State& state, DbKind kind, bool ranked)
{
    useDataset(kind);
    RecordGridModel model;
    model.SetMode(RecordGridModel::Mode::OnDemand);
    QStringList headers;
    for (const ListColumn& c : WithMatchReasonColumn(ListingMatchResultColumns()))
        headers << c.header;
    model.SetColumns(headers);
    qint64 found = 0;
    qint64 firstScreen = 0;   // ns, summed over the timed runs
    int runs = 0;
    auto once = [&] {
        const QString query = statement(kind, ranked);
        QElapsedTimer t;
        t.start();
        model.Fill(query, order(ranked));
        benchmark::DoNotOptimize(readScreen(model));
        firstScreen += t.nsecsElapsed();
        ++runs;
        found = BenchParts::WaitForCount(model) ? model.RecordCount() : -1;
    };
    once();   // warm-up, as for the engine
    firstScreen = 0;
    runs = 0;
    for (auto _ : state)
        once();
    state.counters["found"] = double(found);
    state.counters["firstScreenMs"] = runs ? double(firstScreen) / runs / 1e6 : 0;
}

void BM_Engine(benchmark::State& state, DbKind kind, bool ranked)
{
    useDataset(kind);
    const QSqlDatabase db = SharedDb().connection.Database();
    const QString query = statement(kind, ranked);
    const QString page = kind == DbKind::Fdb ? QStringLiteral(" ROWS 1 TO %1").arg(kScreenRows)
                                             : QStringLiteral(" LIMIT %1").arg(kScreenRows);
    qint64 found = 0;
    auto once = [&] {
        QSqlQuery c(db);
        c.setForwardOnly(true);
        if (!c.exec(QStringLiteral("SELECT COUNT(*) FROM (") + query + QStringLiteral(") cnt")) || !c.next()) {
            state.SkipWithError(qPrintable(c.lastError().text()));
            return;
        }
        found = c.value(0).toLongLong();
        c.finish();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(query + order(ranked) + page)) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            return;
        }
        qint64 chars = 0;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                chars += ValueText(q.value(i)).size();
        benchmark::DoNotOptimize(chars);
    };
    once();
    for (auto _ : state)
        once();
    state.counters["found"] = double(found);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (DbKind kind : {DbKind::Mdb, DbKind::Fdb}) {
        if (!QFile::exists(datasetPath(kind))) {
            std::fprintf(stderr, "match_bench: %s is missing; make it with grid_bench (see the top of this file)\n",
                         qPrintable(datasetPath(kind)));
            return 2;
        }
        const std::string tag = std::string("/") + kindName(kind);
        // The engine first, then the program, so that each sees caches as warm as the other.
        for (const bool ranked : {false, true}) {
            const std::string name = ranked ? "Ranked" : "Match";
            benchmark::RegisterBenchmark(((ranked ? "RankedEngine" : "Engine") + tag).c_str(), BM_Engine, kind, ranked)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
            benchmark::RegisterBenchmark((name + tag).c_str(), BM_Match, kind, ranked)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseSharedDb();
    return 0;
}
