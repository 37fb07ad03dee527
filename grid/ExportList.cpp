/*
 * Streams every row of a list's export query into a one-sheet .xls or an .xlsx file in the export
 * folder. ExportList picks a row source: SqliteRows reads the SQLite statement itself when the
 * driver's handle is a sqlite3*, and QtRows goes through QSqlQuery otherwise. It writes the header
 * row from the comma-split header text, then pulls rows one at a time through Next and WriteRow
 * into the SheetCells of an ExportFile. That file stays beside its target until Commit puts it in
 * place, and Cancel, called explicitly or from its destructor, discards it. RunListExport puts the
 * lookup by list name and the permission test in front.
 */
#include "grid/ExportList.h"
#include "db/EngineText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>

#include <memory>
#include <sqlite3.h>

#include "core/ProgramFolder.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "grid/BiffSheetStream.h"
#include "grid/ExportCatalog.h"
#include "grid/XlsxSheetStream.h"

namespace {

// The progress callback runs after every 256th row, with a total of 0. For 1000 rows it runs at
// 256, 512 and 768, then once more at the end with (1000, 1000).
constexpr qint64 kProgressEvery = 256;

// Takes the result by value and returns it with status and message set, so each exit of ExportList
// is a single return statement.
ExportResult finish(ExportResult r, ExportResult::Status status, const QString& message)
{
    r.status = status;
    r.message = message;
    return r;
}

// For 70000 rows in Xls this gives "共 70000 条记录，超过表格文件每表 65535 行的上限，无法导出！".
QString tooManyText(qint64 rows, SheetFormat format)
{
    return QStringLiteral("共 %1 条记录，超过表格文件每表 %2 行的上限，无法导出！")
        .arg(rows)
        .arg(MaxExportRows(format));
}

// The path is shown with native separators and the reason in full-width parentheses.
QString writeFailedText(const QString& path, const QString& reason)
{
    return QStringLiteral("导出失败：无法写入文件 ") + QDir::toNativeSeparators(path)
        + QStringLiteral("（") + reason + QStringLiteral("）");
}

// The rows of the export query, read forward once.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // On failure, fills *error with the engine's text and returns false; Fields and Next are only
    // meaningful after a true return.
    virtual bool Open(const QString& sql, QString* error) = 0;
    virtual int Fields() const = 0;
    // 1 with a row, 0 after the last, -1 on an error.
    virtual int Next(QString* error) = 0;
    // Writes the current row's fields into sheet row `row`, one cell per field from column 0.
    virtual void WriteRow(SheetCells& out, quint32 row) = 0;
};

// Any engine, through the driver: every value in the text form the lists show.
class QtRows : public RowSource
{
public:
    // Forward-only, because the rows are read once from first to last and the driver need not keep
    // rows already passed.
    explicit QtRows(const QSqlDatabase& db) : q_(db) { q_.setForwardOnly(true); }
    bool Open(const QString& sql, QString* error) override
    {
        if (q_.exec(sql)) {
            fields_ = q_.record().count();
            // Computed once per query and passed to every ReadValue call.
            padded_ = PaddedTextFields(q_.record());
            return true;
        }
        *error = EngineErrorText(q_.lastError());
        return false;
    }
    int Fields() const override { return fields_; }
    int Next(QString* error) override
    {
        if (q_.next())
            return 1;
        // next() also returns false at the end of the rows; only an error set on the query tells a
        // failed read from the end.
        if (q_.lastError().isValid() && q_.lastError().type() != QSqlError::NoError) {
            *error = EngineErrorText(q_.lastError());
            return -1;
        }
        return 0;
    }
    void WriteRow(SheetCells& out, quint32 row) override
    {
        for (int c = 0; c < fields_; ++c)
            out.WriteCell(row, quint16(c), ValueText(ReadValue(q_, c, padded_)));
    }

private:
    QSqlQuery q_;
    int fields_ = 0;
    QVector<bool> padded_;
};

// The desktop kind read straight from the SQLite engine: its UTF-8 texts go into the sheet
// without the driver's per-value conversions, which cost more than the rest of an export.
// The texts are the same as through the driver (see ValueText).
class SqliteRows : public RowSource
{
public:
    explicit SqliteRows(sqlite3* db) : db_(db) {}
    ~SqliteRows() override
    {
        if (stmt_)
            sqlite3_finalize(stmt_);
    }
    bool Open(const QString& sql, QString* error) override
    {
        // The length is passed to sqlite3_prepare_v2, so the engine does not scan for a
        // terminating zero.
        const QByteArray text = sql.toUtf8();
        // sqlite3_prepare_v2 can return SQLITE_OK with a null statement for a text that holds no
        // statement, so a null stmt_ is refused as well.
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK || !stmt_) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        // The column count is fixed by the prepared statement and is read once, before the first
        // step.
        fields_ = sqlite3_column_count(stmt_);
        return true;
    }
    int Fields() const override { return fields_; }
    int Next(QString* error) override
    {
        // Any result other than SQLITE_ROW or SQLITE_DONE is an error, and sqlite3_errmsg gives
        // its text.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return 1;
        if (rc == SQLITE_DONE)
            return 0;
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return -1;
    }
    void WriteRow(SheetCells& out, quint32 row) override
    {
        for (int c = 0; c < fields_; ++c) {
            switch (sqlite3_column_type(stmt_, c)) {
            case SQLITE_TEXT:
            // Integers go through sqlite3_column_text as the engine's decimal text.
            // sqlite3_column_bytes is called after sqlite3_column_text, so the byte count is that
            // of the UTF-8 form just produced.
            case SQLITE_INTEGER: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
                out.WriteCellUtf8(row, quint16(c), t, sqlite3_column_bytes(stmt_, c));
                break;
            }
            case SQLITE_FLOAT:
                // Floats go through ValueText like the driver path, so both sources format numbers
                // alike.
                out.WriteCell(row, quint16(c), ValueText(sqlite3_column_double(stmt_, c)));
                break;
            default:   // NULL, and BLOBs, which the lists do not show
                // An empty cell is still written, so that every column of every row gets a cell.
                out.WriteCell(row, quint16(c), QString());
                break;
            }
        }
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int fields_ = 0;
};

// Returns null when there is no driver, or when its handle is not a sqlite3*; the export then
// reads through QtRows.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The QVariant holds the sqlite3 pointer itself, and data() points at that stored pointer.
    return *static_cast<sqlite3* const*>(h.data());
}

}  // namespace

QString ExportFolder()
{
    return ProgramFolder::FilePath(QStringLiteral("Excel文件"));
}

QString ExportFilePath(const QString& fileName)
{
    return ExportFolder() + QLatin1Char('/') + fileName;
}

// For Xlsx, the text after the last dot is replaced: "楼盘列表.xls" becomes "楼盘列表.xlsx", and a name
// without a dot simply gets ".xlsx" appended.
QString ExportFileName(const QString& fileName, SheetFormat format)
{
    if (format == SheetFormat::Xls)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + QStringLiteral(".xlsx");
}

qint64 MaxExportRows(SheetFormat format)
{
    // Xls allows kMaxExportRows data rows; for Xlsx, one of the stream's kMaxRows rows goes to the
    // header.
    return format == SheetFormat::Xls ? kMaxExportRows : XlsxSheetStream::kMaxRows - 1;
}

namespace {

// The file being written: beside its target until complete, then put in its place.
class ExportFile
{
public:
    // QSaveFile is aimed at the final path and only replaces it on commit().
    ExportFile(const QString& path, SheetFormat format) : path_(path), format_(format), save_(path) {}
    // Any exit that leaves the file uncommitted discards what was written.
    ~ExportFile() { Cancel(); }

    bool Open()
    {
        // An .xls file goes through QSaveFile, and an .xlsx file is written to path + ".part".
        if (format_ == SheetFormat::Xls) {
            if (!save_.open(QIODevice::WriteOnly)) {
                error_ = save_.errorString();
                return false;
            }
            biff_ = std::make_unique<BiffSheetStream>(save_);
            // The workbook's opening records must come before the first cell.
            biff_->WriteBegin();
            return true;
        }
        // A leftover .part file from an earlier run is removed before the new one is started.
        QFile::remove(partPath());
        xlsx_ = std::make_unique<XlsxSheetStream>(partPath());
        if (xlsx_->Failed()) {
            error_ = xlsx_->ErrorText();
            return false;
        }
        return true;
    }
    // Valid only after Open returned true; it returns the stream of whichever format was opened.
    SheetCells& Cells() { return biff_ ? static_cast<SheetCells&>(*biff_) : *xlsx_; }
    // Completes the file and puts it in place of the previous one.
    bool Commit()
    {
        if (biff_) {
            // WriteEnd comes first and the stream's error is checked before commit(), so a file
            // with failed writes never replaces the previous export.
            biff_->WriteEnd();
            if (biff_->Failed()) {
                error_ = biff_->ErrorText();
                return false;
            }
            if (!save_.commit()) {
                error_ = save_.errorString();
                return false;
            }
            // Once biff_ is reset, the destructor's Cancel leaves the committed file alone.
            biff_.reset();
            return true;
        }
        const bool closed = xlsx_->Close();
        // The error text is taken before the stream is destroyed.
        error_ = xlsx_->ErrorText();
        xlsx_.reset();
        if (!closed) {
            QFile::remove(partPath());
            return false;
        }
        // QFile::rename does not overwrite an existing file, so the previous export is removed
        // first.
        QFile::remove(path_);
        if (!QFile::rename(partPath(), path_)) {
            error_ = QStringLiteral("无法替换原文件");
            QFile::remove(partPath());
            return false;
        }
        return true;
    }
    // Can be called more than once: each stream is reset after its first discard.
    void Cancel()
    {
        if (biff_) {
            biff_.reset();
            save_.cancelWriting();
        }
        if (xlsx_) {
            xlsx_->Close();
            xlsx_.reset();
            QFile::remove(partPath());
        }
    }
    QString ErrorText() const { return error_; }

private:
    QString partPath() const { return path_ + QStringLiteral(".part"); }

    QString path_;
    SheetFormat format_;
    QSaveFile save_;
    std::unique_ptr<BiffSheetStream> biff_;
    std::unique_ptr<XlsxSheetStream> xlsx_;
    QString error_;
};

}  // namespace

ExportResult ExportList(DbConnection& connection, const QString& query, const QString& headers,
                        const QString& fileName, const ExportProgress& progress, SheetFormat format)
{
    using Status = ExportResult::Status;
    ExportResult result;
    // The path is set first, so every result carries the file the export would write, even a
    // failed one.
    result.path = ExportFilePath(ExportFileName(fileName, format));
    result.format = format;

    if (!connection.IsOpen())
        return finish(result, Status::ReadFailed, QStringLiteral("导出失败：数据库未连接"));
    // The SQL that is run is the translated query; the raw query is kept for the count statement
    // below.
    const QString sql = connection.Translate(query);
    const QSqlDatabase db = connection.Database();

    std::unique_ptr<RowSource> rows;
    if (sqlite3* handle = sqliteHandle(db))
        rows = std::make_unique<SqliteRows>(handle);
    else
        rows = std::make_unique<QtRows>(db);
    QString error;
    if (!rows->Open(sql, &error))
        return finish(result, Status::ReadFailed, QStringLiteral("导出失败：") + error);
    // The header row gets one cell per field of the opened query.
    const int fields = rows->Fields();

    // The rows are counted while they are written: a list the format cannot hold is found when
    // the first row past its limit comes, and refused then, before anything is put in place
    // (the file is written beside its target, and a folder made for it goes again).
    const bool folderThere = QDir(ExportFolder()).exists();
    if (!QDir().mkpath(ExportFolder()))
        return finish(result, Status::WriteFailed,
                      writeFailedText(result.path, QStringLiteral("无法创建文件夹 ")
                                                       + QDir::toNativeSeparators(ExportFolder())));
    const auto dropFolder = [&] {
        if (!folderThere)
            QDir().rmdir(ExportFolder());
    };

    ExportFile file(result.path, format);
    if (!file.Open())
        return finish(result, Status::WriteFailed, writeFailedText(result.path, file.ErrorText()));
    SheetCells& out = file.Cells();
    // With fewer names than fields, the remaining header cells are blank; names beyond the field
    // count are ignored.
    const QStringList names = headers.split(QLatin1Char(','));
    for (int c = 0; c < fields; ++c)
        out.WriteCell(0, quint16(c), c < names.size() ? names[c] : QString());

    const qint64 maxRows = MaxExportRows(format);
    qint64 done = 0;
    // Data rows are numbered from 1, since row 0 holds the headers.
    for (;;) {
        const int step = rows->Next(&error);
        if (step < 0) {
            file.Cancel();
            dropFolder();
            return finish(result, Status::ReadFailed, QStringLiteral("导出失败：") + error);
        }
        if (step == 0)
            break;
        // The limit is tested only once another row has arrived. In Xls, exactly 65535 rows are
        // written, and the 65536th row refuses the export.
        if (done >= maxRows) {
            // Too long for the format: refused whole rather than cut short. Only now is the list
            // counted, for the message.
            file.Cancel();
            // Ends the read of the export statement before the count query runs on the same
            // connection.
            rows.reset();
            dropFolder();
            // done + 1 rows are known to exist. A count query that succeeds can only raise that
            // number, through std::max.
            result.rows = done + 1;
            QSqlQuery count(db);
            count.setForwardOnly(true);
            if (count.exec(connection.Translate(PagedRows::CountStatement(query, connection.Kind()))) && count.next())
                result.rows = std::max(result.rows, count.value(0).toLongLong());
            return finish(result, Status::TooManyRows, tooManyText(result.rows, format));
        }
        ++done;
        rows->WriteRow(out, quint32(done));
        // A write error ends the loop; it is reported after the loop together with the stream's
        // text.
        if (out.Failed())
            break;
        if (progress && done % kProgressEvery == 0 && !progress(done, 0)) {
            file.Cancel();
            dropFolder();
            return finish(result, Status::Cancelled, {});
        }
    }
    rows.reset();
    result.rows = done;
    if (out.Failed()) {
        const QString reason = out.ErrorText();
        file.Cancel();
        return finish(result, Status::WriteFailed, writeFailedText(result.path, reason));
    }
    // A last callback with done equal to total; answering false still discards the finished file.
    if (progress && !progress(done, done)) {
        file.Cancel();
        return finish(result, Status::Cancelled, {});
    }
    // Commit also fails when the finished .xlsx cannot be renamed into place.
    if (!file.Commit())
        return finish(result, Status::WriteFailed, writeFailedText(result.path, file.ErrorText()));
    return finish(result, Status::Written, QStringLiteral("导出成功！"));
}

// Builds the name from the refused path's complete base name, so ".../楼盘列表.xls" offers
// "楼盘列表.xlsx". The limit quoted is always the .xls limit.
QString XlsxOfferText(const ExportResult& refused)
{
    const QFileInfo target(refused.path);
    return QStringLiteral("共 %1 条记录，超过.xls文件每表 %2 行的上限。是否导出为.xlsx文件（%3.xlsx）？")
        .arg(refused.rows)
        .arg(kMaxExportRows)
        .arg(target.completeBaseName());
}

ExportResult ExportList(const ExportDefinition& definition, const ExportProgress& progress, SheetFormat format)
{
    // The shared connection is made ready before its use, and the dialect picks the definition's
    // query.
    EnsureConnected();
    return ExportList(SharedDb().connection, definition.Query(Dialect()), definition.headers,
                      definition.fileName, progress, format);
}

ExportResult RunListExport(const QString& listName, const ExportPermission& permission,
                           const ExportProgress& progress, SheetFormat format)
{
    const ExportDefinition* definition = FindExport(listName);
    // Refused when the list has no export, when no test function is set, or when the test fails.
    // The path is filled in only for a known list.
    if (!definition || !permission.holds || !permission.holds(definition->permission)) {
        ExportResult refused;
        refused.status = ExportResult::Status::NotPermitted;
        refused.message = permission.refusal;
        if (definition)
            refused.path = ExportFilePath(ExportFileName(definition->fileName, format));
        return refused;
    }
    return ExportList(*definition, progress, format);
}
