#pragma once
// Generated record numbers claimed once across all workstations of a server database.
//
// Two workstations saving in the same second compose the same number. Inserting it straight
// into the record's table makes the second wait for the first one's whole transaction (the
// key is held until it commits) and then fail on it; with several workstations such waits
// chain up and even cycle (a new listing holds its building's number while it waits for its
// own). So on a server database a number is first claimed in table qm58_claims by a
// transaction of its own that commits at once and never waits: a number claimed by someone
// else, or being claimed at this moment, is given up at once and the next suffix taken. The
// desktop kind writes one transaction at a time (the file is the lock), and a Firebird file
// opened embedded is locked for this process alone: neither needs claims.
#include <QString>
#include <QStringList>

#include "db/SqlDialect.h"

class DbConnection;

enum class NumberClaim {
    Claimed,      // this workstation's now
    Taken,        // claimed before (here or elsewhere): take the next suffix
    Unavailable,  // no claims here (desktop kind, an embedded file, a database without the table):
                  // just insert
};

// Claims `number` of `table` (the claim is committed on its own, whatever happens to the
// caller's transaction).
NumberClaim ClaimRecordNumber(DbConnection& connection, const QString& table, const QString& number);
// Claims several at once, in one statement and one commit: what became of each, in order. With
// `keyColumn`, a number already stored in that column of `table` counts as Taken too (asked in
// the same statement, with what other workstations have committed).
// With `highestSuffix`, it is set to the highest N of the claims "base-N" of `table` made so far
// by any workstation (0 when none): where the next free numbers of that second begin.
QList<NumberClaim> ClaimRecordNumbers(DbConnection& connection, const QString& table, const QStringList& numbers,
                                      const QString& keyColumn = {}, const QString& base = {},
                                      int* highestSuffix = nullptr);

// The claims table of a new database of the kind (none on the desktop kind).
QStringList NumberClaimStatements(DbKind kind);
// Whether the database has what NumberClaimStatements makes; EnsureNumberClaims makes it.
bool NumberClaimsReady(DbConnection& connection);
bool EnsureNumberClaims(DbConnection& connection, QString* error = nullptr);

// Forgets claims older than a day: their second is long past, so no number can meet them.
bool PruneNumberClaims(DbConnection& connection);
