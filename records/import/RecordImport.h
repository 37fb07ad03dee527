#pragma once
// Bringing the rows of a spreadsheet in as new buildings, landlords, listings or customers.
//
// Every row goes through the entry window's own store (AddBuilding, AddLandlord, AddListing,
// AddCustomer): the same checks in the same order with the same messages, the duplicate test,
// numbers generated as for a new record, one log row per record. A listing names its building
// and landlord by number or by name, and gets new ones from its boxes when none is found, as
// the new-listing window does.
//
// All rows are written in one transaction, each row behind a savepoint, so a refused row
// leaves nothing behind (not even the building its listing would have made). The check is the
// same run rolled back at its end: what it reports is exactly what the import would refuse,
// duplicates within the file included.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "grid/SheetReader.h"
#include "records/import/ImportFields.h"

struct ImportPlan
{
    ImportKind kind = ImportKind::Listings;
    int headerRow = 0;              // index of the header row in the sheet; data rows follow it
    QVector<int> mapping;           // per column: index into ImportFields(kind), -1 not imported
    bool keepNumbers = false;       // use the file's record numbers (as typed "自编" numbers)
    bool allOrNothing = false;      // write nothing when any row is refused
};

// One refused row: its row number in the file (from 1), the column's header (empty when the
// message names no single column) and the message the entry window would show.
struct ImportProblem
{
    int row = 0;
    QString column;
    QString message;
};

// What one import added, for 撤销本次导入.
struct ImportBatch
{
    ImportKind kind = ImportKind::Listings;
    QStringList buildings;
    QStringList landlords;
    QStringList listings;
    QStringList customers;

    int Count() const { return int(buildings.size() + landlords.size() + listings.size() + customers.size()); }
};

struct ImportResult
{
    enum class Status {
        Done,         // the rows that passed were written (a check: nothing was written)
        Refused,      // all or nothing, and a row was refused: nothing written
        Cancelled,    // stopped by the operator: nothing written
        Failed,       // the database failed: nothing written
    };
    Status status = Status::Failed;
    int rows = 0;        // data rows read (empty rows skipped)
    int passed = 0;      // rows that passed (written, unless a check, a refusal or a cancel)
    QList<ImportProblem> problems;
    ImportBatch batch;   // what was added (empty unless written)
    QString message;     // what the operator is told
};

// Told how many data rows are done of how many; answers false to cancel.
using ImportProgress = std::function<bool(int done, int total)>;

// The check: every data row as the import would write it, then everything rolled back.
ImportResult CheckImport(const ReadSheet& sheet, const ImportPlan& plan, const ImportProgress& progress = {});
// The import.
ImportResult RunImport(const ReadSheet& sheet, const ImportPlan& plan, const ImportProgress& progress = {});

// The first `count` data rows under the header, with the headers of the mapped fields: for the
// preview. Row texts are the cells as read.
QVector<QStringList> PreviewRows(const ReadSheet& sheet, int headerRow, int count = 50);

struct UndoResult
{
    int removed = 0;
    QStringList kept;     // "<kind><number>：<why>" for every record that stays
    QString failure;      // the database failed: nothing removed
    bool Done() const { return failure.isEmpty(); }
    QString Message() const;
};

// 撤销本次导入: removes the records the import added, in one transaction, except those that a
// later action touched (changed, a listing's status or follow-ups, a record another one now
// names), which stay and are named.
UndoResult UndoImport(const ImportBatch& batch);

// The report of problems as rows "行号, 列, 提示" for a grid or a spreadsheet file.
QStringList ImportReportHeaders();
QVector<QStringList> ImportReportRows(const QList<ImportProblem>& problems);
// Saves the report as a spreadsheet file: .xlsx when the path ends so (any length), else the
// one-sheet .xls (at most 65,535 problems). False with the reason in *error.
bool SaveImportReport(const QList<ImportProblem>& problems, const QString& path, QString* error = nullptr);
