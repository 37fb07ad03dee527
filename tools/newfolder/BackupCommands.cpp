/*
 * Carries out the folder tool's backup commands on top of the folder-backup functions. Each
 * command works out where the copies are or which copy is meant, makes one call and turns its
 * result into a message on stderr and an exit status of 0 or 1. Dated copies are listed on stdout.
 */
#include "BackupCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "admin/FolderBackup.h"
#include "db/StartupConfig.h"

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Prints the result's message whether or not it worked, so failures and successes both leave a
// line on stderr.
int report(const BackupResult& r)
{
    say(r.message);
    return r.ok ? 0 : 1;
}

}  // namespace

int BackupNow(const QString& programFolder)
{
    const QDateTime now = QDateTime::currentDateTime();
    // On the server (the systemd timer's job): its service writes the copy, and the success is
    // recorded where the workstations read it.
    if (IsServerAgency(StartupConfig::Read(programFolder).databasePath))
        return report(RunServerBackupJob(programFolder, now));
    // Any other database setting makes this process copy the program folder itself, with the same
    // timestamp taken above.
    return report(BackupProgramFolder(programFolder, now));
}

int ListCopies(const QString& programFolder)
{
    const QString folder = BackupFolderOf(programFolder);
    const QList<BackupCopy> copies = ListBackups(folder);
    // No copies is not an error: the status stays 0, so scripts can list an empty folder.
    if (copies.isEmpty()) {
        say(QStringLiteral("%1 中没有备份。").arg(folder));
        return 0;
    }
    for (const BackupCopy& c : copies)
        std::printf("%s  %s\n", QFileInfo(c.dir).fileName().toLocal8Bit().constData(),
                    c.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLocal8Bit().constData());
    return 0;
}

int RestoreCopy(const QString& copy, const QString& programFolder)
{
    // A path relative to the working directory wins; only when that is not a folder is `copy`
    // taken as the name of a copy in the program folder's backup folder.
    QString dir = QDir::current().absoluteFilePath(copy);
    if (!QFileInfo(dir).isDir())
        dir = QDir(BackupFolderOf(programFolder)).absoluteFilePath(copy);
    if (!QFileInfo(dir).isDir()) {
        say(QStringLiteral("qm58-newfolder: 找不到备份“%1”。").arg(copy));
        return 1;
    }
    return report(RestoreBackup(dir, programFolder));
}
