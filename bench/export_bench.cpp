// Export of the listing list (65,535 rows x 49 columns, the most a sheet holds) to a
// spreadsheet file, against the sqlite3 shell writing the same query as CSV:
//   ExportList     our export: query, GBK texts, BIFF records, file replaced when complete;
//   Sqlite3Csv     `sqlite3 -csv <db> <query>` into a file (QProcess, start-up included);
//   SpeedRatio     both once per iteration; counter "ratio" = sqlite3's time / ours (>= 0.7 wanted).
// The database is built once into a cache folder (QM58_BENCH_DATA, default bench-data beside
// the build's bench folder) with prepared inserts, and reused.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include "core/ProgramFolder.h"
#include "db/AppDatabase.h"
#include "db/DatabaseCreator.h"
#include "grid/ExportCatalog.h"
#include "grid/ExportList.h"

namespace {

// Each export must write exactly this many rows or runExport ends the run, and the cells/s
// counters multiply it by the 49 export columns.
constexpr int kRows = 65535;

// Any failed step ends the whole process with status 2, not just the current benchmark.
[[noreturn]] void die(const QString& text)
{
    std::fprintf(stderr, "export_bench: %s\n", qPrintable(text));
    std::exit(2);
}

// A non-empty QM58_BENCH_DATA wins; otherwise the folder is bench-data one level above the
// executable's folder.
QString dataFolder()
{
    const QByteArray env = qgetenv("QM58_BENCH_DATA");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
}

QString datasetPath()
{
    // The row count is part of the file name, so changing kRows builds a new dataset instead of
    // reusing one of another size.
    return dataFolder() + QStringLiteral("/export-%1.mdb").arg(kRows);
}

const ExportDefinition& listingExport()
{
    const ExportDefinition* d = FindExport(QStringLiteral("房源列表"));
    if (!d)
        die(QStringLiteral("no listing export"));
    return *d;
}

// The 49 columns of the listing export, in its order.
QStringList exportColumns()
{
    const QString q = listingExport().mdbQuery;
    // Skips the first seven characters (the length of "SELECT ") and stops at " FROM ", so for
    // "Select a, b FROM t" the list is "a, b". The names are later used as insert columns into
    // fyxx, so they must be plain column names.
    const QString list = q.mid(7, q.indexOf(QStringLiteral(" FROM ")) - 7);
    QStringList cols;
    for (const QString& c : list.split(QLatin1Char(',')))
        cols << c.trimmed();
    return cols;
}

// A realistic text for column `c` of row `i`: numbers, dates, short Chinese words, a note.
QString cellText(const QString& c, int i)
{
    static const char* states[] = {"待租", "待售", "待租待售", "已租", "已售", "预留"};
    static const char* kinds[] = {"出租", "出售", "租售"};
    static const char* words[] = {"南北通透", "精装修", "近地铁", "学区房", "满五唯一", "拎包入住"};
    // For i = 5 this gives "FY20150101090005"; the number already has 14 digits, so the padding
    // adds nothing.
    if (c == QLatin1String("fy_id"))
        return QStringLiteral("FY%1").arg(20150101090000LL + i, 14, 10, QLatin1Char('0'));
    // Row 1234 gives "LP00000234", because the rows share 1000 building ids.
    if (c == QLatin1String("lp_id"))
        return QStringLiteral("LP%1").arg(i % 1000, 8, 10, QLatin1Char('0'));
    if (c == QLatin1String("fd_id"))
        return QStringLiteral("FD%1").arg(i, 10, 10, QLatin1Char('0'));
    if (c == QLatin1String("fy_name"))
        return QStringLiteral("阳光花园%1期%2栋%3室").arg(i % 1000).arg(i % 30).arg(i % 2000);
    if (c == QLatin1String("fy_zt"))
        return QString::fromUtf8(states[i % 6]);
    if (c == QLatin1String("fy_lx"))
        return QString::fromUtf8(kinds[i % 3]);
    if (c == QLatin1String("fy_bzxx"))
        return QStringLiteral("业主诚心出售，看房方便，随时可以入住。");
    // Any column ending in rq or sj gets a time i × 37 seconds after 2015-01-01 09:00, in the
    // program's own date-time format.
    if (c.endsWith(QLatin1String("rq")) || c.endsWith(QLatin1String("sj")))
        return QDateTime(QDate(2015, 1, 1), QTime(9, 0)).addSecs(qint64(i) * 37).toString(QString::fromLatin1(kDateTimeFormat));
    if (c.endsWith(QLatin1String("czy")))
        return QString::number(1001 + i % 12);
    // Every fourth row (i % 4 == 0) leaves the cell empty, so the export also meets empty texts.
    if (c == QLatin1String("fy_xgczy") || c == QLatin1String("fy_zknr"))
        return (i % 4 == 0) ? QString() : QString::fromUtf8(words[i % 6]);
    // Areas, prices, floors and lookup texts alternate between numbers and short words.
    const uint h = qHash(c) ^ uint(i);
    return (h % 3 == 0) ? QString::fromUtf8(words[h % 6]) : QString::number(50 + h % 9000);
}

void buildDataset(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file is built under a "building-" name and removed first, so a leftover from an
    // interrupted build is thrown away. Only the final rename makes datasetPath exist, so a file
    // found there is always complete.
    const QString building = QFileInfo(path).absolutePath() + QStringLiteral("/building-") + QFileInfo(path).fileName();
    QFile::remove(building);
    QString error;
    if (!CreateDatabase(building, SchemaPart::Main, ServerCredentials{}, &error))
        die(error);
    if (!ConnectSharedDb(building, QString()))
        die(SharedDb().connection.LastError());
    const QStringList cols = exportColumns();
    QSqlDatabase db = SharedDb().connection.Database();
    // All 65,535 inserts run in one transaction through one prepared statement, with the values
    // bound in the order of cols.
    db.transaction();
    {
        QSqlQuery q(db);
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        if (!q.prepare(QStringLiteral("INSERT INTO fyxx (") + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                       + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
            die(q.lastError().text());
        for (int i = 0; i < kRows; ++i) {
            for (const QString& c : cols)
                q.addBindValue(cellText(c, i));
            if (!q.exec())
                die(q.lastError().text());
        }
    }
    db.commit();
    // The connection is closed before the rename; Setup reconnects to the renamed file.
    SharedDb().connection.Close();
    if (!QFile::rename(building, path))
        die(QStringLiteral("cannot rename ") + building);
}

// setup() keeps one static instance, so the dataset is checked or built, and the shared connection
// opened, only on the first benchmark to run.
struct Setup
{
    QTemporaryDir folder;
    QString db;

    Setup()
    {
        db = datasetPath();
        if (!QFile::exists(db))
            buildDataset(db);
        if (!ConnectSharedDb(db, QString()))
            die(SharedDb().connection.LastError());
        // The program folder points at the temporary folder, which lives as long as the static
        // Setup. sqlite3's CSV is written into the same folder.
        ProgramFolder::Set(folder.path());
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

double runExport()
{
    QElapsedTimer t;
    t.start();
    // The timer covers the whole ExportList call, including the query and the file writing.
    const ExportResult r = ExportList(listingExport());
    if (!r.Written() || r.rows != kRows)
        die(QStringLiteral("export failed: ") + r.message);
    return t.nsecsElapsed() / 1e9;
}

double runSqlite3()
{
    QProcess p;
    // The output file is set before the timer starts; the timed part includes starting the sqlite3
    // process, which is found by name.
    p.setStandardOutputFile(setup().folder.filePath(QStringLiteral("listing.csv")));
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), setup().db, listingExport().mdbQuery});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        die(QStringLiteral("sqlite3 failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
    return t.nsecsElapsed() / 1e9;
}

void ExportList65535x49(benchmark::State& state)
{
    setup();
    for (auto _ : state)
        state.SetIterationTime(runExport());
    // An iteration-invariant rate is multiplied by the iteration count and divided by the total
    // time, which gives cells per second.
    state.counters["cells/s"] = benchmark::Counter(double(kRows) * 49, benchmark::Counter::kIsIterationInvariantRate);
    // This is the size of the file left by the last timed export.
    state.counters["bytes"] = double(QFileInfo(ExportFilePath(listingExport().fileName)).size());
}
BENCHMARK(ExportList65535x49)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void Sqlite3Csv65535x49(benchmark::State& state)
{
    setup();
    for (auto _ : state)
        state.SetIterationTime(runSqlite3());
    state.counters["cells/s"] = benchmark::Counter(double(kRows) * 49, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Sqlite3Csv65535x49)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void SpeedRatio(benchmark::State& state)
{
    setup();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double a = runExport();
        const double b = runSqlite3();
        ours += a;
        theirs += b;
        state.SetIterationTime(a + b);
    }
    // Both times are summed over the five iterations. For example, 2.0 s for sqlite3 against 2.5 s
    // for ours gives 0.8; the ratio is 0 if our time is zero.
    state.counters["ratio"] = ours > 0 ? theirs / ours : 0;
}
BENCHMARK(SpeedRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connection opened by Setup stays open through every benchmark, so it is closed only
    // here.
    CloseSharedDb();
    return 0;
}
