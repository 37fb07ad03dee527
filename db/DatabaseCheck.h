#pragma once
// Whether an opened database is one the program can work on, asked once at start-up: a file
// of the wrong kind, an empty one or one without the program's tables is refused then, with a
// message naming it, instead of failing later on every read.
#include <QString>

#include "db/DatabaseCreator.h"

class DbConnection;

// Empty when every table of the schema is there and the first row of each can be read;
// otherwise what is wrong, naming the database.
QString ProgramDatabaseProblem(DbConnection& connection, SchemaPart part);
