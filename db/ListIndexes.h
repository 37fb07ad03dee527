#pragma once
// Indexes that later versions of the program rely on, made in databases created before them.
//
// The log is listed by its time and then its key, in both directions (the end of a long list is
// read from the other end). The server kind needs an index on both columns for each direction;
// the desktop kind's index on the time already ends in the key. A database made before these
// indexes existed still lists correctly without them, only slower: making them is tried once,
// and a refusal (another workstation holding the table, say) is left for the next start.
#include <QStringList>

class DbConnection;

// Makes the missing indexes; returns the names of those it made.
QStringList EnsureListIndexes(DbConnection& connection);
