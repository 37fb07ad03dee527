#pragma once
// The agency's own user on a Firebird server. The workstations connect as this user, which owns
// the agency's two databases; SYSDBA's password is needed only to make it, and is kept nowhere.
#include <QString>

#include "db/SqlDialect.h"

// A new user name for an agency: "QM58_" and eight letters or digits.
QString NewAgencyUserName();
// A new password: 24 letters and digits from the system's random source.
QString NewServerPassword();

// Makes `user` with `password` on `server` ("host" or "host/port"), through its service manager
// as `admin` (SYSDBA). The engine's error text, or "".
QString CreateServerUser(const QString& server, const ServerCredentials& admin, const QString& user,
                         const QString& password);
// Removes `user` from `server` again. The engine's error text, or "".
QString DropServerUser(const QString& server, const ServerCredentials& admin, const QString& user);

// A database path as the program's ini files give it, split into the server ("host" or
// "host/port"; empty for a file opened by this process) and the path on that server.
struct ServerPath {
    QString server;
    QString file;
};
ServerPath SplitServerPath(const QString& path);
