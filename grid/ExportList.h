#pragma once
// Export of a list to a spreadsheet file in the folder "Excel文件" of the program folder.
//
// The rows are streamed from the query straight into the file, so memory stays flat however
// large the table. The file is written beside the target and renamed over the previous
// export only when complete: a refused, failed or cancelled export leaves it as it was.
#include <QString>
#include <functional>

class DbConnection;
struct ExportDefinition;

// The format numbers rows in 16 bits and the header takes row 0.
inline constexpr qint64 kMaxExportRows = 65535;

// The file an export writes: the one-sheet .xls of every list, or an .xlsx workbook for a list
// longer than .xls holds (offered to the operator when the .xls export is refused as too long).
enum class SheetFormat { Xls, Xlsx };
// The data rows a file of the format holds (the header takes one more).
qint64 MaxExportRows(SheetFormat format);
// The file name of a list's export in the format: "房源列表.xls" or "房源列表.xlsx".
QString ExportFileName(const QString& fileName, SheetFormat format);

// Told how many data rows are written so far of how many (0 while that is not known: the rows
// are counted as they are written); answers false to cancel. Called every few hundred rows and
// at the end, so a screen can move a progress bar and let the window events run.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

struct ExportResult
{
    enum class Status {
        Written,          // "导出成功！"
        NotPermitted,     // the operator lacks the list's export permission
        TooManyRows,      // more rows than the format holds; nothing written
        ReadFailed,       // the query failed; nothing written
        WriteFailed,      // the folder or file could not be written
        Cancelled,        // stopped by the progress callback; nothing written
    };
    Status status = Status::ReadFailed;
    qint64 rows = 0;      // data rows (without the header)
    QString path;         // the file (also when not written)
    SheetFormat format = SheetFormat::Xls;
    QString message;      // what the operator is told; empty after a cancel

    bool Written() const { return status == Status::Written; }
};

// The export folder: program folder + "/Excel文件".
QString ExportFolder();
QString ExportFilePath(const QString& fileName);

// Writes every row of `query` under the headers (one text split at ",") to the file
// `fileName` in the export folder, creating the folder when missing.
ExportResult ExportList(DbConnection& connection, const QString& query, const QString& headers,
                        const QString& fileName, const ExportProgress& progress = {},
                        SheetFormat format = SheetFormat::Xls);

// The export of one list of the export table on the shared connection (no permission test).
ExportResult ExportList(const ExportDefinition& definition, const ExportProgress& progress = {},
                        SheetFormat format = SheetFormat::Xls);

// The question after an .xls export refused as too long: "共 N 条记录，超过.xls文件每表65535行的
// 上限。是否导出为.xlsx文件（<name>.xlsx）？"
QString XlsxOfferText(const ExportResult& refused);

// The operator's permission test, as the caller's session answers it, and the text that
// refuses him.
struct ExportPermission
{
    std::function<bool(const QString& permission)> holds;
    QString refusal;
};

// The "导出" action of a list window without its screen: the permission of the list, then the
// export. An unknown list name is refused as not permitted.
ExportResult RunListExport(const QString& listName, const ExportPermission& permission,
                           const ExportProgress& progress = {}, SheetFormat format = SheetFormat::Xls);
