// How the record grid copes with big lists: for log and listing lists of 10,000, 100,000 and
// 1,000,000 rows on both database kinds it measures
//   FirstScreen  fill + reading one screen (25 rows x all columns) through the model (the count
//                is taken beside it and not waited for; fills follow each other, so each one
//                shares the engine with the count of the one before while that is cancelled),
//   FirstScreenOpening  the same for a list that opens: no earlier count is running,
//   EnginePage   the engine alone: the list's first page, no count (FirstScreen's goal: <= 2x),
//                its column count read once (as the program does),
//   EnginePageOpening  the same, each after a list was filled and counted (FirstScreenOpening's
//                floor),
//   Engine       the engine alone: the program's count statement of the list and its first page,
//   Counted      fill until the count has arrived (the count runs on its own connection),
//   LastRow      reading the last screen after a fill whose count has arrived,
//   Stall        the longest time the widget's event loop was blocked while a list opened,
//                counted, was dragged to 10, 50 and 90 % and to its end and painted there (goal:
//                <= 50 ms), also per phase: while filling and counting, when the count lands,
//                while dragging; and per position the time until its rows showed,
//   EngineScreenAt  the engine alone reading the page the grid reads at 10, 50 and 90 % (the
//                floor for those times: goal <= 2x), again on a warm connection and
//                (EngineScreenAtFresh) once on a connection that has not read there yet,
//   Memory       growth of resident memory (now and peak) from an empty list to a filled one
//                read at the start, the end and the middle,
//   Widget       the grid widget filled and painted (listing list only).
// The databases are built once into a cache folder (QM58_BENCH_DATA, default bench-data beside
// the build's bench folder) and reused. QM58_BENCH_SIZES=10000,100000 limits the sizes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <fstream>
#include <string>

#include "admin/OperationLog.h"
#include "BenchParts.h"
#include "db/AppDatabase.h"
#include "db/DatabaseCreator.h"
#include "db/ListCount.h"
#include "db/Recordset.h"
#include "db/ListIndexes.h"
#include "grid/RecordGridModel.h"
#include "ui/widgets/RecordGrid.h"

namespace {

constexpr int kScreenRows = 25;

enum class ListKind { Log, Listing };

struct List {
    ListKind kind;
    const char* name;
    QString query;
    QString order;
    RecordGridModel::Mode mode;
};

const List& listOf(ListKind kind)
{
    static const List log{ListKind::Log, "log", QStringLiteral("Select * from log"),
                          kLogOrder, RecordGridModel::Mode::OnDemand};
    static const List listing{
        ListKind::Listing, "listing",
        QStringLiteral("Select a.fy_id,a.fy_lx,a.fy_zt,a.fy_name,c.lp_name,c.lp_address,a.fy_lc,a.fy_zc,a.fy_hxjg,"
                       "a.fy_fwcx,a.fy_fjmj,a.fy_zljg,a.fy_gpdj,a.fy_gpzj,a.fy_gjrq,a.fy_zhdj,c.lp_data,a.fy_djrq,"
                       "a.fy_czy from fyxx as a LEFT JOIN lpxx as c  ON a.lp_id=c.lp_id  where  1=1 "),
        QStringLiteral(" order by a.fy_id DESC"), RecordGridModel::Mode::VisibleRows};
    return kind == ListKind::Log ? log : listing;
}

QString dataFolder()
{
    const QByteArray env = qgetenv("QM58_BENCH_DATA");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
}

QString datasetPath(DbKind kind, int rows)
{
    return dataFolder() + QStringLiteral("/grid-%1.%2").arg(rows).arg(kind == DbKind::Mdb ? "mdb" : "fdb");
}

const char* kindName(DbKind kind)
{
    return kind == DbKind::Mdb ? "SQLite" : "Firebird";
}

[[noreturn]] void die(const QString& text)
{
    std::fprintf(stderr, "grid_bench: %s\n", qPrintable(text));
    std::exit(2);
}

void execOrDie(QSqlQuery& q)
{
    if (!q.exec())
        die(q.lastError().text());
}

void setForcedWrites(const QString& path, bool on)
{
    const int rc = QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"),
                                                              on ? QStringLiteral("sync") : QStringLiteral("async"),
                                                              path, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (rc != 0)
        std::fprintf(stderr, "grid_bench: gfix -write failed (%d); going on\n", rc);
}

void fillDataset(DbKind kind, int rows);

// Makes the cached database at `path`: made under another name and renamed when complete, so
// that an interrupted build is never taken for a finished one.
void buildDataset(DbKind kind, int rows, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString building = QFileInfo(path).absolutePath() + QStringLiteral("/building-") + QFileInfo(path).fileName();
    QFile::remove(building);
    QString error;
    if (!CreateDatabase(building, SchemaPart::Main, ServerCredentials{}, &error))
        die(error);
    const bool fdb = kind == DbKind::Fdb;
    // Without forced writes the embedded engine fills the file many times faster; they are
    // switched back on afterwards, as in a real database (reads do not depend on them).
    if (fdb)
        setForcedWrites(building, false);
    if (!ConnectSharedDb(building, QString()))
        die(SharedDb().connection.LastError());
    fillDataset(kind, rows);
    SharedDb().connection.Close();
    if (fdb)
        setForcedWrites(building, true);
    if (!QFile::rename(building, path))
        die(QStringLiteral("cannot rename ") + building);
}

// Fills the open database with `rows` log rows and `rows` listings over 1,000 buildings, with
// prepared inserts in one transaction per table.
void fillDataset(DbKind kind, int rows)
{
    QSqlDatabase db = SharedDb().connection.Database();
    const bool fdb = kind == DbKind::Fdb;
    const QDateTime base(QDate(2015, 1, 1), QTime(9, 0, 0));
    auto stamp = [&](qint64 secs) -> QVariant {
        const QDateTime t = base.addSecs(secs);
        return fdb ? QVariant(t) : QVariant(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    QElapsedTimer timer;
    timer.start();

    const int buildings = 1000;
    db.transaction();
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name, lp_address, lp_data, lp_czy) VALUES (?,?,?,?,?)"));
        for (int b = 0; b < buildings; ++b) {
            q.addBindValue(QStringLiteral("LP2014%1").arg(b, 8, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("阳光花园%1期").arg(b));
            q.addBindValue(QStringLiteral("幸福路%1号").arg(b * 3 + 1));
            q.addBindValue(stamp(-86400LL * (b % 3000)));
            q.addBindValue(QStringLiteral("1001"));
            execOrDie(q);
        }
    }
    db.commit();

    static const char* kinds[] = {"出租", "出售", "租售"};
    static const char* states[] = {"待租", "待售", "待租待售", "已租", "已售", "预留"};
    static const char* layouts[] = {"一室一厅", "两室一厅", "三室两厅", "四室两厅"};
    static const char* faces[] = {"南北", "东西", "朝南", "朝东"};
    db.transaction();
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO fyxx (fy_id, lp_id, fd_id, fy_name, fy_py, fy_zt, fy_lx, fy_lc, fy_zc, fy_hxjg, fy_fwcx, "
            "fy_fjmj, fy_zljg, fy_gpdj, fy_gpzj, fy_gjrq, fy_zhdj, fy_djrq, fy_czy, fy_bzxx) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            const qint64 secs = qint64(i) * 37;
            q.addBindValue(QStringLiteral("FY") + base.addSecs(secs).toString(QStringLiteral("yyyyMMddHHmmss"))
                           + QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("LP2014%1").arg(i % buildings, 8, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("FD%1").arg(i, 10, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("阳光花园%1期%2栋%3室").arg(i % buildings).arg(i % 30).arg(i % 2000));
            q.addBindValue(QStringLiteral("ygsy"));
            q.addBindValue(QString::fromUtf8(states[i % 6]));
            q.addBindValue(QString::fromUtf8(kinds[i % 3]));
            q.addBindValue(QString::number(i % 30 + 1));
            q.addBindValue(QString::number(30));
            q.addBindValue(QString::fromUtf8(layouts[i % 4]));
            q.addBindValue(QString::fromUtf8(faces[i % 4]));
            q.addBindValue(QString::number(50 + i % 150));
            q.addBindValue(QString::number(1500 + (i % 50) * 100));
            q.addBindValue(QString::number(8000 + i % 9000));
            q.addBindValue(QString::number(60 + i % 400));
            q.addBindValue(stamp(secs + 86400));
            q.addBindValue(QStringLiteral("精装"));
            q.addBindValue(stamp(secs));
            q.addBindValue(QString::number(1001 + i % 12));
            q.addBindValue(QStringLiteral("业主诚心出售，看房方便，随时可以入住。"));
            execOrDie(q);
        }
    }
    db.commit();

    static const char* actions[] = {"添加", "修改", "删除", "登录"};
    db.transaction();
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO log (czy_id, log_data, log_name, log_info) VALUES (?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(QString::number(1001 + i % 12));
            q.addBindValue(stamp(qint64(i) * 11));
            q.addBindValue(QString::fromUtf8(actions[i % 4]));
            q.addBindValue(QStringLiteral(" [添加新房源] FY%1").arg(i, 12, 10, QLatin1Char('0')));
            execOrDie(q);
        }
    }
    db.commit();
    std::fprintf(stderr, "grid_bench: filled a %s database with %d rows per list in %.1f s\n", kindName(kind), rows,
                 timer.elapsed() / 1000.0);
}

void useDataset(DbKind kind, int rows)
{
    const QString path = datasetPath(kind, rows);
    AppDatabase& db = SharedDb();
    if (db.connection.IsOpen() && db.databasePath == path)
        return;
    db.connection.Close();
    if (!ConnectSharedDb(path, QString()))
        die(db.connection.LastError());
    // Data made by an earlier version of the schema gets the indexes the lists read by now.
    const QStringList made = EnsureListIndexes(db.connection);
    if (!made.isEmpty())
        std::fprintf(stderr, "grid_bench: made %s\n", qPrintable(made.join(QStringLiteral(", "))));
}

// Reads data rows first .. first + count - 1 of every column through the model, as a paint would.
qint64 readScreen(const RecordGridModel& model, int first, int count)
{
    qint64 chars = 0;
    const int last = std::min(model.rowCount(), first + count - 1);
    for (int r = first; r <= last; ++r)
        for (int c = 1; c < model.columnCount(); ++c) {
            chars += model.data(model.index(r - 1, c)).toString().size();
            model.data(model.index(r - 1, c), RecordGridModel::ColourRole);
        }
    return chars;
}

// Lets the event loop run until the model's count has arrived.
void waitForCount(RecordGridModel& model)
{
    if (!BenchParts::WaitForCount(model))
        die(QStringLiteral("the count did not arrive"));
}

// Opens the list as the window does: its first screen read, then the count waited for.
void openAndCount(RecordGridModel& model, const List& list)
{
    model.Fill(list.query, list.order);
    readScreen(model, 1, kScreenRows);
    waitForCount(model);
}

void setUpModel(RecordGridModel& model, const List& list, int fields)
{
    model.SetMode(list.mode);
    // As the grid widget tells its model: the rows of one screen.
    model.SetScreenRows(kScreenRows);
    QStringList headers;
    for (int i = 0; i < fields; ++i)
        headers << QStringLiteral("列%1").arg(i + 1);
    model.SetColumns(headers);
    if (list.mode == RecordGridModel::Mode::VisibleRows)
        model.SetRowColourRule([](const QStringList& t) -> std::optional<quint32> {
            return t.value(2) == QStringLiteral("已售") ? 16744576u : 57472u;
        });
}

int fieldCount(const List& list)
{
    return list.kind == ListKind::Log ? 5 : 19;
}

void BM_FirstScreen(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    RecordGridModel model;
    setUpModel(model, list, fieldCount(list));
    // One untimed run first, so that every measurement finds the engine's caches as warm as
    // the engine-only benchmark does.
    model.Fill(list.query, list.order);
    readScreen(model, 1, kScreenRows);
    for (auto _ : state) {
        model.Fill(list.query, list.order);
        benchmark::DoNotOptimize(readScreen(model, 1, kScreenRows));
    }
    waitForCount(model);
    if (model.RecordCount() != rows)
        state.SkipWithError("wrong record count");
}

// The first screen of a list that opens: each fill starts with no count of an earlier fill still
// running (the engine would share itself between them), as when the operator opens a list.
void BM_FirstScreenOpening(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    RecordGridModel model;
    setUpModel(model, list, fieldCount(list));
    openAndCount(model, list);
    for (auto _ : state) {
        model.Fill(list.query, list.order);
        benchmark::DoNotOptimize(readScreen(model, 1, kScreenRows));
        state.PauseTiming();
        waitForCount(model);
        state.ResumeTiming();
    }
    if (model.RecordCount() != rows)
        state.SkipWithError("wrong record count");
}

// What limits a statement to its first screen of rows, in the engine's own words.
QString firstScreenClause(DbKind kind)
{
    return kind == DbKind::Fdb ? QStringLiteral(" ROWS 1 TO %1").arg(kScreenRows)
                               : QStringLiteral(" LIMIT %1").arg(kScreenRows);
}

qint64 engineRowsAsText(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(statement))
        return -1;
    qint64 chars = 0;
    const int fields = q.record().count();
    while (q.next())
        for (int i = 0; i < fields; ++i)
            chars += ValueText(q.value(i)).size();
    return chars;
}

// The engine's first page as FirstScreenOpening meets it: after the list before was filled and
// counted and the window waited for that, so neither the engine nor the processor's caches
// have just run the statement (its floor).
void BM_EnginePageOpening(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    RecordGridModel model;
    setUpModel(model, list, fieldCount(list));
    const QSqlDatabase db = SharedDb().connection.Database();
    const QString page = firstScreenClause(kind);
    for (auto _ : state) {
        state.PauseTiming();
        openAndCount(model, list);
        state.ResumeTiming();
        benchmark::DoNotOptimize(engineRowsAsText(db, list.query + list.order + page));
    }
}

// Fill until the exact count has arrived from its own connection.
void BM_Counted(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    RecordGridModel model;
    setUpModel(model, list, fieldCount(list));
    for (auto _ : state) {
        model.Fill(list.query, list.order);
        waitForCount(model);
    }
    if (model.RecordCount() != rows)
        state.SkipWithError("wrong record count");
}

// The engine alone: every row of `statement` read as text, the column count read once (record()
// is built anew each call); -1 when the engine refuses the statement.

// The engine's own first page, without any count.
void BM_EnginePage(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    const QSqlDatabase db = SharedDb().connection.Database();
    const QString page = firstScreenClause(kind);
    auto once = [&]() -> qint64 { return engineRowsAsText(db, list.query + list.order + page); };
    if (once() < 0)
        state.SkipWithError("the engine refused the page");
    for (auto _ : state)
        benchmark::DoNotOptimize(once());
}

// The longest stall of the widget's event loop while the list opens, counts, is scrolled to its
// last row and painted there. A timer of 1 ms notes every gap between its ticks.
void BM_Stall(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    RecordGrid grid(QStringLiteral("列表"));
    grid.setGeometry(8, 153, 778, 389);
    QList<RecordGrid::Column> columns;
    for (int i = 0; i < fieldCount(list); ++i)
        columns.append({QStringLiteral("列%1").arg(i + 1), 60});
    grid.SetUp(columns, list.mode);
    grid.show();
    double longest = 0, toCount = 0, firstRows = 0;
    double phaseWorst[3] = {0, 0, 0};   // while filling and counting, at the count, while dragging
    double shown[4] = {0, 0, 0, 0};      // 10, 50, 90 %, the end: from the drag until the rows show
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        double worst = 0;
        int phase = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 t = clock.nsecsElapsed();
            worst = std::max(worst, (t - last) / 1e6);
            phaseWorst[phase] = std::max(phaseWorst[phase], (t - last) / 1e6);
            last = t;
        });
        QEventLoop loop;
        // The operator drags the scroll bar to 10, 50 and 90 % of the list and then to its end;
        // each position is left once its rows show (painted from pages read beside the window).
        const int positions[4] = {10, 50, 90, 100};
        int at = -1;
        qint64 draggedAt = 0;
        std::function<void()> dragNext;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const int top = std::max(1, grid.TopRow());
            if (grid.model()->data(grid.model()->index(top - 1, 1)).toString().isEmpty())
                return;   // the page is still being read
            poll.stop();
            shown[at] = std::max(shown[at], (clock.nsecsElapsed() - draggedAt) / 1e6);
            QTimer::singleShot(0, &loop, dragNext);
        });
        dragNext = [&] {
            if (++at == 4) {
                QTimer::singleShot(20, &loop, &QEventLoop::quit);
                return;
            }
            QScrollBar* bar = grid.verticalScrollBar();
            draggedAt = clock.nsecsElapsed();
            bar->setValue(int(qint64(bar->maximum()) * positions[at] / 100));
            grid.repaint();
            poll.start();
        };
        QObject::connect(&grid, &RecordGrid::RecordCountKnown, &loop, [&] {
            toCount = clock.nsecsElapsed() / 1e6;
            phase = 1;
            QTimer::singleShot(0, &loop, [&] {
                phase = 2;
                dragNext();
            });
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        tick.start();
        clock.start();
        // The fill runs inside the event loop, as a click on 查询 does.
        QTimer::singleShot(0, &loop, [&] {
            grid.Fill(list.query, list.order);
            grid.repaint();
            firstRows = clock.nsecsElapsed() / 1e6;
        });
        loop.exec();
        tick.stop();
        longest = std::max(longest, worst);
        if (grid.RecordCount() != rows || grid.CellText(rows, 1).isEmpty()) {
            state.SkipWithError("the last row was not shown");
            break;
        }
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["first_rows_ms"] = firstRows;
    state.counters["count_ms"] = toCount;
    state.counters["stall_counting_ms"] = phaseWorst[0];
    state.counters["stall_count_lands_ms"] = phaseWorst[1];
    state.counters["stall_dragging_ms"] = phaseWorst[2];
    state.counters["shown_10pct_ms"] = shown[0];
    state.counters["shown_50pct_ms"] = shown[1];
    state.counters["shown_90pct_ms"] = shown[2];
    state.counters["shown_end_ms"] = shown[3];
}

// The engine alone reading one screen of the list at 10, 50 and 90 % of it, as the program's
// page statements reach it (skipping the rows before, or from the end where the order mirrors):
// the floor for the Stall benchmark's shown_*_ms.
//   EngineScreenAt       the statement again and again on the window's connection, which has
//                        read it before (warm);
//   EngineScreenAtFresh  the statement once on a connection that has not read that part of the
//                        list yet, with the engine's own settings, as a part of a list is first
//                        reached by a drag. Opening the connection is not timed.
void BM_EngineScreenAt(benchmark::State& state, DbKind kind, ListKind which, int rows, int percent, bool fresh)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    DbConnection& connection = SharedDb().connection;
    Recordset records;
    if (!records.Open(list.query + list.order, connection, Recordset::Counting::Now)) {
        state.SkipWithError("the list did not open");
        return;
    }
    const qint64 first = qint64(rows) * percent / 100;
    // The page statement the grid runs for that row, without the grid.
    qint64 index = std::min<qint64>(first, rows - 1);
    const std::optional<Recordset::PageRead> read = records.PageToRead(index);
    const QString statement = read ? read->statement : QString();
    auto once = [&]() -> qint64 {
        if (statement.isEmpty())
            return 0;
        return engineRowsAsText(connection.Database(), statement);
    };
    if (once() < 0)
        state.SkipWithError("the engine refused the page");
    if (!fresh) {
        for (auto _ : state)
            benchmark::DoNotOptimize(once());
        return;
    }
    const QString connectionText = connection.Dialect().ConnectionText(connection.Path());
    for (auto _ : state) {
        state.PauseTiming();
        auto other = std::make_unique<DbConnection>();
        if (!other->Open(connectionText)) {
            state.SkipWithError("no second connection");
            break;
        }
        // The engine's own default: no mapping of the file.
        if (kind == DbKind::Mdb)
            other->Execute(QStringLiteral("PRAGMA mmap_size=0"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(engineRowsAsText(other->Database(), statement));
        state.PauseTiming();
        other.reset();
        state.ResumeTiming();
    }
}

void BM_LastRow(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    RecordGridModel model;
    setUpModel(model, list, fieldCount(list));
    for (auto _ : state) {
        state.PauseTiming();
        openAndCount(model, list);
        state.ResumeTiming();
        benchmark::DoNotOptimize(readScreen(model, rows - kScreenRows + 1, kScreenRows));
    }
}

// What the engine needs for the same screen: the count and the first page, read as text.
void BM_Engine(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    const QSqlDatabase db = SharedDb().connection.Database();
    const QString page = firstScreenClause(kind);
    // Returns the count, or -1 when the engine refused a statement.
    auto once = [&]() -> qint64 {
        QSqlQuery c(db);
        c.setForwardOnly(true);
        // The statement the program counts with, so both sides count the same thing.
        if (!c.exec(SharedDb().connection.Translate(ListCountStatement(list.query, SharedDb().connection))) || !c.next())
            return -1;
        const qint64 count = c.value(0).toLongLong();
        c.finish();
        const qint64 chars = engineRowsAsText(db, list.query + list.order + page);
        if (chars < 0)
            return -1;
        benchmark::DoNotOptimize(chars);
        return count;
    };
    qint64 count = once();   // warm-up, as for the grid
    for (auto _ : state)
        count = once();
    if (count != rows)
        state.SkipWithError("wrong count from the engine");
}

qint64 statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Memory is measured in a fresh process (the probe below), so that what earlier benchmarks
// left in the heap neither hides nor inflates the growth.
struct MemoryFigures {
    double rssMb = -1;
    double peakMb = -1;
};

MemoryFigures probeMemory(DbKind kind, ListKind which, int rows)
{
    // Reads the rows the way a list does: fill, first screen, last screen, middle, first again.
    const List& list = listOf(which);
    useDataset(kind, rows);
    RecordGridModel model;
    setUpModel(model, list, fieldCount(list));
    // The empty list: the same query matching nothing.
    const QString where = list.kind == ListKind::Log ? QStringLiteral(" where 1=0") : QStringLiteral(" and 1=0");
    model.Fill(list.query + where, list.order);
    readScreen(model, 1, kScreenRows);
    resetPeak();
    const qint64 before = statusKb("VmRSS");
    openAndCount(model, list);
    readScreen(model, rows - kScreenRows + 1, kScreenRows);
    readScreen(model, rows / 2, kScreenRows);
    readScreen(model, 1, kScreenRows);
    MemoryFigures f;
    f.rssMb = (statusKb("VmRSS") - before) / 1024.0;
    f.peakMb = (statusKb("VmHWM") - before) / 1024.0;
    return f;
}

void BM_Memory(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    // The probe opens the database itself: the embedded engine locks the file per process.
    SharedDb().connection.Close();
    SharedDb().databasePath.clear();
    MemoryFigures f;
    for (auto _ : state) {
        QProcess probe;
        probe.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory-probe"), QString::number(int(kind)), QString::number(int(which)),
                     QString::number(rows)});
        probe.waitForFinished(-1);
        const QList<QByteArray> parts = probe.readAllStandardOutput().trimmed().split(' ');
        if (probe.exitCode() != 0 || parts.size() != 2) {
            state.SkipWithError("memory probe failed");
            break;
        }
        f.rssMb = parts[0].toDouble();
        f.peakMb = parts[1].toDouble();
    }
    state.counters["rss_growth_MB"] = f.rssMb;
    state.counters["peak_growth_MB"] = f.peakMb;
}

// The widget as a list shows it: fill, then paint one screen (vertical header and view included).
void BM_Widget(benchmark::State& state, DbKind kind, ListKind which, int rows)
{
    useDataset(kind, rows);
    const List& list = listOf(which);
    RecordGrid grid(QStringLiteral("房源列表"));
    grid.setGeometry(8, 153, 778, 389);
    QList<RecordGrid::Column> columns;
    for (int i = 0; i < fieldCount(list); ++i)
        columns.append({QStringLiteral("列%1").arg(i + 1), 60});
    grid.SetUp(columns, list.mode);
    grid.show();
    for (auto _ : state) {
        grid.Fill(list.query, list.order);
        benchmark::DoNotOptimize(grid.grab());
    }
}

QList<int> sizes()
{
    QList<int> out;
    const QByteArray env = qgetenv("QM58_BENCH_SIZES");
    if (!env.isEmpty()) {
        for (const QByteArray& s : env.split(','))
            if (s.toInt() >= kScreenRows)
                out << s.toInt();
        return out;
    }
    return {10000, 100000, 1000000};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--memory-probe") {
        QCoreApplication app(argc, argv);
        const MemoryFigures f = probeMemory(DbKind(std::atoi(argv[2])), ListKind(std::atoi(argv[3])), std::atoi(argv[4]));
        std::printf("%.1f %.1f\n", f.rssMb, f.peakMb);
        CloseSharedDb();
        return 0;
    }
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    for (DbKind kind : {DbKind::Mdb, DbKind::Fdb})
        for (int rows : sizes())
            if (!QFile::exists(datasetPath(kind, rows)))
                buildDataset(kind, rows, datasetPath(kind, rows));

    for (DbKind kind : {DbKind::Mdb, DbKind::Fdb})
        for (int rows : sizes())
            for (ListKind which : {ListKind::Log, ListKind::Listing}) {
                const std::string tag = std::string("/") + kindName(kind) + "/" + listOf(which).name + "/"
                                        + std::to_string(rows);
                benchmark::RegisterBenchmark(("FirstScreen" + tag).c_str(), BM_FirstScreen, kind, which, rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
                benchmark::RegisterBenchmark(("FirstScreenOpening" + tag).c_str(), BM_FirstScreenOpening, kind, which,
                                             rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
                benchmark::RegisterBenchmark(("EnginePage" + tag).c_str(), BM_EnginePage, kind, which, rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
                benchmark::RegisterBenchmark(("EnginePageOpening" + tag).c_str(), BM_EnginePageOpening, kind, which,
                                             rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
                benchmark::RegisterBenchmark(("Engine" + tag).c_str(), BM_Engine, kind, which, rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
                benchmark::RegisterBenchmark(("Counted" + tag).c_str(), BM_Counted, kind, which, rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
                benchmark::RegisterBenchmark(("Stall" + tag).c_str(), BM_Stall, kind, which, rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
                for (int percent : {10, 50, 90})
                    for (bool fresh : {false, true})
                        benchmark::RegisterBenchmark(
                            ((fresh ? "EngineScreenAtFresh" : "EngineScreenAt") + std::to_string(percent) + tag).c_str(),
                            BM_EngineScreenAt, kind, which, rows, percent, fresh)
                            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
                benchmark::RegisterBenchmark(("LastRow" + tag).c_str(), BM_LastRow, kind, which, rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
                benchmark::RegisterBenchmark(("Memory" + tag).c_str(), BM_Memory, kind, which, rows)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
                if (which == ListKind::Listing)
                    benchmark::RegisterBenchmark(("Widget" + tag).c_str(), BM_Widget, kind, which, rows)
                        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
            }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseSharedDb();
    return 0;
}
