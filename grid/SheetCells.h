#pragma once
// Where an export puts its cells, whatever the file format: the one-sheet .xls stream
// (BiffSheetStream) or an .xlsx workbook (XlsxSheetStream) for lists longer than .xls holds.
#include <QString>

class SheetCells
{
public:
    virtual ~SheetCells() = default;
    virtual void WriteCell(quint32 row, quint16 column, const QString& text) = 0;
    // The same for a text given as UTF-8 bytes (as the SQLite engine hands them out).
    virtual void WriteCellUtf8(quint32 row, quint16 column, const char* text, qsizetype size) = 0;
    virtual bool Failed() const = 0;
    virtual QString ErrorText() const = 0;
};
