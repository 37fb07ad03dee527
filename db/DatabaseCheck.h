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
