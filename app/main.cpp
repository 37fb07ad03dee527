// Start-up: one copy per user, the ini files, the database, then the main window.
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>

#include <chrono>

#include <cstdio>
#include <future>
#include <memory>

#include "admin/Operators.h"
#include "admin/OperationLog.h"
#include "core/FileLock.h"
#include "core/PrivateFiles.h"
#include "core/ProgramFolder.h"
#include "app/QuitOnSignals.h"
#include "app/SingleInstance.h"
#include "app/StartupProbe.h"
#include "db/StartupConfig.h"
#include "app/StartupSteps.h"
#include "app/StartupTasks.h"
#include "app/SessionHooks.h"
#include "app/TaskWindowCatalog.h"
#include "db/AppDatabase.h"
#include "db/Backup.h"
#include "db/DatabaseCheck.h"
#include "db/NumberColumns.h"
#include "setup/DataChoice.h"
#include "ui/shell/BackupRunner.h"
#include "ui/shell/DataChoiceWindow.h"
#include "ui/shell/DesktopSetup.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/NumberUpgradeWindow.h"
#include "ui/widgets/MessageSeam.h"

namespace {

// Tells why the program cannot start on one of its databases, titled by the cause.
int Refuse(const StartupRefusal& refusal)
{
    Messages::Show(nullptr, refusal.title, refusal.text);
    CloseSharedDb();
    return 1;
}

// The picture database is opened and checked as the main one is: a missing or broken one
// is refused now, not found out by the first picture or the next backup. On the server kind
// each attachment takes tens of milliseconds, so it is checked on a thread of its own while the
// main one opens; a desktop kind's file is checked by the thread that opens the main one, right
// after it (a third thread would only take the window's core from it). Its connection is then
// handed to the window thread and stays open, unused, while the program runs: on the embedded
// server kind the engine opens and closes a database file with its first and last attachment,
// which the later attachments to the picture database (the start-up's tidying, every picture
// window) would each pay again.
struct PictureCheck
{
    bool opened = false;
    QString problem;
    std::shared_ptr<DbConnection> connection;   // the open connection, the window thread's
};

std::shared_future<PictureCheck> CheckPictureDatabase(const StartupConfig& config)
{
    const SqlDialect dialect = SqlDialect::ForPath(config.databasePath, config.credentials);
    const QString text = dialect.Kind() == DbKind::None ? QString() : dialect.ConnectionText(config.picturePath);
    QThread* windowThread = QThread::currentThread();
    const auto launch = dialect.Kind() == DbKind::Mdb ? std::launch::deferred : std::launch::async;
    return std::async(launch, [text, path = config.databasePath, windowThread] {
        PictureCheck check;
        if (text.isEmpty()) {
            check.problem = QStringLiteral("无法识别的数据库类型：") + path;
            return check;
        }
        auto pictures = std::make_shared<DbConnection>();
        check.opened = pictures->Open(text);
        check.problem = check.opened ? ProgramDatabaseProblem(*pictures, SchemaPart::Pictures) : pictures->LastError();
        if (!check.problem.isEmpty())
            return check;
        if (QSqlDriver* driver = pictures->Database().driver())
            driver->moveToThread(windowThread);
        check.connection = std::move(pictures);
        return check;
    }).share();
}

// The main database is opened and checked on a thread of its own while the window is built.
// When it needs nothing done on screen, that thread then runs the start-up steps that read it
// (lookup lists, numbering prefixes, ...) while the window is shown and painted; the
// connection is then handed to the window thread, which alone uses it from there on.
struct MainOpening
{
    bool opened = false;
    QString problem;            // why it did not open, or why the program cannot work on it
    bool upToDate = false;      // the number columns are in place: nothing to upgrade on screen
    bool laterTablesAdded = false;
    QString laterTablesError;
    bool stepsRun = false;      // the steps handed to the thread ran there
    QStringList idleSteps;      // background steps that found nothing to do
};

struct Opening
{
    std::future<MainOpening> checked;   // opened and checked: the window may be shown
    std::future<void> handedOver;       // the connection is the window thread's
    std::future<void> thread;
};

Opening OpenMainDatabase(const StartupConfig& config, StartupTasks::Batch steps,
                         std::shared_future<PictureCheck> pictures)
{
    QThread* windowThread = QThread::currentThread();
    auto checked = std::make_shared<std::promise<MainOpening>>();
    auto handedOver = std::make_shared<std::promise<void>>();
    Opening opening{checked->get_future(), handedOver->get_future(), {}};
    opening.thread = std::async(std::launch::async, [config, windowThread, checked, handedOver,
                                                     steps = std::move(steps), pictures] {
        MainOpening result;
        DbConnection& connection = SharedDb().connection;
        result.opened = ConnectSharedDb(config.databasePath, config.picturePath, config.credentials);
        if (!result.opened)
            result.problem = connection.LastError();
        else
            result.problem = ProgramDatabaseProblem(connection, SchemaPart::Main);
        if (result.opened && result.problem.isEmpty()) {
            // An upgrade shows its progress, so it is left to the window thread; so are the
            // tables added since, which come after it, and then the steps.
            result.upToDate = NumberColumnsReady(connection);
            if (result.upToDate)
                result.laterTablesAdded = AddLaterTables(connection, &result.laterTablesError);
        }
        result.stepsRun = result.upToDate && result.laterTablesAdded;
        // A picture check left to this thread runs here, before the window is told.
        if (result.stepsRun && pictures.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
            pictures.wait();
        if (result.stepsRun) {
            result.idleSteps = steps.Idle();
            checked->set_value(result);
            steps.Run();
        }
        if (QSqlDriver* driver = connection.Database().driver())
            driver->moveToThread(windowThread);
        if (!result.stepsRun)
            checked->set_value(result);
        handedOver->set_value();
        // Wakes the window thread, which waits for the connection in its event loop.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
    });
    return opening;
}

// Handles the window's events, except the operator's input, until the connection is the
// window thread's: the window is shown and painted meanwhile, and no click, key or closing of
// the window can reach the database before. A closing asked for meanwhile follows then; so does
// a SIGTERM or SIGINT (its notifier waits for the event loop, which alone can be asked to end).
void WaitForConnection(const std::future<void>& handedOver, QWidget& window)
{
    struct HoldClose : QObject {
        bool asked = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            asked = true;
            event->ignore();
            return true;
        }
    } holdClose;
    window.installEventFilter(&holdClose);
    while (handedOver.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                        | QEventLoop::WaitForMoreEvents);
    window.removeEventFilter(&holdClose);
    if (holdClose.asked)
        QTimer::singleShot(0, &window, &QWidget::close);
}

// Said once per start, in the status bar and the operation log: the server password in 配置.ini
// can be read by other accounts of this machine (系统设置 offers to correct it).
void WarnOfReadableSecrets(MainWindow& window)
{
    const QString warning = PrivateFiles::ConfigExposureWarning(ProgramFolder::Path());
    if (warning.isEmpty())
        return;
    window.ShowNotice(warning);
    WriteLog(LogAction::Operate, LogInfo(LogText::Security, warning));
}

// The program folder of this run: "--dir", a 配置.ini beside the program, or the folder chosen
// before. A start from the desktop menu without any asks in the first-run window; "" when the
// user closes it. Runs without anyone at the screen never ask: they go on with the program's
// own folder, whose missing 配置.ini is then reported as before.
QString ChooseProgramFolder()
{
    const QString folder = DataChoice::StartFolder(QApplication::arguments(), QApplication::applicationDirPath());
    if (!folder.isEmpty())
        return folder;
    if (!qEnvironmentVariableIsEmpty("QM58_NONINTERACTIVE"))
        return QApplication::applicationDirPath();
    DataChoiceWindow chooser;
    chooser.exec();
    return chooser.Folder();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's list of connections must outlive the shared connection, which closes itself when
    // the program ends: making the list first makes it go last.
    StartupProbe::Mark("main");
    // Answered before anything else, without a display.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("qm58 %s\n", QM58_VERSION);
            return 0;
        }
    }
    // Whatever the program writes (databases, backups, exports, settings) is its user's alone
    // until the program folder names a group that shares it.
    PrivateFiles::Apply();
    QSqlDatabase::contains(QString());
    std::future<void> fontConfiguration = ReadFontConfigurationAhead();

    QApplication app(argc, argv);
    StartupProbe::Mark("application");
    const std::future<void> sessionBus = ConnectSessionBusAhead();
    QApplication::setApplicationName(QString::fromUtf8(SingleInstance::kName));
    fontConfiguration.wait();
    PrepareDesktop();
    const NavigationPictures::DrawingAhead picturesAhead = MainWindow::DrawPicturesAhead();

    // Runs without anyone at the screen (tests, scripts) get messages on stderr instead of
    // dialogs that would wait for a click.
    StderrMessages stderrMessages;
    if (!qEnvironmentVariableIsEmpty("QM58_NONINTERACTIVE"))
        Messages::Install(&stderrMessages);

    SingleInstance instance;
    if (!instance.TryAcquire())
        return 0;

    const QString folder = ChooseProgramFolder();
    if (folder.isEmpty())
        return 0;
    ProgramFolder::Set(folder);
    const StartupConfig config = StartupConfig::Read(ProgramFolder::Path());
    PrivateFiles::Apply(PrivateFiles::GroupOf(ProgramFolder::Path()));
    // Held while the program runs, so that restoring a backup into this folder is refused.
    FileLock running(RunningLockPath(ProgramFolder::Path()));
    running.TryLock();

    StartupProbe::Mark("settings");
    RegisterStartupSteps(StartupTasks::Shared());
    const StartupTasks::Batch databaseSteps = StartupTasks::Shared().PendingSteps();
    const std::shared_future<PictureCheck> pictureCheck = CheckPictureDatabase(config);
    Opening mainOpening = OpenMainDatabase(config, databaseSteps, pictureCheck);

    // Built while the databases open: the window reads nothing from them until it is shown.
    SetInitialOperatorPassword(config.initialPassword);
    RegisterTaskWindows();
    StartupProbe::Mark("registered");
    MainWindow window;
    window.SetBackgroundPicture(config.backgroundPath);
    InstallSessionHooks(window);
    window.ResetNavigation();
    StartupProbe::Mark("window built");

    const MainOpening opening = mainOpening.checked.get();
    // Until the connection is handed over only the opening thread uses it. When it runs no
    // steps (the database is refused or needs work on screen) it hands it over at once.
    if (!opening.stepsRun)
        mainOpening.handedOver.wait();
    if (!opening.opened)
        return Refuse(DatabaseRefusal(SchemaPart::Main, config.databasePath, false, opening.problem));
    StartupProbe::Mark("connected");
    // A file that opens is not yet one the program can work on (the wrong kind, no tables,
    // cut short): refused here by name rather than as a wrong operator number at login.
    if (!opening.problem.isEmpty())
        return Refuse(DatabaseRefusal(SchemaPart::Main, config.databasePath, true, opening.problem));
    const PictureCheck& pictures = pictureCheck.get();
    if (!pictures.problem.isEmpty()) {
        // The steps may be reading the main database meanwhile: its connection is closed once back.
        mainOpening.handedOver.wait();
        return Refuse(DatabaseRefusal(SchemaPart::Pictures, config.picturePath, pictures.opened, pictures.problem));
    }
    const std::shared_ptr<DbConnection> pictureDatabase = pictures.connection;
    StartupProbe::Mark("checked");
    // A database made by an earlier version gets the numbers its lists search by, before any
    // window searches them, and then the tables added since.
    if (!opening.upToDate && !BringNumberColumnsUpToDate()) {
        CloseSharedDb();
        return 1;
    }
    QString laterTablesError = opening.laterTablesError;
    if (!(opening.upToDate ? opening.laterTablesAdded : AddLaterTables(SharedDb().connection, &laterTablesError))) {
        Messages::Show(nullptr, Messages::HintTitle(), QStringLiteral("数据库升级失败：") + laterTablesError,
                       MessageIcon::Warning);
        CloseSharedDb();
        return 1;
    }
    // After the first connection: the client library installs its own handlers for these then.
    QuitOnSignals::Install();
    // Their connections open while the window is shown (those with nothing to do open none).
    StartupTasks::Shared().SkipIdle(opening.idleSteps);
    StartupTasks::Shared().StartBackground();

    window.showMaximized();
    StartupProbe::Mark("window shown");
    bool connectionHere = false;
    StartupProbe::QuitWhenReady(&window, [&connectionHere] { return connectionHere && StartupTasks::Shared().Finished(); });
    WaitForConnection(mainOpening.handedOver, window);
    connectionHere = true;
    if (opening.stepsRun)
        StartupTasks::Shared().MarkRun(databaseSteps);
    WarnOfReadableSecrets(window);

    // Steps not run yet (after an upgrade on screen) run here on the window thread, each as
    // soon as the event loop is idle.
    StartupTasks::Shared().Start();
    // The first start of a day copies both databases (on a thread of its own).
    BackupRunner::StartDaily();
    const int result = app.exec();
    StartupTasks::Shared().WaitForBackground();   // a step's work on its own connection ends first
    BackupRunner::Wait();
    if (pictureDatabase)
        pictureDatabase->Close();
    CloseSharedDb();
    return result;
}
