#pragma once
// Backups of a program folder: its two databases (paths from 配置.ini) copied into its backup
// folder (其它配置.ini: 备份文件夹, default "备份" in the program folder), then the copies
// rotated (每日备份保留数 / 每周备份保留数).
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "db/Backup.h"

// The backup folder of a program folder, absolute.
QString BackupFolderOf(const QString& programFolder);

// Makes a copy taken `now` and rotates; a failure leaves every earlier copy in place.
BackupResult BackupProgramFolder(const QString& programFolder, const QDateTime& now,
                                 const std::function<void(int)>& progress = {});

// The copy of the first start of a day: made only when the folder holds none of that day.
// nullopt when there is one already.
std::optional<BackupResult> DailyBackup(const QString& programFolder, const QDateTime& now,
                                        const std::function<void(int)>& progress = {});

// ---- A server agency -------------------------------------------------------------------
// Its databases are backed up on the server by a job of its own (the folder tool's --backup,
// run daily by a systemd timer), not by the workstations; the job records each success as a
// row of the operation log, which every workstation reads.

// Whether the databases of `databasePath` are reached through a server ("host[/port]:path").
bool IsServerAgency(const QString& databasePath);
// log_info of the job's row: " [服务器备份] " + the copy's folder.
inline const QString kServerBackupLogText = QStringLiteral(" [服务器备份] ");

// The job on `programFolder` (whose 配置.ini names the databases as the server reaches them,
// "localhost:/srv/agency/房产中介.fdb", and the agency's user): the copy through the server's
// backup service into the folder's backup folder, the rotation, and on success the log row in
// the main database. A failure is the result's message (and no row).
BackupResult RunServerBackupJob(const QString& programFolder, const QDateTime& now);

// When the job last succeeded, read on the shared connection; nullopt when never, or when the
// log cannot be read, which then sets `error` to why (and leaves it empty otherwise).
std::optional<QDateTime> LastServerBackup(QString* error = nullptr);
// The status pane's text: "服务器备份：yyyy-MM-dd HH:mm", with a warning when that is more than
// two days before `now` or there is none; "服务器备份：查询失败：…" when the log could not be read.
QString ServerBackupStatus(const std::optional<QDateTime>& last, const QDateTime& now,
                           const QString& readError = {});
