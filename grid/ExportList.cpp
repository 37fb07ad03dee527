#include "grid/ExportList.h"
#include "db/EngineText.h"

#include <QDir>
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

namespace {

constexpr qint64 kProgressEvery = 256;

ExportResult finish(ExportResult r, ExportResult::Status status, const QString& message)
{
    r.status = status;
    r.message = message;
    return r;
}

QString tooManyText(qint64 rows)
{
    return QStringLiteral("共 %1 条记录，超过表格文件每表 %2 行的上限，无法导出！")
        .arg(rows)
        .arg(kMaxExportRows);
}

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
    virtual bool Open(const QString& sql, QString* error) = 0;
    virtual int Fields() const = 0;
    // 1 with a row, 0 after the last, -1 on an error.
    virtual int Next(QString* error) = 0;
    virtual void WriteRow(BiffSheetStream& out, quint16 row) = 0;
};

// Any engine, through the driver: every value in the text form the lists show.
class QtRows : public RowSource
{
public:
    explicit QtRows(const QSqlDatabase& db) : q_(db) { q_.setForwardOnly(true); }
    bool Open(const QString& sql, QString* error) override
    {
        if (q_.exec(sql)) {
            fields_ = q_.record().count();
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
        if (q_.lastError().isValid() && q_.lastError().type() != QSqlError::NoError) {
            *error = EngineErrorText(q_.lastError());
            return -1;
        }
        return 0;
    }
    void WriteRow(BiffSheetStream& out, quint16 row) override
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
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK || !stmt_) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        fields_ = sqlite3_column_count(stmt_);
        return true;
    }
    int Fields() const override { return fields_; }
    int Next(QString* error) override
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return 1;
        if (rc == SQLITE_DONE)
            return 0;
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return -1;
    }
    void WriteRow(BiffSheetStream& out, quint16 row) override
    {
        for (int c = 0; c < fields_; ++c) {
            switch (sqlite3_column_type(stmt_, c)) {
            case SQLITE_TEXT:
            case SQLITE_INTEGER: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
                out.WriteCellUtf8(row, quint16(c), t, sqlite3_column_bytes(stmt_, c));
                break;
            }
            case SQLITE_FLOAT:
                out.WriteCell(row, quint16(c), ValueText(sqlite3_column_double(stmt_, c)));
                break;
            default:   // NULL, and BLOBs, which the lists do not show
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

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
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

ExportResult ExportList(DbConnection& connection, const QString& query, const QString& headers,
                        const QString& fileName, const ExportProgress& progress)
{
    using Status = ExportResult::Status;
    ExportResult result;
    result.path = ExportFilePath(fileName);

    if (!connection.IsOpen())
        return finish(result, Status::ReadFailed, QStringLiteral("导出失败：数据库未连接"));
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
    const int fields = rows->Fields();

    // The rows are counted while they are written: a list the format cannot hold is found when
    // its row 65,536 comes, and refused then, before anything is put in place (the file is
    // written beside its target, and a folder made for it goes again).
    const bool folderThere = QDir(ExportFolder()).exists();
    if (!QDir().mkpath(ExportFolder()))
        return finish(result, Status::WriteFailed,
                      writeFailedText(result.path, QStringLiteral("无法创建文件夹 ")
                                                       + QDir::toNativeSeparators(ExportFolder())));
    const auto dropFolder = [&] {
        if (!folderThere)
            QDir().rmdir(ExportFolder());
    };

    QSaveFile file(result.path);
    if (!file.open(QIODevice::WriteOnly))
        return finish(result, Status::WriteFailed, writeFailedText(result.path, file.errorString()));
    BiffSheetStream out(file);
    out.WriteBegin();
    const QStringList names = headers.split(QLatin1Char(','));
    for (int c = 0; c < fields; ++c)
        out.WriteCell(0, quint16(c), c < names.size() ? names[c] : QString());

    qint64 done = 0;
    for (;;) {
        const int step = rows->Next(&error);
        if (step < 0) {
            file.cancelWriting();
            dropFolder();
            return finish(result, Status::ReadFailed, QStringLiteral("导出失败：") + error);
        }
        if (step == 0)
            break;
        if (done >= kMaxExportRows) {
            // Too long for the format: refused whole rather than cut short. Only now is the list
            // counted, for the message.
            file.cancelWriting();
            rows.reset();
            dropFolder();
            result.rows = done + 1;
            QSqlQuery count(db);
            count.setForwardOnly(true);
            if (count.exec(connection.Translate(PagedRows::CountStatement(query, connection.Kind()))) && count.next())
                result.rows = std::max(result.rows, count.value(0).toLongLong());
            return finish(result, Status::TooManyRows, tooManyText(result.rows));
        }
        ++done;
        rows->WriteRow(out, quint16(done));
        if (out.Failed())
            break;
        if (progress && done % kProgressEvery == 0 && !progress(done, 0)) {
            file.cancelWriting();
            dropFolder();
            return finish(result, Status::Cancelled, {});
        }
    }
    rows.reset();
    result.rows = done;
    out.WriteEnd();
    if (out.Failed()) {
        file.cancelWriting();
        return finish(result, Status::WriteFailed, writeFailedText(result.path, out.ErrorText()));
    }
    if (progress && !progress(done, done)) {
        file.cancelWriting();
        return finish(result, Status::Cancelled, {});
    }
    if (!file.commit())
        return finish(result, Status::WriteFailed, writeFailedText(result.path, file.errorString()));
    return finish(result, Status::Written, QStringLiteral("导出成功！"));
}

ExportResult ExportList(const ExportDefinition& definition, const ExportProgress& progress)
{
    EnsureConnected();
    return ExportList(SharedDb().connection, definition.Query(Dialect()), definition.headers,
                      definition.fileName, progress);
}

ExportResult RunListExport(const QString& listName, const ExportPermission& permission,
                           const ExportProgress& progress)
{
    const ExportDefinition* definition = FindExport(listName);
    if (!definition || !permission.holds || !permission.holds(definition->permission)) {
        ExportResult refused;
        refused.status = ExportResult::Status::NotPermitted;
        refused.message = permission.refusal;
        if (definition)
            refused.path = ExportFilePath(definition->fileName);
        return refused;
    }
    return ExportList(*definition, progress);
}
