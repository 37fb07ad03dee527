#pragma once
// Reading a spreadsheet file into tables of texts, for bringing records in from elsewhere:
// .xlsx and .ods (liborcus), .csv in UTF-8 or GBK (parsed by liborcus), .xls of Excel 97–2003
// and LibreOffice (libfreexl), and the one-sheet files this program's own list export writes
// (read beside their writer, BiffSheetStream). The kind is told by the file's first bytes, not
// its name; a file of none of these kinds is refused.
//
// Hostile files are refused with a message before anything large is held: the file's size,
// the unpacked size of a zipped file (zip bombs), the rows, the cells per row, all cells, and
// the characters of one cell. A formula cell reads as its stored result; a merged range of an
// .xlsx or .xls as its first cell (liborcus 0.17 passes over the covered cells of an .ods range
// that spans columns without counting them, so such a row reads shifted).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

enum class TextEncoding { Detect, Utf8, Gbk };

struct SheetReadLimits
{
    qint64 fileBytes = 256LL << 20;         // the file itself
    qint64 unpackedBytes = 1LL << 30;       // the parts of an .xlsx or .ods, unpacked
    int rows = 1000000;
    int cellsPerRow = 256;
    qint64 cells = 30000000;                // non-empty cells of all sheets
    int cellChars = 4000;
};

struct ReadSheet
{
    QString name;
    QVector<QStringList> rows;   // the file's rows from the first; empty rows kept
};

struct SheetBook
{
    QList<ReadSheet> sheets;
    QString error;               // why the file was refused; empty when read
    TextEncoding encoding = TextEncoding::Detect;   // what a .csv file was read as
    QString format;              // "xlsx", "ods", "xls", "csv" or "biff" (the program's own export)

    bool Ok() const { return error.isEmpty(); }
};

// Lets the C library keep memory freed during a long read or import for the next allocations
// instead of handing it back to the system and asking again (an import of 100,000 rows holds
// millions of cells while it allocates and frees per row; trimming the heap each time cost a
// third of its time). For the whole process, from the first call on.
void KeepFreedMemoryForLongWork();

// Reads every sheet of the file. `encoding` applies to .csv files only: Detect reads a file
// that is valid UTF-8 (with or without its mark) as UTF-8, any other as GBK.
SheetBook ReadSheetFile(const QString& path, TextEncoding encoding = TextEncoding::Detect,
                        const SheetReadLimits& limits = {});

// The text a number cell shows: integers without a point, others with up to 15 digits.
QString CellNumberText(double value);
