// The listing list on a large agency: opening it (fill and first screen), scrolling to the
// end, a text search, a range search, a status box, the export (refused past 65,535 rows) and
// the reminder counts of a login,
// measured on the folder given in QM58_LISTING_FOLDER (made with `qm58-newfolder --demo N`,
// either kind). Each step runs once per iteration; use --benchmark_repetitions for spread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cstdio>

#include "BenchParts.h"
#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "db/StartupConfig.h"
#include "grid/ExportCatalog.h"
#include "grid/ExportList.h"
#include "grid/RecordGridModel.h"
#include "records/listings/FollowUps.h"
#include "records/listings/ListingList.h"

namespace {

// Rows read as one screen, by readScreen and by ScrollToEnd when it picks the last screen.
constexpr int kScreenRows = 25;

bool connected()
{
    // The connection is tried once per process and its result kept, so a failure is not retried:
    // every later benchmark skips with "no database".
    static const bool ok = [] {
        const QString folder = qEnvironmentVariable("QM58_LISTING_FOLDER");
        if (folder.isEmpty()) {
            std::fprintf(stderr, "QM58_LISTING_FOLDER names no folder\n");
            return false;
        }
        const StartupConfig config = StartupConfig::Read(folder);
        return ConnectSharedDb(config.databasePath, config.picturePath, config.credentials);
    }();
    return ok;
}

// Reads up to kScreenRows rows from firstRow, stopping at rowCount, and every column from 1 on;
// DoNotOptimize keeps the CellText calls from being dropped.
void readScreen(RecordGridModel& model, int firstRow)
{
    for (int r = firstRow; r < firstRow + kScreenRows && r <= model.rowCount(); ++r)
        for (int c = 1; c < model.Cols(); ++c)
            benchmark::DoNotOptimize(model.CellText(r, c));
}

// One model for every list benchmark, given VisibleRows mode and the listing list's headers on the
// first call only; each benchmark refills this same instance.
RecordGridModel& listModel()
{
    static RecordGridModel model;
    static const bool setUp = [] {
        model.SetMode(RecordGridModel::Mode::VisibleRows);
        QStringList headers;
        for (const ListColumn& c : ListingListColumns())
            headers << c.header;
        model.SetColumns(headers);
        return true;
    }();
    (void)setUp;
    return model;
}

// Shared body of Open, TextSearch, RangeSearch and StatusBoxes: fill with the listing query plus
// the condition, newest key first, read the first screen from row 1, then wait for the count. The
// "rows" counter comes from the last iteration's fill.
void fillAndRead(benchmark::State& state, const QString& condition)
{
    if (!connected()) {
        state.SkipWithError("no database");
        return;
    }
    RecordGridModel& model = listModel();
    for (auto _ : state) {
        model.Fill(ListingListQuery() + condition, RecordGridModel::OrderByKeyDesc(kListingListKey));
        readScreen(model, 1);
        // The count arrives beside the first rows; the list is complete once it has.
        if (!BenchParts::WaitForCount(model))
            state.SkipWithError("the count did not arrive");
    }
    state.counters["rows"] = double(model.RecordCount());
}

void Open(benchmark::State& state)
{
    fillAndRead(state, kListingAllCondition);
}

void ScrollToEnd(benchmark::State& state)
{
    if (!connected()) {
        state.SkipWithError("no database");
        return;
    }
    RecordGridModel& model = listModel();
    // The fill and the wait for the count happen before the loop, so only Refresh and reading the
    // last screen are timed.
    model.Fill(ListingListQuery() + kListingAllCondition, RecordGridModel::OrderByKeyDesc(kListingListKey));
    if (!BenchParts::WaitForCount(model)) {
        state.SkipWithError("the count did not arrive");
        return;
    }
    for (auto _ : state) {
        model.Refresh();
        // With 1,000 rows the screen starts at max(1, 1000 - 25 + 1) = 976 and reads rows 976 to
        // 1000; with fewer than 25 rows it starts at 1.
        readScreen(model, std::max(1, model.rowCount() - kScreenRows + 1));
    }
    state.counters["rows"] = double(model.RecordCount());
}

void TextSearch(benchmark::State& state)
{
    const ListingSearchPlan plan = BuildListingTextSearch({{{4, QStringLiteral("花园"), true}}});
    fillAndRead(state, plan.condition);
}

void RangeSearch(benchmark::State& state)
{
    if (!connected()) {
        state.SkipWithError("no database");
        return;
    }
    const ListingSearchPlan plan =
        BuildListingRangeSearch({{{1, 2, QStringLiteral("5")}, {6, 1, QStringLiteral("100")}}});
    fillAndRead(state, plan.condition);
}

void StatusBoxes(benchmark::State& state)
{
    QString condition = kListingAllCondition;
    // Starting from the all-listings condition, the two statuses are toggled off one after the
    // other, each call taking the condition the previous one returned.
    condition = ToggleStatus(condition, QStringLiteral("已售"), false);
    condition = ToggleStatus(condition, QStringLiteral("已租"), false);
    fillAndRead(state, condition);
}

void Export(benchmark::State& state)
{
    if (!connected()) {
        state.SkipWithError("no database");
        return;
    }
    Session().OperatorId = QStringLiteral("1001");
    ExportResult result;
    // Only the last iteration's result is kept; its message becomes the label and its row count
    // the counter.
    for (auto _ : state)
        result = ExportList(*FindExport(kListingListTitle));
    state.SetLabel(result.message.toStdString());
    state.counters["rows"] = double(result.rows);
}

void CountReminders(benchmark::State& state)
{
    if (!connected()) {
        state.SkipWithError("no database");
        return;
    }
    // Arg(0) and Arg(1) run the same count with the first field of the scope false and true.
    const ReminderScope scope{state.range(0) != 0, QStringLiteral("1001")};
    std::optional<::ReminderCounts> counts;
    for (auto _ : state)
        counts = CountReminderRows(QDateTime::currentDateTime(), scope);
    if (counts) {
        state.counters["rentals"] = double(counts->rentals);
        state.counters["followUps"] = double(counts->followUps);
    }
}

}  // namespace

// Each step is timed once per run, as Iterations(1) fixes; CountReminders is registered twice,
// once per argument.
BENCHMARK(CountReminders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Open)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TextSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RangeSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StatusBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Export)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
