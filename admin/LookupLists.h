#pragma once
// The lookup lists behind the drop-downs (h_* tables), cached for the run, and the numbering of
// new records from the prefixes of h_bhqz and a time stamp.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// ---- Lookup lists -----------------------------------------------------------------------

// The 13 cached lookup tables in the order they are loaded.
QStringList LookupTableLoadOrder();

// Loads, for each lookup table whose cached list is still empty, the lx_name of every row in
// row order. Lists already filled are left as they are (changes reach them at the next start).
// False when a table could not be read.
bool LoadLookupLists();
// The cached entries of a lookup table (empty until loaded, and for unknown tables).
QStringList LookupList(const QString& table);
// Empties every cached list (tests, and a new database).
void ResetLookupLists();

// ---- Record numbering -------------------------------------------------------------------

// Hold, Viewing and FollowUp numbers are always OperatorId + "-" + NumberStamp: they have no
// prefix and no row in h_bhqz.
enum class RecordKind { Building, Listing, Landlord, Customer, Deal, Hold, Viewing, FollowUp };

// "楼盘", "房源", "房东", "客户", "合同": the kind's name in h_bhqz.lx_name ("预留预售", "看房",
// "跟进" for the kinds without a row there).
QString RecordKindName(RecordKind kind);
// "LP", "FY", "FD", "KH", "HT"; empty for holds, viewings and follow-ups.
QString DefaultNumberPrefix(RecordKind kind);

struct NumberPrefix {
    QString prefix;
    bool includeOperator = false;
};
// The prefix in force for a kind (the default until LoadNumberPrefixes has read h_bhqz).
NumberPrefix NumberPrefixOf(RecordKind kind);

// Reads the prefix and include-operator flag of the five kinds from h_bhqz. A kind without a
// row, or whose lx_qzm is empty, gets its default prefix and no operator number. False when
// the table could not be read (the defaults then stay in force for the kinds not read).
bool LoadNumberPrefixes();

// The clock behind NumberStamp; nullptr restores the local clock.
using NumberClock = std::function<QDateTime()>;
void SetNumberClock(NumberClock clock);

// yyyyMMddHHmmss of the given moment / of the clock's current moment.
QString NumberStamp(const QDateTime& t);
QString NumberStamp();

// prefix + (OperatorId + "-" when the kind includes the operator) + NumberStamp(). A number
// is never handed out twice in one run: when the same text was given before (two records
// within one second), a running suffix "-2", "-3", ... is appended.
QString NewRecordNumber(RecordKind kind);

// NewRecordNumber for a record about to be inserted into `table`: when a row whose
// `keyColumn` equals the number exists already (made earlier, or by another workstation within
// the same second), the running suffix is increased until the number is free. The suffix is
// chosen over waiting for the next second so that saving never stalls. `table` and `keyColumn`
// are the program's own identifiers (letters, digits, underscores). Another workstation may
// still store the same number before this one does: RecordWrite::InsertNumbered then asks
// again, and the number it met counts as handed out.
QString UniqueRecordNumber(RecordKind kind, const QString& table, const QString& keyColumn);

// Restores the default prefixes and forgets the numbers handed out (tests).
void ResetRecordNumbering();
