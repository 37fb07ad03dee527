/*
 * Builds a new, empty database from schema scripts kept as Qt resources. LoadStatements splits the
 * script for the kind and part into statements. CreateDatabase checks the extension and that the
 * path is free, adds NumberSchemaStatements for the main part, and passes the list to CreateSqlite
 * or CreateFirebird. Each of these runs every statement in one transaction and takes away what it
 * made when they fail. The Firebird route uses the client library directly: it creates the
 * database, re-attaches with UTF8 and forced writes off, runs the schema, then attaches once more
 * to turn forced writes back on.
 */
#include "db/DatabaseCreator.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <ibase.h>

#include "db/IscStatus.h"
#include "db/NumberColumns.h"

static void InitSchemaResources()
{
    // The schema files live in a resource of this static library; referencing the
    // initialiser keeps the linker from dropping it.
    Q_INIT_RESOURCE(schema);
}

namespace {

// Mdb gets the SQLite scripts and any other kind the Firebird ones. CreateDatabase has already
// refused DbKind::None.
QString SchemaResource(DbKind kind, SchemaPart part)
{
    const bool pictures = part == SchemaPart::Pictures;
    if (kind == DbKind::Mdb)
        return pictures ? QStringLiteral(":/schema/sqlite-pictures.sql")
                        : QStringLiteral(":/schema/sqlite.sql");
    return pictures ? QStringLiteral(":/schema/firebird-pictures.sql")
                    : QStringLiteral(":/schema/firebird.sql");
}

// Statements end with ';' at the end of a line; lines starting with "--" are comments.
bool LoadStatements(DbKind kind, SchemaPart part, QStringList* statements, QString* error)
{
    InitSchemaResources();
    QFile file(SchemaResource(kind, part));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取数据库结构文件 %1").arg(file.fileName());
        return false;
    }
    // Splitting on '\n' and trimming each line also drops the '\r' of CRLF files. Lines join with
    // '\n' until one ends in ';'. For example, "CREATE TABLE a (" followed by "x INT);" becomes
    // "CREATE TABLE a (\nx INT)". A ';' inside a line does not split, and "--" counts as a comment
    // only at a line's start.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QString current;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        if (line.endsWith(QLatin1Char(';'))) {
            current.chop(1);
            statements->append(current.trimmed());
            current.clear();
        }
    }
    // Text after the last ';' is still kept as a final statement.
    if (!current.trimmed().isEmpty())
        statements->append(current.trimmed());
    return true;
}

// ---- desktop kind --------------------------------------------------------------------

bool CreateSqlite(const QString& path, const QStringList& statements, QString* error)
{
    // A unique name keeps this connection apart from the program's own "qm58-N" connections. The
    // braces below end db and query before removeDatabase.
    const QString name = QStringLiteral("qm58-create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            // One transaction makes the schema all or nothing. If BEGIN fails, ok stays false and
            // the loop runs nothing.
            ok = db.transaction();
            if (!ok)
                *error = db.lastError().text();
            QSqlQuery query(db);
            for (const QString& sql : statements) {
                if (!ok)
                    break;
                if (!query.exec(sql)) {
                    *error = query.lastError().text() + QStringLiteral("\n") + sql;
                    ok = false;
                }
            }
            // The query is finished before the commit, so no statement is open when the
            // transaction ends.
            query.finish();
            if (ok && !db.commit()) {
                *error = db.lastError().text();
                ok = false;
            }
            if (!ok)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// ---- server kind ---------------------------------------------------------------------

QByteArray Quoted(const QString& text)
{
    // Makes a SQL string literal by doubling quotes: O'Neil becomes 'O''Neil', in UTF-8.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return "'" + doubled.toUtf8() + "'";
}

// Parameter-block item: the tag, a length of 1, then the byte.
void AddDpbByte(QByteArray* dpb, char tag, char value)
{
    dpb->append(tag);
    dpb->append(char(1));
    dpb->append(value);
}

// The length is a single byte, so this holds values of up to 255 bytes.
void AddDpbText(QByteArray* dpb, char tag, const QByteArray& value)
{
    dpb->append(tag);
    dpb->append(static_cast<char>(value.size()));
    dpb->append(value);
}

// Runs the statements in one transaction: one commit (and one flush to disk) for the lot.
bool ExecIscAll(isc_db_handle* db, const QStringList& statements, QString* error)
{
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle tr = 0;
    // The comma runs the call first, then tests the status it filled.
    if (isc_start_transaction(status, &tr, 1, db, 0, nullptr), IscFailed(status)) {
        *error = IscErrorText(status);
        return false;
    }
    for (const QString& sql : statements) {
        const QByteArray text = sql.toUtf8();
        // A length of 0 means the text is read up to its terminating zero. SQL_DIALECT_V6 is
        // dialect 3.
        isc_dsql_execute_immediate(status, db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr);
        if (IscFailed(status)) {
            *error = IscErrorText(status) + QStringLiteral("\n") + sql;
            // A separate status keeps the failing statement's error text from being overwritten by
            // the rollback.
            ISC_STATUS_ARRAY ignored = {};
            isc_rollback_transaction(ignored, &tr);
            return false;
        }
    }
    isc_commit_transaction(status, &tr);
    if (IscFailed(status)) {
        *error = IscErrorText(status);
        ISC_STATUS_ARRAY ignored = {};
        isc_rollback_transaction(ignored, &tr);
        return false;
    }
    return true;
}

bool CreateFirebird(const QString& path, const QStringList& statements,
                    const ServerCredentials& credentials, QString* error)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray create = "CREATE DATABASE " + Quoted(path) + " USER " + Quoted(credentials.user)
                              + " PASSWORD " + Quoted(credentials.password)
                              + " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";
    // With both handles zero, CREATE DATABASE creates the file and leaves db attached to it.
    isc_dsql_execute_immediate(status, &db, &tr, 0, create.constData(), SQL_DIALECT_V6, nullptr);
    if (IscFailed(status)) {
        *error = IscErrorText(status);
        return false;
    }
    // Re-attach with the UTF8 connection character set so that texts in the schema
    // (defaults) arrive as written.
    isc_detach_database(status, &db);
    QByteArray dpb;
    dpb.append(static_cast<char>(isc_dpb_version1));
    AddDpbText(&dpb, isc_dpb_user_name, credentials.user.toUtf8());
    AddDpbText(&dpb, isc_dpb_password, credentials.password.toUtf8());
    AddDpbText(&dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    // Writing the schema with forced writes off spares a flush per page; they are switched
    // back on before the database is handed over.
    AddDpbByte(&dpb, isc_dpb_force_write, 0);
    const QByteArray file = path.toUtf8();
    db = 0;
    isc_attach_database(status, static_cast<short>(file.size()), file.constData(), &db,
                        static_cast<short>(dpb.size()), dpb.constData());
    if (IscFailed(status)) {
        *error = IscErrorText(status);
        QFile::remove(path);
        return false;
    }
    {
        if (!ExecIscAll(&db, statements, error)) {
            // DROP DATABASE also works for a database on a server, where the file is not ours to delete.
            ISC_STATUS_ARRAY dropStatus = {};
            isc_drop_database(dropStatus, &db);
            if (IscFailed(dropStatus)) {
                ISC_STATUS_ARRAY ignored = {};
                isc_detach_database(ignored, &db);
                QFile::remove(path);
            }
            return false;
        }
    }
    isc_detach_database(status, &db);
    if (IscFailed(status)) {
        *error = IscErrorText(status);
        return false;
    }
    // Forced writes back on: the agency's data must survive a power cut.
    QByteArray safe;
    safe.append(static_cast<char>(isc_dpb_version1));
    AddDpbText(&safe, isc_dpb_user_name, credentials.user.toUtf8());
    AddDpbText(&safe, isc_dpb_password, credentials.password.toUtf8());
    // Forced writes is a setting stored in the database, so attaching once with it set to 1 keeps
    // it on for later connections.
    AddDpbByte(&safe, isc_dpb_force_write, 1);
    db = 0;
    isc_attach_database(status, static_cast<short>(file.size()), file.constData(), &db,
                        static_cast<short>(safe.size()), safe.constData());
    if (IscFailed(status)) {
        *error = IscErrorText(status);
        QFile::remove(path);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

} // namespace

// Unlike CreateDatabase, this adds no NumberSchemaStatements: it gives the script's statements
// only.
bool SchemaStatements(DbKind kind, SchemaPart part, QStringList* statements, QString* error)
{
    return LoadStatements(kind, part, statements, error);
}

bool CreateDatabase(const QString& path, SchemaPart part, const ServerCredentials& credentials,
                    QString* error)
{
    // A null error is allowed; the messages then go to scratch.
    QString scratch;
    QString& message = error ? *error : scratch;
    message.clear();

    const DbKind kind = SqlDialect::KindOfPath(path);
    if (kind == DbKind::None) {
        message = QStringLiteral("无法识别的数据库类型：%1（扩展名应为 mdb 或 fdb）").arg(path);
        return false;
    }
    if (QFileInfo::exists(path)) {
        message = QStringLiteral("数据库文件已存在：%1").arg(path);
        return false;
    }
    QStringList statements;
    if (!LoadStatements(kind, part, &statements, &message))
        return false;
    // The numbers kept beside the listing's and customer's texts, and the reading they use,
    // are written by the program (db/NumberColumns.h), which also brings older databases up to
    // date with the same statements.
    if (part == SchemaPart::Main)
        statements += NumberSchemaStatements(kind);

    bool ok = false;
    // Opening made the file, and SQLite may have left a journal beside it, so both are removed.
    // CreateFirebird cleans up after itself.
    if (kind == DbKind::Mdb) {
        ok = CreateSqlite(path, statements, &message);
        if (!ok) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
        }
    } else {
        ok = CreateFirebird(path, statements, credentials, &message);
    }
    // Gives a message naming the path when the failing step set none.
    if (!ok && message.isEmpty())
        message = QStringLiteral("无法创建数据库：%1").arg(path);
    return ok;
}
