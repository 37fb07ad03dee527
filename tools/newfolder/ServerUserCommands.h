#pragma once
// The folder tool's commands for the agency's own user on a Firebird server.
#include <QString>

#include "db/SqlDialect.h"

// Makes the agency's user on `server` as `admin` (SYSDBA): `agency` gets the new name and
// password. False with `error` when the server refuses.
bool MakeAgencyUser(const QString& server, const ServerCredentials& admin, ServerCredentials* agency,
                    QString* error);

// Moves the server databases of `programFolder`, which its 配置.ini reaches as SYSDBA, to a user
// of the agency's own: makes the user, rebuilds each database from a backup as that user (its
// owner then), puts it in place (the old file stays as "*.before-own-user") and writes the user
// and its password into 配置.ini instead of SYSDBA's. Runs on the server, while no workstation
// is connected. The exit status.
int MoveToOwnUser(const QString& programFolder, const QString& server, const ServerCredentials& admin);
