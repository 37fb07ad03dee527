/*
 * Checks at start-up that an opened database belongs to the program, and builds the message shown
 * when it does not. ProgramDatabaseProblem reads the engine's catalogue, compares the schema's
 * tables with the ones present, and then reads a first row from each table. It does not require
 * the tables named by LaterTables, which AddLaterTables can create from the schema's own
 * statements. DatabaseRefusal turns a failed open, or a problem text, into a cause, a title and a
 * message. Table names are compared in lower case throughout.
 */
#include "db/DatabaseCheck.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "db/ColumnSizes.h"
#include "db/DbConnection.h"
#include "db/ServerUsers.h"

QStringList LaterTables()
{
    // Written in lower case, to match the lowered engine list and SchemaTableNames.
    return {QStringLiteral("xpxx")};
}

bool AddLaterTables(DbConnection& connection, QString* error)
{
    // The engine's names are lowered because Firebird reports unquoted names in upper case.
    QSet<QString> present;
    for (const QString& table : connection.Database().tables(QSql::Tables))
        present.insert(table.toLower());
    QStringList missing;
    for (const QString& table : LaterTables())
        if (!present.contains(table))
            missing << table;
    if (missing.isEmpty())
        return true;
    QStringList statements;
    if (!SchemaStatements(connection.Kind(), SchemaPart::Main, &statements, error))
        return false;
    // Group 1 takes the table of a CREATE TABLE, group 2 the table after ON of a plain or
    // DESCENDING index. For example, "CREATE DESCENDING INDEX ix ON xpxx (...)" gives "xpxx" in
    // group 2. Statements that match neither form are skipped.
    static const QRegularExpression names(
        QStringLiteral("^CREATE\\s+(?:TABLE\\s+(\\w+)|(?:DESCENDING\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& sql : statements) {
        const auto m = names.match(sql);
        if (!m.hasMatch())
            continue;
        const QString table = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toLower();
        if (!missing.contains(table))
            continue;
        // Statements run one at a time, in schema order, so a table's CREATE comes before its
        // indexes. The first failure stops the loop, and statements already run stay.
        if (!connection.Execute(sql)) {
            *error = connection.LastError();
            return false;
        }
    }
    return true;
}

QString ProgramDatabaseProblem(DbConnection& connection, SchemaPart part)
{
    const QString named = QStringLiteral("数据库“") + connection.Path() + QStringLiteral("”");
    if (!connection.IsOpen())
        return named + QStringLiteral("未能打开：") + connection.LastError();
    const bool fb = connection.Kind() == DbKind::Fdb;
    // The engine's own catalogue first: a file that opens but cannot even list its tables is
    // damaged, not lacking them.
    {
        QSqlQuery q(connection.Database());
        q.setForwardOnly(true);
        if (!q.exec(fb ? QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS") : QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))
            || !q.next())
            return named + QStringLiteral("已损坏，无法读取：") + connection.ErrorText(q.lastError());
    }
    QStringList expected = SchemaTableNames(part == SchemaPart::Pictures);
    QSet<QString> present;
    for (const QString& table : connection.Database().tables(QSql::Tables))
        present.insert(table.toLower());
    // Tables added in later versions are made at start when missing, so they are not required.
    QStringList required;
    // A picture database must have every table; a main database may lack the later ones.
    for (const QString& table : expected)
        if (part == SchemaPart::Pictures || !LaterTables().contains(table))
            required << table;
    QStringList missing;
    for (const QString& table : required)
        if (!present.contains(table))
            missing << table;
    // If every required table is absent, the file is called foreign; if only some are, they are
    // listed. For example, a lack of 2 of 5 tables names both, joined by "、". An empty required
    // list leaves missing empty, so neither message is given.
    if (!required.isEmpty() && missing.size() == required.size())
        return named + QStringLiteral("中没有本程序的数据表，不是本程序的数据库");
    if (!missing.isEmpty())
        return named + QStringLiteral("缺少本程序的数据表：") + missing.join(QStringLiteral("、"));
    // A later table that is absent is dropped from expected, so the row reads below do not ask for
    // a table that is not there.
    for (const QString& table : LaterTables())
        if (part == SchemaPart::Main && !present.contains(table))
            expected.removeAll(table);
    // Reading one row of each table reaches its first pages: a file cut short or damaged fails
    // here rather than in the middle of the operator's work. All tables are read by one
    // statement first (on the server kind every statement costs a round of its own and a
    // transaction; SQLite is told to read each table's own pages, not an index's); only when
    // that fails is each table read alone, to name the one that fails.
    if (!expected.isEmpty()) {
        QStringList firstRows;
        for (const QString& table : expected)
            firstRows << (fb ? QStringLiteral("(SELECT FIRST 1 1 FROM ") + table + QLatin1Char(')')
                             : QStringLiteral("(SELECT 1 FROM ") + table + QStringLiteral(" NOT INDEXED LIMIT 1)"));
        QSqlQuery q(connection.Database());
        q.setForwardOnly(true);
        // For tables a and b, Firebird gets "SELECT (SELECT FIRST 1 1 FROM a),(SELECT FIRST 1 1
        // FROM b) FROM RDB$DATABASE", and SQLite gets the same subqueries with NOT INDEXED LIMIT 1
        // and no FROM. An empty table gives a NULL column but still one row, so it passes.
        const QString sql = QStringLiteral("SELECT ") + firstRows.join(QLatin1Char(','))
            + (fb ? QStringLiteral(" FROM RDB$DATABASE") : QString());
        if (q.exec(sql) && q.next())
            return {};
    }
    for (const QString& table : expected) {
        QSqlQuery q(connection.Database());
        q.setForwardOnly(true);
        const QString sql = fb ? QStringLiteral("SELECT FIRST 1 * FROM ") + table
                               : QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 1");
        // No row with no error is an empty table, which is accepted. Only a failed exec, or a
        // failed next that carries an error, names the table.
        if (!q.exec(sql) || (!q.next() && q.lastError().isValid()))
            return named + QStringLiteral("已损坏，无法读取数据表 ") + table + QStringLiteral("：")
                + connection.ErrorText(q.lastError());
    }
    return {};
}

// Causes are tried in order: no path, then an unknown extension, then opened (always Unusable),
// then a server path, then a missing local file. Anything else is Unusable.
StartupRefusal DatabaseRefusal(SchemaPart part, const QString& path, bool opened, const QString& reason)
{
    using Cause = StartupRefusal::Cause;
    const bool pictures = part == SchemaPart::Pictures;
    const QString what = pictures ? QStringLiteral("图片数据库") : QStringLiteral("数据库");
    const bool onServer = !SplitServerPath(path).server.isEmpty();
    StartupRefusal r;
    if (path.trimmed().isEmpty())
        r.cause = Cause::NoPath;
    else if (SqlDialect::ForPath(path).Kind() == DbKind::None)
        r.cause = Cause::UnknownKind;
    else if (opened)
        r.cause = Cause::Unusable;
    else if (onServer)
        r.cause = Cause::ServerUnreachable;
    else if (!QFileInfo::exists(path))
        r.cause = Cause::FileMissing;
    else
        r.cause = Cause::Unusable;

    QString heading;
    switch (r.cause) {
    case Cause::NoPath:
        r.title = QStringLiteral("未设置") + what + QStringLiteral("路径");
        heading = r.title;
        break;
    case Cause::UnknownKind:
        r.title = QStringLiteral("无法识别的") + what + QStringLiteral("类型");
        heading = r.title;
        break;
    case Cause::FileMissing:
        r.title = QStringLiteral("找不到") + what + QStringLiteral("文件");
        heading = r.title;
        break;
    case Cause::ServerUnreachable:
        r.title = QStringLiteral("无法连接服务器");
        // The title stays short; only the text's heading gets the second line about the network.
        heading = QStringLiteral("无法连接服务器\r\n请检查网络");
        break;
    case Cause::Unusable:
        r.title = what + QStringLiteral("无法使用");
        heading = r.title;
        break;
    }
    // A reason that already names the path, such as DbConnection::Open's "数据库文件不存在：<path>", is
    // kept as it is. Any other reason is prefixed with the database kind and the quoted path.
    QString detail = reason;
    if (r.cause == Cause::NoPath)
        detail = QStringLiteral("“配置.ini”中没有设置") + what + QStringLiteral("路径");
    else if (!detail.contains(path))
        detail = what + QStringLiteral("“") + path + QStringLiteral("”：") + detail;
    // The text is the heading, a blank line, then the detail, with CRLF line ends.
    r.text = heading + QStringLiteral("\r\n\r\n") + detail;
    return r;
}
