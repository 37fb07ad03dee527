/*
 * Makes backups of a program folder's databases and reports on backups taken on a server.
 * BackupProgramFolder takes the database paths and credentials from 配置.ini (StartupConfig). It
 * takes the backup folder and keep counts from that folder's own 其它配置.ini. It copies with
 * MakeBackup and rotates only after a successful copy. RunServerBackupJob adds an operation-log
 * row on the shared connection, and LastServerBackup reads the newest such row back for
 * ServerBackupStatus.
 */
#include "admin/FolderBackup.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "admin/AppConfig.h"
#include "admin/OperationLog.h"
#include "core/ProgramFolder.h"
#include "db/AppDatabase.h"
#include "db/EngineText.h"
#include "db/ServerUsers.h"
#include "db/StartupConfig.h"

namespace {

// Reads the given folder's file, not Settings(), so a folder other than this run's can be backed
// up with its own settings.
AppConfig settingsOf(const QString& programFolder)
{
    return AppConfig::ReadFile(ProgramFolder::Resolve(QString::fromUtf8(AppConfig::kFileName), programFolder));
}

}  // namespace

QString BackupFolderOf(const QString& programFolder)
{
    return ProgramFolder::Resolve(settingsOf(programFolder).backupFolder(), programFolder);
}

BackupResult BackupProgramFolder(const QString& programFolder, const QDateTime& now,
                                 const std::function<void(int)>& progress)
{
    const StartupConfig config = StartupConfig::Read(programFolder);
    BackupSource source;
    source.kind = SqlDialect::KindOfPath(config.databasePath);
    source.mainPath = config.databasePath;
    source.picturePath = config.picturePath;
    source.credentials = config.credentials;
    const AppConfig settings = settingsOf(programFolder);
    const QString folder = ProgramFolder::Resolve(settings.backupFolder(), programFolder);
    BackupResult result = MakeBackup(source, folder, now, progress);
    if (result.ok) {
        // Runs only when the copy succeeded. A removal count of 2, for example, appends
        // "（删除旧备份2份）" to the message.
        const int removed = RotateBackups(folder, settings.keepDailyBackups(), settings.keepWeeklyBackups());
        if (removed > 0)
            result.message += QStringLiteral("（删除旧备份%1份）").arg(removed);
    }
    return result;
}

std::optional<BackupResult> DailyBackup(const QString& programFolder, const QDateTime& now,
                                        const std::function<void(int)>& progress)
{
    // A later start on a day that already has a copy returns nullopt without reading 配置.ini.
    if (HasBackupOn(BackupFolderOf(programFolder), now.date()))
        return std::nullopt;
    return BackupProgramFolder(programFolder, now, progress);
}

bool IsServerAgency(const QString& databasePath)
{
    return !SplitServerPath(databasePath).server.isEmpty();
}

BackupResult RunServerBackupJob(const QString& programFolder, const QDateTime& now)
{
    BackupResult result = BackupProgramFolder(programFolder, now);
    if (!result.ok)
        return result;
    const StartupConfig config = StartupConfig::Read(programFolder);
    // Because of the short-circuit, no log row is written when connecting fails. The row's text is
    // the marker plus the copy's folder, which LastServerBackup's LIKE finds.
    const bool logged = ConnectSharedDb(config.databasePath, config.picturePath, config.credentials)
        && WriteLog(LogAction::Operate, LogInfo(kServerBackupLogText, result.dir));
    if (!logged) {
        // The copy stays on disk and rotation has already run; only the result turns to failure.
        result.ok = false;
        result.message += QStringLiteral("；但未能记入数据库日志：") + SharedDb().connection.LastError();
    }
    // Runs whether or not the row was written.
    CloseSharedDb();
    return result;
}

std::optional<QDateTime> LastServerBackup(QString* error)
{
    // Stores the reason and returns nullopt. Because error is cleared first, an empty error
    // alongside nullopt means no matching row or an unreadable date.
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (error)
        error->clear();
    EnsureConnected();
    DbConnection& c = SharedDb().connection;
    if (!c.IsOpen())
        return failed(c.LastError().isEmpty() ? c.NotOpenText() : c.LastError());
    // Newest first by the log's date index: the scan stops at the latest backup's row.
    QSqlQuery q(c.Database());
    q.setForwardOnly(true);
    // The Fdb kind limits rows with FIRST 1 after SELECT; other kinds use LIMIT 1 at the end.
    const QString first = c.Kind() == DbKind::Fdb ? QStringLiteral("FIRST 1 ") : QString();
    const QString limit = c.Kind() == DbKind::Fdb ? QString() : QStringLiteral(" LIMIT 1");
    q.prepare(QStringLiteral("SELECT ") + first + QStringLiteral("log_data FROM log WHERE log_name = ? AND log_info LIKE ? "
                                                                 "ORDER BY log_data DESC")
              + limit);
    q.addBindValue(LogAction::Operate);
    q.addBindValue(QStringLiteral("%") + kServerBackupLogText + QStringLiteral("%"));
    if (!q.exec())
        return failed(c.ErrorText(q.lastError()));
    // Having no row at all reads as "never" and is not an error.
    if (!q.next())
        return std::nullopt;
    const QVariant value = q.value(0);
    // Some drivers return the column as text, so a failed conversion is parsed once more in the
    // stored text format.
    const QDateTime taken = value.toDateTime();
    if (taken.isValid())
        return taken;
    const QDateTime parsed = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return parsed.isValid() ? std::optional(parsed) : std::nullopt;
}

QString ServerBackupStatus(const std::optional<QDateTime>& last, const QDateTime& now, const QString& readError)
{
    if (!readError.isEmpty())
        return QStringLiteral("服务器备份：") + ReadFailedText(readError);
    if (!last || !last->isValid())
        return QStringLiteral("服务器备份：无记录（请检查服务器上的备份任务）");
    QString text = QStringLiteral("服务器备份：") + last->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Warns only past 48 hours. For example, a backup on Monday at 01:00 warns from Wednesday at
    // 01:01 but not at 00:59.
    if (last->addDays(2) < now)
        text += QStringLiteral("（已超过两天，请检查服务器上的备份任务）");
    return text;
}
