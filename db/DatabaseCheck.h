#pragma once
// Whether an opened database is one the program can work on, asked once at start-up: a file
// of the wrong kind, an empty one or one without the program's tables is refused then, with a
// message naming it, instead of failing later on every read.
#include <QString>

#include "db/DatabaseCreator.h"

class DbConnection;

// Tables of the main database that later versions of the program added: a database made before
// them is not refused for their lack, and gets them at start-up (AddLaterTables).
QStringList LaterTables();
// Creates the later tables that the database lacks, with their indexes, as the schema has them.
// False with the reason in *error when a statement failed.
bool AddLaterTables(DbConnection& connection, QString* error);

// Empty when every table of the schema is there and the first row of each can be read;
// otherwise what is wrong, naming the database.
QString ProgramDatabaseProblem(DbConnection& connection, SchemaPart part);

// Why the program cannot start on one of its two databases, titled by the cause.
struct StartupRefusal
{
    enum class Cause {
        NoPath,             // 配置.ini names no path
        UnknownKind,        // neither .mdb nor .fdb
        FileMissing,        // a local file that is not there
        ServerUnreachable,  // a server path whose server did not answer
        Unusable,           // it opened (or is there) but is not a database the program can use
    };
    Cause cause = Cause::Unusable;
    QString title;   // the message box's title: the cause in a few words
    QString text;    // its first line(s) again, then the reason naming the file
};

// The refusal for the main (`part` Main) or picture database at `path` that could not be
// opened (`opened` false; `reason` the connection's LastError()) or that opened but fails
// ProgramDatabaseProblem (`reason` its text).
StartupRefusal DatabaseRefusal(SchemaPart part, const QString& path, bool opened, const QString& reason);
