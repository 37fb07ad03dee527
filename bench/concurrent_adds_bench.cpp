// Ten workstations adding listings at the same moment on one Firebird server: each a process
// of its own (the tests' adder) adding 300 listings (QM58_ADD_COUNT sets another number), each
// with its own new building and landlord, through the same store as the new-listing window.
// Needs the test server (QM58_TEST_FBSERVER / QM58_TEST_FBSERVER_PASSWORD, see
// scripts/fbserver). Reports the slowest add and the 99th percentile (goal: none above 1 s),
// and how many adds failed (goal: none).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/DatabaseCreator.h"

namespace {

constexpr int kWorkstations = 10;

int addsEach()
{
    bool ok = false;
    const int n = qEnvironmentVariable("QM58_ADD_COUNT").toInt(&ok);
    return ok && n > 0 ? n : 300;
}

void TenWorkstationsAddingListings(benchmark::State& state)
{
    const QString server = qEnvironmentVariable("QM58_TEST_FBSERVER").trimmed();
    const QString password = qEnvironmentVariable("QM58_TEST_FBSERVER_PASSWORD");
    if (server.isEmpty()) {
        state.SkipWithError("QM58_TEST_FBSERVER is not set (scripts/fbserver start DIR; export $(scripts/fbserver env DIR))");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("房产中介.fdb"));
        QString error;
        if (!CreateDatabase(file, SchemaPart::Main, {}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.ResumeTiming();
        QProcess workstations[kWorkstations];
        for (int i = 0; i < kWorkstations; ++i)
            workstations[i].start(QStringLiteral(QM58_ADDER),
                                  {server + QLatin1Char(':') + file, password, QString::number(addsEach()),
                                   QStringLiteral("站%1").arg(i), QStringLiteral("l")});
        std::vector<qint64> times;
        int failed = 0;
        for (QProcess& p : workstations) {
            p.waitForFinished(-1);
            const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
            failed += lines.value(0).section(QLatin1Char(' '), 3, 3).toInt();
            if (p.exitCode() != 0 && lines.value(0).isEmpty()) {
                std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
                ++failed;
            }
            for (const QString& ms : lines.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1))
                times.push_back(ms.toLongLong());
        }
        std::sort(times.begin(), times.end());
        if (times.empty()) {
            state.SkipWithError("no add finished");
            return;
        }
        const qint64 p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
        state.counters["adds"] = double(times.size());
        state.counters["failed"] = failed;
        state.counters["slowestMs"] = double(times.back());
        state.counters["p99Ms"] = double(p99);
        state.counters["medianMs"] = double(times[times.size() / 2]);
        std::printf("%d x %d listings: %zu adds, %d failed, slowest %lld ms, 99th percentile %lld ms\n",
                    kWorkstations, addsEach(), times.size(), failed, qlonglong(times.back()), qlonglong(p99));
    }
}
BENCHMARK(TenWorkstationsAddingListings)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
