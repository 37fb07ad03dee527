#pragma once
// Makes a new program folder: 配置.ini and 其它配置.ini, the export folder and, unless the folder
// is to use a server's databases, a main and a picture database of its kind with the default
// rows (and a sample agency when asked). Used by the folder tool and the program's first-run
// window alike.
#include <QString>
#include <functional>

#include "db/SqlDialect.h"

struct FolderRequest {
    QString target;                 // the folder to make: absent, or an empty folder
    DbKind kind = DbKind::Mdb;
    qint64 demo = 0;                // listings of the sample agency; 0 for an empty agency
    QString group;                  // local group that shares the folder; empty for none
    ServerCredentials credentials;  // written into 配置.ini; the databases are made as this user
    // Databases that exist already (a server's, "host:path"): the folder names them and makes
    // none of its own. Both or neither.
    QString mainDatabase;
    QString pictureDatabase;
};

// Why `target` cannot become a new program folder ("" when it can): a file of that name, a
// folder that is not empty, a parent that is missing or not writable.
QString FolderTargetProblem(const QString& target);

// Makes the folder of `request`. Everything is made in a hidden sibling and renamed into place
// at the end, so a failure or an interruption never leaves a half-made folder under the target
// name (the next run for the same target removes what a killed one left). `say` (when given)
// reports the steps. False with `error` when anything fails.
bool MakeProgramFolder(const FolderRequest& request, const std::function<void(const QString&)>& say,
                       QString* error);
