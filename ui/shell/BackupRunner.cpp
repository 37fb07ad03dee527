#include "ui/shell/BackupRunner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>

#include <memory>
#include <utility>

#include "admin/FolderBackup.h"
#include "admin/OperationLog.h"
#include "core/ProgramFolder.h"
#include "db/AppDatabase.h"
#include "ui/shell/MainWindow.h"

namespace {

QPointer<QThread>& current()
{
    static QPointer<QThread> thread;
    return thread;
}

void report(const BackupResult& result, const BackupRunner::Done& done)
{
    // The status pane says so when the backup's row of the operation log could not be written.
    const bool logged = WriteLog(LogAction::Operate, LogInfo(LogText::Backup, result.message));
    if (MainWindow* main = MainWindow::Instance())
        main->StatusPane(1)->setText(logged ? result.message : result.message + QStringLiteral("（日志未写入）"));
    if (done)
        done(result);
}

void showRunning()
{
    if (MainWindow* main = MainWindow::Instance())
        main->StatusPane(1)->setText(QStringLiteral("正在备份数据…"));
}

bool start(bool daily, const BackupRunner::Done& done)
{
    if (BackupRunner::Running())
        return false;
    const QString folder = ProgramFolder::Path();
    const QDateTime now = QDateTime::currentDateTime();
    auto outcome = std::make_shared<std::optional<BackupResult>>();
    // The daily copy says so once it begins copying: a start that finds today's copy there
    // already leaves the status bar as it was (and the window is not laid out again for it).
    QThread* thread = QThread::create([folder, now, daily, outcome] {
        const auto announce = [announced = false](int) mutable {
            if (std::exchange(announced, true))
                return;
            QMetaObject::invokeMethod(qApp, [] { showRunning(); });
        };
        *outcome = daily ? DailyBackup(folder, now, announce) : std::optional(BackupProgramFolder(folder, now));
    });
    current() = thread;
    QObject::connect(thread, &QThread::finished, qApp, [thread, outcome, done] {
        thread->deleteLater();
        if (outcome->has_value())
            report(**outcome, done);
    });
    if (!daily)
        showRunning();
    thread->start(QThread::LowPriority);
    return true;
}

}  // namespace

bool BackupRunner::StartDaily(const Done& done)
{
    // A server agency is backed up on the server; its workstations show when that last worked.
    if (IsServerAgency(SharedDb().databasePath)) {
        if (MainWindow* main = MainWindow::Instance()) {
            QString error;
            const std::optional<QDateTime> last = LastServerBackup(&error);
            main->StatusPane(1)->setText(ServerBackupStatus(last, QDateTime::currentDateTime(), error));
        }
        return false;
    }
    return start(true, done);
}

bool BackupRunner::StartNow(const Done& done)
{
    return start(false, done);
}

bool BackupRunner::Running()
{
    return current() && current()->isRunning();
}

void BackupRunner::Wait()
{
    if (QThread* thread = current())
        thread->wait();
}
