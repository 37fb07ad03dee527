#pragma once
// Writes a one-sheet .xlsx workbook row by row for lists longer than the .xls format holds,
// through the sheet module (grid/SheetModule.h). The workbook is kept in constant-memory mode:
// each row goes to a temporary file as it is finished, so memory stays flat however long the
// list.
#include <QString>
#include <memory>

#include "grid/SheetCells.h"

class SheetWorkbook;

class XlsxSheetStream : public SheetCells
{
public:
    // An .xlsx sheet numbers rows in 20 bits: file rows 0 .. 1,048,575.
    static constexpr qint64 kMaxRows = 1048576;
    // The longest text a cell holds.
    static constexpr int kMaxCellChars = 32767;

    // Opens the workbook at `path` (written when Close() is called).
    explicit XlsxSheetStream(const QString& path);
    ~XlsxSheetStream() override;
    XlsxSheetStream(const XlsxSheetStream&) = delete;
    XlsxSheetStream& operator=(const XlsxSheetStream&) = delete;

    void WriteCell(quint32 row, quint16 column, const QString& text) override;
    void WriteCellUtf8(quint32 row, quint16 column, const char* text, qsizetype size) override;
    bool Failed() const override;
    QString ErrorText() const override;
    // Writes the file; false with ErrorText() when it could not be written.
    bool Close();

private:
    std::unique_ptr<SheetWorkbook> workbook_;
    QString error_;   // why the workbook could not be made
};
