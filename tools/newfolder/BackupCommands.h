#pragma once
// The folder tool's backup commands: back a program folder up now, list its copies, restore one.
#include <QString>

// Each prints what it did (or why not) and returns the exit status.
int BackupNow(const QString& programFolder);
int ListCopies(const QString& programFolder);
// `copy`: a copy's folder, or its name ("20261213-083000") in the folder's backup folder.
int RestoreCopy(const QString& copy, const QString& programFolder);
