// Start-up against its floor. For a demo folder of each kind it measures, from process start:
//   Program     the program (build/qm58 --dir FOLDER) until its main window is shown, its
//               start-up steps have run (those beside the window too) and the event loop takes
//               input (the program's QM58_STARTUP_PROBE marks, one per step);
//   BareWindow  a bare Qt program that shows one window, measured the same way;
//   Engine      the engine's own command-line client opening the same database and running one
//               query (sqlite3, isql-fb), until it ends.
// The floor is BareWindow + Engine. The runs go in rounds, each round starting every one of the
// five once (in turn, from a different one each round), so that the machine growing busier or
// quieter during the runs weighs on all of them alike. After the rounds it prints the medians,
// the ratio of the program to its floor, and the program's medians per step of its start-up
// (where time goes). Rounds: QM58_STARTUP_ROUNDS (default 8).
// A desktop session has a D-Bus session bus, which Qt connects to at start (the accessibility
// bridge of a shown window asks it). Without one (a bare Xvfb), libdbus starts a bus of its own
// per program, which makes every start slower and its time unsteady; so when the environment
// names no bus, the runs get a private one (dbus-daemon), ended after them. Each run starts
// 300 ms after the one before has ended.
// Folders: QM58_STARTUP_FOLDERS="mdb-folder,fdb-folder", else demo folders made once under
// the bench data folder (QM58_BENCH_DATA, default bench-data beside the build's bench folder).
// Uses the display of the environment (Xvfb for a mapped window), else offscreen.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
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

double runProgram(int kind)
{
    const QString key = QStringLiteral("%1 program").arg(QString::fromLatin1(kKinds[kind]));
    return runProbed(buildFolder() + QStringLiteral("/qm58"), {QStringLiteral("--dir"), folderOf(kind)}, key);
}

double runBareWindow()
{
    return runProbed(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-window")},
                     QStringLiteral("bare window"));
}

double runEngine(int kind)
{
    const StartupConfig config = StartupConfig::Read(folderOf(kind));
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
    return double(now() - start);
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
    const int rounds = qEnvironmentVariableIsSet("QM58_STARTUP_ROUNDS") ? qEnvironmentVariableIntValue("QM58_STARTUP_ROUNDS") : 8;
    folderOf(0);
    folderOf(1);
    QString busPid;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--fork"),
                                                  QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
        if (bus.waitForFinished(10000) && bus.exitCode() == 0) {
            const QList<QByteArray> lines = bus.readAllStandardOutput().trimmed().split('\n');
            if (lines.size() >= 2) {
                qputenv("DBUS_SESSION_BUS_ADDRESS", lines[0].trimmed());
                busPid = QString::fromLatin1(lines[1].trimmed());
            }
        }
    }

    struct Measured {
        QString key;
        std::function<double()> run;
    };
    const QList<Measured> measured{
        {QStringLiteral("mdb program"), [] { return runProgram(0); }},
        {QStringLiteral("mdb engine"), [] { return runEngine(0); }},
        {QStringLiteral("fdb program"), [] { return runProgram(1); }},
        {QStringLiteral("fdb engine"), [] { return runEngine(1); }},
        {QStringLiteral("bare window"), [] { return runBareWindow(); }},
    };
    const double load = [] {
        QFile file(QStringLiteral("/proc/loadavg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1.0;
    }();
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < measured.size(); ++i) {
            const Measured& m = measured[(round + i) % measured.size()];
            // Each start begins on a quiet machine: the display server and the bus have finished
            // tidying up after the program before (a closed window's resources, its connection).
            QThread::msleep(300);
            samples()[m.key].append(m.run());
        }

    if (!busPid.isEmpty())
        QProcess::execute(QStringLiteral("kill"), {busPid});
    std::printf("medians (ms) of %d rounds, load average %.2f at the start, %s\n", rounds, load,
                busPid.isEmpty() ? "the environment's session bus (if any)" : "a private session bus");
    for (const Measured& m : measured) {
        QList<double> v = samples().value(m.key);
        std::sort(v.begin(), v.end());
        std::printf("  %-12s median %6.1f  min %6.1f  max %6.1f\n", qPrintable(m.key), median(v), v.value(0),
                    v.value(v.size() - 1));
    }
    const double bare = median(samples().value(QStringLiteral("bare window")));
    for (int kind : {0, 1}) {
        const QString k = QString::fromLatin1(kKinds[kind]);
        const double program = median(samples().value(k + QStringLiteral(" program")));
        const double engine = median(samples().value(k + QStringLiteral(" engine")));
        std::printf("%s: program %.0f, bare window %.0f + engine %.0f = floor %.0f, program/floor %.2f\n",
                    qPrintable(k), program, bare, engine, bare + engine, program / (bare + engine));
    }
    for (auto it = samples().cbegin(); it != samples().cend(); ++it)
        if (it.key().contains(QLatin1String(" step: ")))
            std::printf("  %s: %.1f\n", qPrintable(it.key()), median(it.value()));
    return 0;
}
