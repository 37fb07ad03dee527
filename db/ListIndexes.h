#pragma once
// Indexes that later versions of the program rely on, made in databases created before them.
//
// The log is listed by its time and then its key, in both directions (the end of a long list is
// read from the other end). The server kind needs an index on both columns for each direction;
// the desktop kind's index on the time already ends in the key. The reminder counts after login
// and the start-up search for lapsed holds have indexes of their own on both kinds. A database
// made before these indexes existed still works without them, only slower: making them is
// tried once per start, and a refusal (another workstation holding the table, say) is left for
// the next start.
#include <QStringList>

class DbConnection;

// Makes the missing indexes; returns the names of those it made.
QStringList EnsureListIndexes(DbConnection& connection);
