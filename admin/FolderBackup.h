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
