#pragma once
// What an import knows of each record kind it brings in: the fields a spreadsheet column can
// fill, the header texts each is recognised by (the captions of the program's own list
// exports first, then common variants), and how a cell's text becomes the text of the entry
// window's box (number texts as the number boxes read them, dates as text or spreadsheet
// serial numbers, a "from-to" range as its two boxes).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "records/buildings/BuildingRecord.h"
#include "records/customers/CustomerRecord.h"
#include "records/landlords/LandlordRecord.h"
#include "records/listings/ListingRecord.h"

enum class ImportKind { Buildings, Landlords, Listings, Customers };

// "楼盘", "房东", "房源", "客户".
QString ImportKindName(ImportKind kind);
// The permission of the kind's entry window: "新增楼盘", "新增房东", "新增房源", "新增客户".
QString ImportPermission(ImportKind kind);
QList<ImportKind> ImportKinds();

// One row of the file as the entry window's boxes would hold it.
struct ImportedRow
{
    BuildingRecord building;
    LandlordRecord landlord;
    ListingRecord listing;
    CustomerRecord customer;
};

enum class ImportValue {
    Text,     // as it stands (control characters dropped)
    Number,   // as a number box reads it: full-width digits as digits, blanks trimmed
    Date,     // yyyy-MM-dd[ HH:mm[:ss]], yyyy/M/d, yyyy年M月d日 or a spreadsheet serial number
    Range,    // "from-to" into two number boxes
};

struct ImportField
{
    QString label;           // the entry window's label, as its messages name the box
    QStringList captions;    // header texts it is recognised by
    ImportValue value = ImportValue::Text;
    std::function<void(ImportedRow&, const QString&)> setText;      // Text, Number, Range
    std::function<void(ImportedRow&, const QDateTime&)> setDate;    // Date
    bool isNumber = false;   // the record's own number (kept only when the operator asks)
};

const QList<ImportField>& ImportFields(ImportKind kind);

// The field each column's header names (its index in ImportFields), -1 for a column that is
// not imported. A field is taken by its first column only.
QVector<int> MapColumns(ImportKind kind, const QStringList& headers);

// The row among the first `scan` rows whose cells name the most fields: the header row.
int GuessHeaderRow(ImportKind kind, const QVector<QStringList>& rows, int scan = 20);

// A date cell: the date-time it means, or an invalid one when the text is no date.
QDateTime ImportDate(const QString& text);

// Fills the row's record from the cells of a file row under `mapping`; the message names the
// first cell that cannot be read (a date that is no date), empty when all could.
QString FillImportedRow(ImportKind kind, const QVector<int>& mapping, const QStringList& cells,
                        ImportedRow& row, int* badColumn = nullptr);
