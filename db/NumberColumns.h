#pragma once
// Numbers typed as text, read one way on both kinds, and kept as numbers where lists search them.
//
// Prices, areas and floors are stored as the text typed ("3000元", "89.5", "abc"). Such a text
// means the number it begins with, 0 when none, as Decimal::Leading reads it; in SQL both kinds
// read it the same way, to four decimal places:
//
//   qm58_units(text)   the number in ten-thousandths, a 64-bit integer: "89.5" is 895000,
//                      "3000元" 30000000, "abc", "" and NULL 0, "1e3" 10000 (the number ends
//                      at the "e"). A fifth decimal rounds, a tie away from zero. A number with
//                      more than 14 digits before the point has no reading (NULL).
//   qm58_val(text)     the same as DECIMAL(18,4) (server kind); the desktop kind's val().
//
// On the server kind both are stored functions of the database; on the desktop kind they are
// registered on every connection (DbConnection). Integers keep sums and comparisons exact on
// both kinds: SQLite has no decimal type, and Qt hands a server DECIMAL over as a double.
//
// The figures that lists search and match on (the listing's floor, floors, area, rent, unit and
// total price; the customer's eight range ends) are kept beside their texts in columns of
// ten-thousandths (suffix "sz", 数值), written by triggers of the database itself on every
// insert and update, so a row written by an older program or by hand is kept right too. The
// desktop kind's triggers are plain SQL (no registered function), so any SQLite tool can write
// the tables. The listing's columns are indexed; customers are matched with "or no bound"
// conditions that no index serves.
//
// A new database gets all of it with its schema (NumberSchemaStatements). A database made
// before gets it at the next start (UpgradeNumberColumns): functions, columns and triggers,
// then every row's numbers filled in batches with progress, and the indexes last; the indexes
// mark a finished fill, so an interrupted start fills again at the next.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "db/SqlDialect.h"

class Decimal;
class DbConnection;

struct NumberColumn
{
    QString text;     // "fy_zljg"
    QString number;   // "fy_zljgsz"
};

struct NumberTable
{
    QString table;    // "fyxx"
    QString key;      // "fy_id"
    QList<NumberColumn> columns;
    bool indexed = false;
};

// fyxx and khxx with their number columns.
const QList<NumberTable>& NumberTables();

// The number column kept for a text column, with the same alias: "a.fy_zljg" gives
// "a.fy_zljgsz". Empty when the column has none.
QString NumberColumnOf(const QString& textColumn);

// A figure in ten-thousandths, rounded to four places (a tie away from zero); nullopt when it
// is invalid or has more than 14 digits before the point (the SQL reading is NULL then).
std::optional<qint64> NumberUnits(const Decimal& value);
// The SQL literal of a figure in ten-thousandths: "30000000", or "NULL" without a reading
// (which no comparison meets, as on the database side).
QString NumberUnitsLiteral(const Decimal& value);
// The figure of a text of ten-thousandths ("895000" is 89.5); 0 for an empty text.
Decimal FromNumberUnits(const QString& units);

// The desktop kind's reading in plain SQL (no registered function), in ten-thousandths, of
// the text expression `x`: what its triggers store.
QString PlainSqlNumberUnits(const QString& x);

// Functions, columns, triggers and indexes of the numbers, for a new database of the kind.
QStringList NumberSchemaStatements(DbKind kind);

// Whether the database has every piece and a finished fill.
bool NumberColumnsReady(DbConnection& connection);

// Brings a database made before the number columns up to date. `progress` is called with the
// rows done and the rows in all, for showing only: the fill cannot be cancelled, since a half
// fill would give wrong search results. False, with the reason in *error, when a step failed;
// what was done stays and the next start goes on from there.
bool UpgradeNumberColumns(DbConnection& connection, const std::function<void(qint64, qint64)>& progress,
                          QString* error);
