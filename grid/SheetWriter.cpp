/*
 * Holds a table of texts as rows of equal length and writes it as a one-sheet file through
 * BiffSheetStream. SetRowCount and SetColumnCount keep every row exactly `columns_` long, which
 * SetCell, GetCell and SaveSheet rely on when they index without checking row lengths. SaveSheet
 * goes through QSaveFile, so the target changes only on commit.
 */
#include "grid/SheetWriter.h"

#include <QSaveFile>

#include "grid/BiffSheetStream.h"

void SheetWriter::SetRowCount(int n)
{
    // A negative count is taken as 0; new rows come in already `columns_` wide.
    n = qMax(0, n);
    const int old = int(rows_.size());
    rows_.resize(n);
    for (int r = old; r < n; ++r)
        rows_[r].resize(columns_);
}

void SheetWriter::SetColumnCount(int n)
{
    // Every existing row is cut or padded to the new width, so no row is left shorter than
    // `columns_`.
    columns_ = qMax(0, n);
    for (QStringList& row : rows_)
        row.resize(columns_);
}

bool SheetWriter::SetCell(int row, int column, const QString& text)
{
    // Positions are 1-based: row 1, column 1 is rows_[0][0]; anything past RowCount() or
    // ColumnCount() is refused.
    if (row < 1 || column < 1 || column > columns_ || row > rows_.size())
        return false;
    rows_[row - 1][column - 1] = text;
    return true;
}

QString SheetWriter::GetCell(int row, int column) const
{
    if (row < 1 || column < 1 || column > columns_ || row > rows_.size())
        return {};
    return rows_[row - 1][column - 1];
}

bool SheetWriter::SaveSheet(const QString& path, QString* error) const
{
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Checked before the file is opened, so a table that is too long never touches the target.
    if (rows_.size() > BiffSheetStream::kMaxRows)
        return failWith(QStringLiteral("表格行数超过 %1 行").arg(BiffSheetStream::kMaxRows));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(file.errorString());
    BiffSheetStream out(file);
    out.WriteBegin();
    // Every cell is written, empty ones included, in row order then column order.
    for (int r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < columns_; ++c)
            out.WriteCell(quint16(r), quint16(c), rows_[r][c]);
    out.WriteEnd();
    if (out.Failed()) {
        // Discards the temporary file, leaving any previous file at `path` untouched.
        file.cancelWriting();
        return failWith(out.ErrorText());
    }
    if (!file.commit())
        return failWith(file.errorString());
    return true;
}
