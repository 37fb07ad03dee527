// Importing 100,000 listings from a .csv file that names 2,000 buildings and 2,000 landlords,
// none of them stored yet, into a fresh database of each kind: reading the file, the check of
// every row through the new-listing window's store, and the writes, in one transaction.
//   ImportListings/0  the desktop kind (SQLite);  ImportListings/1  the server kind, embedded.
// Wanted: at most 60 s and at most 300 MB of memory growth (counter "rss_growth_mb", the peak
// resident size over the size before the file was read) on either kind.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "db/DatabaseCreator.h"
#include "grid/SheetReader.h"
#include "records/import/RecordImport.h"

namespace {

// QM58_IMPORT_ROWS runs a smaller file (the buildings and landlords shrink with it, 1 in 50).
const int kListings = qEnvironmentVariableIsSet("QM58_IMPORT_ROWS") ? qEnvironmentVariableIntValue("QM58_IMPORT_ROWS") : 100000;
const int kParties = std::max(1, kListings / 50);

[[noreturn]] void die(const QString& text)
{
    std::fprintf(stderr, "import_bench: %s\n", qPrintable(text));
    std::exit(2);
}

// Resident and peak resident size of this process, in kB.
qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return 0;
}

void writeCsv(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        die(f.errorString());
    f.write("房源名称,房源类型,所在楼盘,楼盘地址,所在地段,房东姓名,房东电话,所在楼层,总层,户型结构,房屋朝向,"
            "租赁面积,租赁价格,租赁底价,起租时间,入住时间,建筑面积,挂牌单价,挂牌总价,备注,门牌号码\n");
    static const char* kinds[] = {"出租", "出售", "租售"};
    for (int i = 0; i < kListings; ++i) {
        const int b = i % kParties;
        const int l = (i * 7) % kParties;
        const QString row = QStringLiteral("阳光花园%1栋%2室,%3,楼盘%4,人民路%4号,城东,房东%5,138%6,%7,30,三室两厅,南北,"
                                           "%8,%9,%10,12,2024-05-01,%8,20000,%11,业主诚心，看房方便,%2\n")
                                .arg(b)
                                .arg(i)
                                .arg(QString::fromUtf8(kinds[i % 3]))
                                .arg(b)
                                .arg(l)
                                .arg(l, 8, 10, QLatin1Char('0'))
                                .arg(1 + i % 30)
                                .arg(60 + i % 90)
                                .arg(2000 + i % 3000)
                                .arg(1500 + i % 400)
                                .arg(100 + i % 500);
        f.write(row.toUtf8());
    }
}

void ImportListings(benchmark::State& state)
{
    const DbKind kind = state.range(0) == 0 ? DbKind::Mdb : DbKind::Fdb;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("listings.csv"));
    writeCsv(csv);
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = dir.filePath(kind == DbKind::Mdb ? QStringLiteral("main.mdb") : QStringLiteral("main.fdb"));
        CloseSharedDb();
        QFile::remove(db);
        QString error;
        if (!CreateDatabase(db, SchemaPart::Main, ServerCredentials{}, &error))
            die(error);
        if (!ConnectSharedDb(db, QString()))
            die(SharedDb().connection.LastError());
        Session().OperatorId = QStringLiteral("1001");
        ResetRecordNumbering();
        const qint64 rssBefore = statusKb("VmRSS:");
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const SheetBook book = ReadSheetFile(csv);
        if (!book.Ok())
            die(book.error);
        const ReadSheet& sheet = book.sheets.first();
        ImportPlan plan;
        plan.kind = ImportKind::Listings;
        plan.headerRow = 0;
        plan.mapping = MapColumns(plan.kind, sheet.rows.first());
        const ImportResult r = RunImport(sheet, plan);
        const double seconds = t.nsecsElapsed() / 1e9;
        if (r.status != ImportResult::Status::Done || r.passed != kListings)
            die(QStringLiteral("import: %1 (%2 passed; %3)")
                    .arg(r.message)
                    .arg(r.passed)
                    .arg(r.problems.isEmpty() ? QString() : r.problems.first().message));
        if (r.batch.buildings.size() != kParties || r.batch.landlords.size() != kParties)
            die(QStringLiteral("parties: %1 buildings, %2 landlords").arg(r.batch.buildings.size()).arg(r.batch.landlords.size()));
        state.counters["seconds"] = seconds;
        state.counters["rss_growth_mb"] = double(statusKb("VmHWM:") - rssBefore) / 1024.0;
        state.counters["rows/s"] = kListings / seconds;
    }
    CloseSharedDb();
}
BENCHMARK(ImportListings)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseSharedDb();
    return 0;
}
