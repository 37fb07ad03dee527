#pragma once
// An .xlsx workbook of one sheet written with libxlsxwriter in constant-memory mode: each row
// goes to a temporary file as it is finished, so memory stays flat however long the list.
#include <QByteArray>
#include <QString>

#include "grid/SheetModule.h"

struct lxw_workbook;
struct lxw_worksheet;

class XlsxWorkbook : public SheetWorkbook
{
public:
    explicit XlsxWorkbook(const QString& path);
    ~XlsxWorkbook() override;
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    void WriteCell(quint32 row, quint16 column, const QString& text) override;
    void WriteCellUtf8(quint32 row, quint16 column, const char* text, qsizetype size) override;
    bool Failed() const override { return !error_.isEmpty(); }
    QString ErrorText() const override { return error_; }
    bool Close() override;

private:
    void fail(int code);

    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QByteArray tmpdir_;
    QByteArray buffer_;
    QString error_;
};
