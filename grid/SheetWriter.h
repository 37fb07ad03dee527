#pragma once
// A table of texts written out as a one-sheet spreadsheet file (see BiffSheetStream).
// Rows and columns count from 1; every cell starts as the empty text.
#include <QString>
#include <QStringList>
#include <QVector>

class SheetWriter
{
public:
    // Resizing keeps the texts that still fit; new cells are empty.
    void SetRowCount(int n);
    void SetColumnCount(int n);
    int RowCount() const { return int(rows_.size()); }
    int ColumnCount() const { return columns_; }

    // Stores a text; false without change when row or column is below 1 or beyond the table.
    bool SetCell(int row, int column, const QString& text);
    // The text of a cell; empty outside the table.
    QString GetCell(int row, int column) const;

    // Writes the file: BOF and CODEPAGE, the cells row by row (LABEL for a text, BLANK for
    // an empty cell), EOF. The file is written beside the target and renamed over it only
    // when complete, so a failed save leaves the previous file as it was. False with the
    // reason in *error when the table has more rows than the format can number or the file
    // cannot be written.
    bool SaveSheet(const QString& path, QString* error = nullptr) const;

private:
    QVector<QStringList> rows_;
    int columns_ = 0;
};
