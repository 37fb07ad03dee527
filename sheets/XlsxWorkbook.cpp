/*
 * Writes text cells into a one-sheet workbook through libxlsxwriter and keeps the first error as
 * text. The constructor opens the workbook and its sheet, WriteCell and WriteCellUtf8 add strings,
 * and Close writes the file. Once an error is recorded, later cell writes are skipped, and the
 * destructor closes a workbook left open.
 */
#include "sheets/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

#include "grid/XlsxSheetStream.h"

XlsxWorkbook::XlsxWorkbook(const QString& path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The rows wait in a temporary file beside the workbook, in a folder the program may write.
    tmpdir_ = QFile::encodeName(QDir::tempPath());
    // options.tmpdir points into the member tmpdir_, so those bytes outlive this constructor.
    options.tmpdir = tmpdir_.data();
    workbook_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (workbook_)
        sheet_ = workbook_add_worksheet(workbook_, nullptr);
    if (!workbook_ || !sheet_)
        error_ = QStringLiteral("无法创建工作簿");
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (workbook_)
        Close();
}

void XlsxWorkbook::fail(int code)
{
    // Only the first error is kept; later codes leave the message unchanged.
    if (error_.isEmpty())
        error_ = QString::fromUtf8(lxw_strerror(lxw_error(code)));
}

void XlsxWorkbook::WriteCell(quint32 row, quint16 column, const QString& text)
{
    if (!sheet_ || Failed() || text.isEmpty())
        return;
    // The text is cut to XlsxSheetStream::kMaxCellChars characters, and buffer_ holds its UTF-8
    // bytes while worksheet_write_string runs.
    buffer_ = text.left(XlsxSheetStream::kMaxCellChars).toUtf8();
    const lxw_error rc = worksheet_write_string(sheet_, row, column, buffer_.constData(), nullptr);
    if (rc != LXW_NO_ERROR)
        fail(rc);
}

void XlsxWorkbook::WriteCellUtf8(quint32 row, quint16 column, const char* text, qsizetype size)
{
    if (size <= 0)
        return;
    WriteCell(row, column, QString::fromUtf8(text, size));
}

bool XlsxWorkbook::Close()
{
    if (!workbook_)
        return !Failed();
    const lxw_error rc = workbook_close(workbook_);
    // Both pointers are cleared whatever rc is, so a second Close or the destructor does not close
    // again and just reports the recorded state.
    workbook_ = nullptr;
    sheet_ = nullptr;
    if (rc != LXW_NO_ERROR)
        fail(rc);
    return !Failed();
}
