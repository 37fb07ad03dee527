/*
 * Forwards each call to a SheetWorkbook made by the sheet module. A module that cannot be loaded
 * leaves no workbook: writes are then dropped, and Failed() and ErrorText() report the load
 * reason.
 */
#include "grid/XlsxSheetStream.h"

#include "grid/SheetModule.h"

XlsxSheetStream::XlsxSheetStream(const QString& path)
{
    QString why;
    if (const SheetModuleApi* module = LoadSheetModule(&why))
        workbook_.reset(module->openXlsxWorkbook(path));
    else
        error_ = QStringLiteral("无法创建工作簿：") + why;
}

// Defined here, where SheetWorkbook is a complete type, since unique_ptr must see it to delete the
// workbook.
XlsxSheetStream::~XlsxSheetStream() = default;

void XlsxSheetStream::WriteCell(quint32 row, quint16 column, const QString& text)
{
    if (workbook_)
        workbook_->WriteCell(row, column, text);
}

void XlsxSheetStream::WriteCellUtf8(quint32 row, quint16 column, const char* text, qsizetype size)
{
    if (workbook_)
        workbook_->WriteCellUtf8(row, column, text, size);
}

bool XlsxSheetStream::Failed() const
{
    // Without a workbook the stream always counts as failed.
    return !workbook_ || workbook_->Failed();
}

QString XlsxSheetStream::ErrorText() const
{
    return workbook_ ? workbook_->ErrorText() : error_;
}

bool XlsxSheetStream::Close()
{
    // False without a workbook, so a stream that never opened cannot report a written file.
    return workbook_ && workbook_->Close();
}
