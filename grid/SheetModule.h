#pragma once
// The spreadsheet libraries (liborcus, libfreexl, libxlsxwriter) live in a module of their own,
// qm58-sheets.so, loaded the first time a sheet is read or an .xlsx written: the program starts
// without loading them and what they pull in. The module is found beside the program (or one
// folder up, for the test and benchmark programs of a build) or, as the package installs it,
// in <libdir>/qm58 beside the program's bin folder; it must have been built together with the
// program (kSheetModuleVersion).
#include <QString>

#include "grid/SheetCells.h"
#include "grid/SheetReader.h"

// An .xlsx workbook written row by row (see XlsxSheetStream).
class SheetWorkbook : public SheetCells
{
public:
    // Writes the file; false with ErrorText() when it could not be written.
    virtual bool Close() = 0;
};

struct SheetModuleApi
{
    int version;
    SheetBook (*readSheetFile)(const QString& path, TextEncoding encoding, const SheetReadLimits& limits);
    SheetWorkbook* (*openXlsxWorkbook)(const QString& path);
};

// Changes whenever SheetModuleApi or the types it passes change.
constexpr int kSheetModuleVersion = 1;

// The module's one entry point.
#define QM58_SHEET_MODULE_ENTRY "qm58_sheet_module"
extern "C" const SheetModuleApi* qm58_sheet_module();

// The module, loaded once; nullptr with *error (the reason, for a message) when it cannot be.
const SheetModuleApi* LoadSheetModule(QString* error);
