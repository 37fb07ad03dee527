#pragma once
// Copies of the agency's two databases (main and pictures), taken while the program runs,
// rotated, and restored into a program folder.
//
// A copy is a folder "yyyyMMdd-HHmmss" in the backup folder holding one file per database:
// the desktop kind's file as SQLite writes it with VACUUM INTO (a consistent copy while others
// write), the server kind's as Firebird's backup service writes it ("<name>.fbk"). A copy is
// made under a hidden temporary name and renamed only when complete, so a folder with the
// final name is always whole.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "db/SqlDialect.h"

struct BackupSource
{
    DbKind kind = DbKind::None;
    QString mainPath;        // the databases as configured (absolute local paths)
    QString picturePath;
    ServerCredentials credentials;
};

struct BackupCopy
{
    QString dir;             // absolute folder of the copy
    QDateTime taken;         // from the folder's name
};

struct BackupResult
{
    bool ok = false;
    QString message;         // "备份完成：…" or "备份失败：…"
    QString dir;             // the new copy
};

// Folder name of a copy taken at `t`.
QString BackupFolderName(const QDateTime& t);
// The complete copies in `folder`, newest first (temporary and foreign folders are skipped).
QList<BackupCopy> ListBackups(const QString& folder);
// Whether a copy of that day exists.
bool HasBackupOn(const QString& folder, const QDate& day);

// Copies both databases of `source` into a new copy in `folder` (made when missing).
// `progress` gets the part done, 0..100, and may be called from this thread only.
BackupResult MakeBackup(const BackupSource& source, const QString& folder, const QDateTime& taken,
                        const std::function<void(int)>& progress = {});

// Which of the copies (taken at these moments, any order) rotation removes: it keeps the newest
// copy of each of the `keepDaily` newest days and of each of the `keepWeekly` newest weeks
// (ISO weeks), and always the newest copy.
QList<QDateTime> CopiesToRemove(const QList<QDateTime>& copies, int keepDaily, int keepWeekly);
// Removes what CopiesToRemove names; the number removed.
int RotateBackups(const QString& folder, int keepDaily, int keepWeekly);

// Whether a program runs on `programFolder` (it holds RunningLockPath while it runs).
bool ProgramRunsOn(const QString& programFolder);
QString RunningLockPath(const QString& programFolder);

// Restores the copy in `copyDir` over the databases of `target` (paths of the program folder's
// 配置.ini): each is rebuilt beside its place, checked (the program's tables all readable, the
// engine's integrity check), and only then put in place. Refused while a program runs on the
// folder. The message says what was done or what is wrong.
BackupResult RestoreBackup(const QString& copyDir, const QString& programFolder);

// The checks of a restored database: "" when it opens, every table of the program's schema is
// readable and the engine finds it sound; otherwise what is wrong.
QString CheckRestoredDatabase(DbKind kind, const QString& path, bool pictures, const ServerCredentials& credentials);
