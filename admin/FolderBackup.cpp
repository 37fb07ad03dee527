#include "admin/FolderBackup.h"

#include <QDir>

#include "admin/AppConfig.h"
#include "core/ProgramFolder.h"
#include "db/StartupConfig.h"

namespace {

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
        const int removed = RotateBackups(folder, settings.keepDailyBackups(), settings.keepWeeklyBackups());
        if (removed > 0)
            result.message += QStringLiteral("（删除旧备份%1份）").arg(removed);
    }
    return result;
}

std::optional<BackupResult> DailyBackup(const QString& programFolder, const QDateTime& now,
                                        const std::function<void(int)>& progress)
{
    if (HasBackupOn(BackupFolderOf(programFolder), now.date()))
        return std::nullopt;
    return BackupProgramFolder(programFolder, now, progress);
}
