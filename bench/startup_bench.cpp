// Start-up against its floor. For a demo folder of each kind it measures, from process start:
//   Program     the program (build/qm58 --dir FOLDER) until its main window is shown, its
//               start-up steps have run (those beside the window too) and the event loop takes
//               input (the program's QM58_STARTUP_PROBE marks, one per step);
//   BareWindow  a bare Qt program that shows one window, measured the same way;
//   Engine      the engine's own command-line client opening the same database and running one
//               query (sqlite3, isql-fb), until it ends.
// The floor is BareWindow + Engine. After the runs it prints the medians, the ratio of the
// program to its floor, and the program's medians per step of its start-up (where time goes).
// Folders: QM58_STARTUP_FOLDERS="mdb-folder,fdb-folder", else demo folders made once under
// the bench data folder (QM58_BENCH_DATA, default bench-data beside the build's bench folder).
// Uses the display of the environment (Xvfb for a mapped window), else offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <string>

#include "db/StartupConfig.h"

namespace {

const char* kKinds[] = {"mdb", "fdb"};

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString buildFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/..");
}

QString dataFolder()
{
    const QByteArray env = qgetenv("QM58_BENCH_DATA");
    return env.isEmpty() ? buildFolder() + QStringLiteral("/bench-data") : QString::fromLocal8Bit(env);
}

[[noreturn]] void die(const QString& text)
{
    std::fprintf(stderr, "startup_bench: %s\n", qPrintable(text));
    std::exit(2);
}

QString folderOf(int kind)
{
    const QList<QByteArray> given = qgetenv("QM58_STARTUP_FOLDERS").split(',');
    if (given.size() == 2)
        return QString::fromLocal8Bit(given[kind]);
    const QString folder = dataFolder() + QStringLiteral("/startup-") + QString::fromLatin1(kKinds[kind]);
    if (!QFileInfo::exists(folder)) {
        QStringList args;
        if (kind == 1)
            args << QStringLiteral("--kind") << QStringLiteral("fdb");
        args << QStringLiteral("--demo") << QStringLiteral("50") << folder;
        if (QProcess::execute(buildFolder() + QStringLiteral("/tools/qm58-newfolder"), args) != 0)
            die(QStringLiteral("cannot make the demo folder ") + folder);
    }
    return folder;
}

QMap<QString, QList<double>>& samples()
{
    static QMap<QString, QList<double>> s;
    return s;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs a probed program; returns the milliseconds from its start to "ready" and notes its marks.
double runProbed(const QString& program, const QStringList& args, const QString& sampleKey)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM58_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QM58_NONINTERACTIVE"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    const qint64 start = now();
    p.start(program, args);
    if (!p.waitForFinished(60000))
        die(program + QStringLiteral(" did not end"));
    double ready = -1;
    qint64 previous = start;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const int blank = line.lastIndexOf(' ');
        if (blank < 0)
            continue;
        const QString name = QString::fromUtf8(line.left(blank));
        const qint64 at = line.mid(blank + 1).toLongLong();
        samples()[sampleKey + QStringLiteral(" step: ") + name].append(double(at - previous));
        previous = at;
        if (name == QLatin1String("ready"))
            ready = double(at - start);
    }
    if (ready < 0)
        die(program + QStringLiteral(" gave no ready mark: ") + QString::fromLocal8Bit(p.readAllStandardError()));
    return ready;
}

void BM_Program(benchmark::State& state, int kind)
{
    const QString folder = folderOf(kind);
    const QString key = QStringLiteral("%1 program").arg(QString::fromLatin1(kKinds[kind]));
    for (auto _ : state) {
        const double ms = runProbed(buildFolder() + QStringLiteral("/qm58"), {QStringLiteral("--dir"), folder}, key);
        samples()[key].append(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const double ms = runProbed(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-window")},
                                    QStringLiteral("bare window"));
        samples()[QStringLiteral("bare window")].append(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_Engine(benchmark::State& state, int kind)
{
    const QString folder = folderOf(kind);
    const StartupConfig config = StartupConfig::Read(folder);
    const QString key = QStringLiteral("%1 engine").arg(QString::fromLatin1(kKinds[kind]));
    for (auto _ : state) {
        QProcess p;
        const qint64 start = now();
        if (kind == 0) {
            p.start(QStringLiteral("sqlite3"), {config.databasePath, QStringLiteral("select count(*) from czy;")});
        } else {
            p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), config.credentials.user,
                                                QStringLiteral("-password"), config.credentials.password,
                                                config.databasePath});
            p.write("select count(*) from czy;\nquit;\n");
            p.closeWriteChannel();
        }
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            die(QStringLiteral("engine client failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
        const double ms = double(now() - start);
        samples()[key].append(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

// The floor's window: one widget, shown; "ready" once exposed and the event loop came round.
int bareWindow(int argc, char** argv)
{
    std::printf("main %lld\n", static_cast<long long>(now()));
    QApplication app(argc, argv);
    std::printf("application %lld\n", static_cast<long long>(now()));
    QWidget window;
    window.setWindowTitle(QStringLiteral("QM58"));
    window.showMaximized();
    struct Watch : QObject {
        bool fired = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if ((e->type() == QEvent::Expose || e->type() == QEvent::Paint) && !fired) {
                fired = true;
                QTimer::singleShot(0, qApp, [] {
                    std::printf("ready %lld\n", static_cast<long long>(now()));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            }
            return QObject::eventFilter(o, e);
        }
    } watch;
    if (window.windowHandle())
        window.windowHandle()->installEventFilter(&watch);
    else
        window.installEventFilter(&watch);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--bare-window")
        return bareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (int kind : {0, 1}) {
        const std::string tag = std::string("/") + kKinds[kind];
        benchmark::RegisterBenchmark(("Program" + tag).c_str(), BM_Program, kind)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
        benchmark::RegisterBenchmark(("Engine" + tag).c_str(), BM_Engine, kind)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
    }
    benchmark::RegisterBenchmark("BareWindow", BM_BareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double bare = median(samples().value(QStringLiteral("bare window")));
    std::printf("\nmedians (ms) of %d runs\n", 6);
    for (int kind : {0, 1}) {
        const QString k = QString::fromLatin1(kKinds[kind]);
        const double program = median(samples().value(k + QStringLiteral(" program")));
        const double engine = median(samples().value(k + QStringLiteral(" engine")));
        if (program < 0 || engine < 0 || bare < 0)
            continue;
        std::printf("%s: program %.0f, bare window %.0f + engine %.0f = floor %.0f, program/floor %.2f\n",
                    qPrintable(k), program, bare, engine, bare + engine, program / (bare + engine));
    }
    for (auto it = samples().cbegin(); it != samples().cend(); ++it)
        if (it.key().contains(QLatin1String(" step: ")))
            std::printf("  %s: %.1f\n", qPrintable(it.key()), median(it.value()));
    return 0;
}
