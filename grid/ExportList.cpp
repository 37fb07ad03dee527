#include "grid/ExportList.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "admin/OperatorSession.h"
#include "app/core/ProgramFolder.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "grid/BiffSheetStream.h"
#include "grid/ExportCatalog.h"

namespace {

constexpr qint64 kProgressEvery = 256;

QString engineText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库操作失败");
    return t;
}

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

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return finish(result, Status::ReadFailed, QStringLiteral("导出失败：") + engineText(q.lastError()));
    const int fields = q.record().count();

    // The size is known before anything is written, so a list the format cannot hold is
    // refused without touching the previous export. Firebird wants every column of a derived
    // table named, and export queries hold unnamed expressions: name them in the alias.
    qint64 total = 0;
    {
        QString counted = QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(") cnt");
        if (connection.Kind() == DbKind::Fdb) {
            QStringList names;
            for (int c = 1; c <= fields; ++c)
                names << QStringLiteral("c%1").arg(c);
            counted += QStringLiteral(" (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        QSqlQuery count(db);
        count.setForwardOnly(true);
        if (!count.exec(counted) || !count.next())
            return finish(result, Status::ReadFailed, QStringLiteral("导出失败：") + engineText(count.lastError()));
        total = count.value(0).toLongLong();
    }
    result.rows = total;
    if (total > kMaxExportRows)
        return finish(result, Status::TooManyRows, tooManyText(total));

    if (!QDir().mkpath(ExportFolder()))
        return finish(result, Status::WriteFailed,
                      writeFailedText(result.path, QStringLiteral("无法创建文件夹 ")
                                                       + QDir::toNativeSeparators(ExportFolder())));

    QSaveFile file(result.path);
    if (!file.open(QIODevice::WriteOnly))
        return finish(result, Status::WriteFailed, writeFailedText(result.path, file.errorString()));
    BiffSheetStream out(file);
    out.WriteBegin();
    const QStringList names = headers.split(QLatin1Char(','));
    for (int c = 0; c < fields; ++c)
        out.WriteCell(0, quint16(c), c < names.size() ? names[c] : QString());

    qint64 done = 0;
    while (q.next()) {
        if (done >= kMaxExportRows) {
            // Rows were added since counting: still refuse rather than cut the list short.
            file.cancelWriting();
            return finish(result, Status::TooManyRows, tooManyText(done + 1));
        }
        ++done;
        for (int c = 0; c < fields; ++c)
            out.WriteCell(quint16(done), quint16(c), ValueText(q.value(c)));
        if (out.Failed())
            break;
        if (progress && done % kProgressEvery == 0 && !progress(done, qMax(total, done))) {
            file.cancelWriting();
            return finish(result, Status::Cancelled, {});
        }
    }
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError) {
        file.cancelWriting();
        return finish(result, Status::ReadFailed, QStringLiteral("导出失败：") + engineText(q.lastError()));
    }
    q.finish();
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

ExportResult RunListExport(const QString& listName, const ExportProgress& progress)
{
    const ExportDefinition* definition = FindExport(listName);
    if (!definition || !HasPermission(definition->permission)) {
        ExportResult refused;
        refused.status = ExportResult::Status::NotPermitted;
        refused.message = QStringLiteral("提示：未经授权无法执行！");
        if (definition)
            refused.path = ExportFilePath(definition->fileName);
        return refused;
    }
    return ExportList(*definition, progress);
}
