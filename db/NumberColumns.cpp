/*
 * Keeps an integer column beside chosen text columns of fyxx and khxx, holding the text's number
 * in ten-thousandths. Triggers keep it current: on Firebird they call qm58_units, on SQLite they
 * use the expression from PlainSqlNumberUnits, and both read text the same way.
 * NumberSchemaStatements gives a new database everything at once. NumberColumnsReady checks an
 * existing one at start from one read of each catalogue. UpgradeNumberColumns adds what is
 * missing, refills existing rows in batches, and makes the indexes last so that they mark a
 * finished fill. NumberUnits and FromNumberUnits convert between Decimal and the stored units.
 */
#include "db/NumberColumns.h"

#include "db/NumberClaims.h"

#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "core/Decimal.h"
#include "db/DbConnection.h"
#include "db/EngineText.h"

namespace {

// Rows filled per statement when an existing database gets its numbers.
constexpr int kFillBatch = 20000;

// The server kind's reading. Blanks before the number are skipped, digits, points, signs and
// blanks typed in full width count as what they are (as the windows read them).
const char* const kServerUnitsFunction = R"(CREATE OR ALTER FUNCTION qm58_units (t VARCHAR(2000)) RETURNS BIGINT
AS
DECLARE n INTEGER;
DECLARE i INTEGER = 1;
DECLARE c VARCHAR(1);
DECLARE d INTEGER;
DECLARE neg SMALLINT = 0;
DECLARE point SMALLINT = 0;
DECLARE seen SMALLINT = 0;
DECLARE whole BIGINT = 0;
DECLARE frac BIGINT = 0;
DECLARE places INTEGER = 0;
DECLARE up SMALLINT = 0;
BEGIN
  IF (t IS NULL) THEN RETURN 0;
  n = CHAR_LENGTH(t);
  WHILE (i <= n AND SUBSTRING(t FROM i FOR 1) IN (' ', ASCII_CHAR(9), ASCII_CHAR(10), ASCII_CHAR(11),
         ASCII_CHAR(12), ASCII_CHAR(13), '　', ' ')) DO
    i = i + 1;
  IF (i <= n) THEN
  BEGIN
    c = SUBSTRING(t FROM i FOR 1);
    IF (c IN ('-', '－', '−')) THEN
    BEGIN
      neg = 1;
      i = i + 1;
    END
    ELSE IF (c IN ('+', '＋')) THEN
      i = i + 1;
  END
  WHILE (i <= n) DO
  BEGIN
    c = SUBSTRING(t FROM i FOR 1);
    d = POSITION(c IN '0123456789');
    IF (d = 0) THEN
      d = POSITION(c IN '０１２３４５６７８９');
    IF (d > 0) THEN
    BEGIN
      seen = 1;
      IF (point = 0) THEN
      BEGIN
        IF (whole >= 10000000000000) THEN
          RETURN NULL;
        whole = whole * 10 + d - 1;
      END
      ELSE IF (places < 4) THEN
      BEGIN
        frac = frac * 10 + d - 1;
        places = places + 1;
      END
      ELSE IF (places = 4) THEN
      BEGIN
        IF (d > 5) THEN
          up = 1;
        places = 5;
      END
    END
    ELSE IF (point = 0 AND c IN ('.', '．', '。')) THEN
      point = 1;
    ELSE
      LEAVE;
    i = i + 1;
  END
  IF (seen = 0) THEN
    RETURN 0;
  IF (places > 4) THEN
    places = 4;
  WHILE (places < 4) DO
  BEGIN
    frac = frac * 10;
    places = places + 1;
  END
  RETURN IIF(neg = 1, -1, 1) * (whole * 10000 + frac + up);
END)";

// The same as DECIMAL(18,4), made from the text of the ten-thousandths: arithmetic on a
// DECIMAL(18,4) would overflow past 92,233,720,368 on the way.
const char* const kServerValFunction = R"(CREATE OR ALTER FUNCTION qm58_val (t VARCHAR(2000)) RETURNS DECIMAL(18,4)
AS
DECLARE u BIGINT;
DECLARE s VARCHAR(24);
BEGIN
  u = qm58_units(t);
  IF (u IS NULL) THEN RETURN NULL;
  s = CAST(ABS(u) AS VARCHAR(24));
  IF (CHAR_LENGTH(s) < 5) THEN
    s = LPAD(s, 5, '0');
  RETURN CAST(IIF(u < 0, '-', '') || SUBSTRING(s FROM 1 FOR CHAR_LENGTH(s) - 4) || '.' || RIGHT(s, 4)
              AS DECIMAL(18,4));
END)";

QString triggerName(const NumberTable& t, const char* suffix)
{
    // Table, "_numbers" and the suffix: fyxx with "_insert" gives fyxx_numbers_insert, and
    // Firebird's single trigger, with an empty suffix, is fyxx_numbers.
    return t.table + QStringLiteral("_numbers") + QLatin1String(suffix);
}

QString indexName(const NumberTable& t, const NumberColumn& c)
{
    // The table and the number column's name after its first underscore: fy_lcsz on fyxx gives
    // fyxx_lcsz.
    return t.table + QLatin1Char('_') + c.number.mid(c.number.indexOf(QLatin1Char('_')) + 1);
}

QString numberType(DbKind kind)
{
    return kind == DbKind::Fdb ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
}

QStringList columnStatements(const NumberTable& t, DbKind kind)
{
    QStringList out;
    // One ALTER per column in the order of t.columns; UpgradeNumberColumns picks statement i for
    // column i, so the two must stay aligned.
    for (const NumberColumn& c : t.columns)
        out << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.table, c.number, numberType(kind));
    return out;
}

QStringList triggerStatements(const NumberTable& t, DbKind kind)
{
    // Firebird sets the numbers in a BEFORE trigger, so each written row already carries them and
    // no second write is needed.
    if (kind == DbKind::Fdb) {
        QString body;
        for (const NumberColumn& c : t.columns)
            body += QStringLiteral(" NEW.%1 = qm58_units(NEW.%2);").arg(c.number, c.text);
        return {QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS BEGIN%3 END")
                    .arg(triggerName(t, ""), t.table, body)};
    }
    // SQLite: after the row is written, its numbers are set from its texts. The update trigger
    // also answers a change of a number column itself, so no write can leave one wrong; the
    // trigger's own update does not fire it again (recursive triggers are off).
    QStringList sets;
    QStringList watched;
    for (const NumberColumn& c : t.columns) {
        sets << c.number + QStringLiteral(" = ") + PlainSqlNumberUnits(QStringLiteral("NEW.") + c.text);
        watched << c.text;
    }
    // The update trigger watches the text columns first, then the number columns themselves.
    for (const NumberColumn& c : t.columns)
        watched << c.number;
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = NEW.rowid; END").arg(t.table, sets.join(QStringLiteral(", ")));
    return {QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN ").arg(triggerName(t, "_insert"), t.table) + update,
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN ")
                    .arg(triggerName(t, "_update"), watched.join(QStringLiteral(", ")), t.table)
                + update};
}

QStringList triggerNames(const NumberTable& t, DbKind kind)
{
    // Same names, same order as triggerStatements: UpgradeNumberColumns pairs them by position.
    if (kind == DbKind::Fdb)
        return {triggerName(t, "")};
    return {triggerName(t, "_insert"), triggerName(t, "_update")};
}

QStringList indexStatements(const NumberTable& t)
{
    QStringList out;
    // Tables not flagged as indexed (khxx) get no index. Otherwise one index per number column, in
    // column order, which the index step of UpgradeNumberColumns relies on.
    if (!t.indexed)
        return out;
    for (const NumberColumn& c : t.columns)
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(indexName(t, c), t.table, c.number);
    return out;
}

// ---- What a database has -----------------------------------------------------------------

bool ask(DbConnection& connection, const QString& fdbSql, const QString& mdbSql, const QVariantList& values)
{
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    q.prepare(connection.Kind() == DbKind::Fdb ? fdbSql : mdbSql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    // A question the engine refused counts as "present": nothing is tried blind.
    return !q.exec() || q.next();
}

bool hasFunction(DbConnection& connection, const QString& name)
{
    // Firebird's catalogue holds unquoted names in upper case, so the name is compared
    // upper-cased; the SQLite text is empty because this is asked only on Firebird.
    return ask(connection, QStringLiteral("SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = ?"), {},
               {name.toUpper()});
}

bool hasColumn(DbConnection& connection, const QString& table, const QString& column)
{
    return ask(connection,
               QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?"),
               QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"),
               connection.Kind() == DbKind::Fdb ? QVariantList{table.toUpper(), column.toUpper()}
                                                : QVariantList{table, column});
}

bool hasObject(DbConnection& connection, const char* sqliteType, const QString& name)
{
    // Any type other than "trigger" is looked up among Firebird's indexes.
    const bool trigger = qstrcmp(sqliteType, "trigger") == 0;
    return ask(connection,
               trigger ? QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?")
                       : QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
               QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = '%1' AND name = ?").arg(QLatin1String(sqliteType)),
               {connection.Kind() == DbKind::Fdb ? name.toUpper() : name});
}

bool run(DbConnection& connection, const QString& sql, QString* error)
{
    // Schema statements go to the engine as written: the desktop dialect's translation is for
    // the windows' statements.
    QSqlQuery q(connection.Database());
    // Schema statements go through a plain QSqlQuery and not connection.Execute.
    if (q.exec(sql))
        return true;
    if (error)
        *error = EngineErrorText(q.lastError());
    return false;
}

// Every row's numbers set again by its trigger, in batches along the key.
bool fill(DbConnection& connection, const NumberTable& t, qint64 doneBefore, qint64 all,
          const std::function<void(qint64, qint64)>& progress, QString* error)
{
    // The first pass reads every key in order, keeping each kFillBatch-th as a batch's lower bound
    // and counting the rows. With 45000 rows the bounds are the keys of rows 0, 20000 and 40000:
    // three batches.
    QStringList bounds;
    qint64 rows = 0;
    {
        QSqlQuery q(connection.Database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(t.key, t.table))) {
            if (error)
                *error = EngineErrorText(q.lastError());
            return false;
        }
        while (q.next()) {
            if (rows % kFillBatch == 0)
                bounds << q.value(0).toString();
            ++rows;
        }
    }
    // Writing the first text column onto itself changes nothing but fires the update trigger
    // (Firebird's BEFORE UPDATE, or SQLite's, which watches the text columns), and the trigger
    // recomputes every number column of the row.
    const QString touch = QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3 >= ?").arg(t.table, t.columns.first().text, t.key);
    qint64 done = 0;
    for (int i = 0; i < bounds.size(); ++i) {
        const bool last = i + 1 == bounds.size();
        QSqlQuery q(connection.Database());
        // Each batch runs from its bound up to the next; the last has no upper bound, so rows
        // added after the scan are still caught.
        q.prepare(last ? touch : touch + QStringLiteral(" AND %1 < ?").arg(t.key));
        q.addBindValue(bounds[i]);
        if (!last)
            q.addBindValue(bounds[i + 1]);
        if (!q.exec()) {
            if (error)
                *error = EngineErrorText(q.lastError());
            return false;
        }
        // Progress counts whole batches, then every row at the end: with 45000 rows it reports
        // 20000, 40000, 45000, each offset by doneBefore.
        done = last ? rows : done + kFillBatch;
        if (progress)
            progress(doneBefore + done, all);
    }
    return true;
}

qint64 rowCount(DbConnection& connection, const QString& table)
{
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    // A failed count reads as 0, so it only shrinks the progress total.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

}  // namespace

const QList<NumberTable>& NumberTables()
{
    // Built once on first use; each text column is paired with its name plus "sz", so fy_lc gets
    // fy_lcsz.
    static const QList<NumberTable> tables = [] {
        const auto columns = [](const char* prefix, std::initializer_list<const char*> names) {
            QList<NumberColumn> out;
            for (const char* n : names) {
                const QString text = QLatin1String(prefix) + QLatin1String(n);
                out << NumberColumn{text, text + QStringLiteral("sz")};
            }
            return out;
        };
        return QList<NumberTable>{
            {QStringLiteral("fyxx"), QStringLiteral("fy_id"),
             columns("fy_", {"lc", "zc", "fjmj", "zljg", "gpdj", "gpzj"}), true},
            {QStringLiteral("khxx"), QStringLiteral("kh_id"),
             columns("kh_", {"lc", "zlc", "mj", "zmj", "dj", "zdj", "zj", "zzj"}), false},
        };
    }();
    return tables;
}

QString NumberColumnOf(const QString& textColumn)
{
    // "a.fy_lc" gives "a.fy_lcsz". Without a dot, indexOf returns -1, so the whole text is the
    // name and no qualifier is kept: "fy_lc" gives "fy_lcsz". A column that has no number column
    // gives an empty string.
    const int dot = textColumn.indexOf(QLatin1Char('.'));
    const QString name = textColumn.mid(dot + 1);
    for (const NumberTable& t : NumberTables())
        for (const NumberColumn& c : t.columns)
            if (c.text == name)
                return textColumn.left(dot + 1) + c.number;
    return {};
}

std::optional<qint64> NumberUnits(const Decimal& value)
{
    static const Decimal limit = Decimal::Parse(QStringLiteral("100000000000000"));
    // Values of 14 whole digits or more get no units, as the triggers refuse them too (the SQLite
    // expression and qm58_units both give NULL past 14 whole digits).
    if (!value.IsValid() || value >= limit || value <= -limit)
        return std::nullopt;
    bool ok = false;
    // Rounded to four places, then scaled: 1.5 becomes 15000 and -0.25 becomes -2500.
    const qint64 units = (value.Rounded(4) * Decimal(10000)).Fixed(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return units;
}

QString NumberUnitsLiteral(const Decimal& value)
{
    const auto units = NumberUnits(value);
    // For statements built as text: the units as an integer literal, or NULL when NumberUnits
    // gives none.
    return units ? QString::number(*units) : QStringLiteral("NULL");
}

Decimal FromNumberUnits(const QString& units)
{
    // The inverse of NumberUnits: "15000" becomes 1.5.
    return Decimal::Leading(units) / Decimal(10000);
}

QString PlainSqlNumberUnits(const QString& x)
{
    // What the windows read as digits, points and signs typed in full width, written plainly.
    QString text = QStringLiteral("coalesce(CAST(") + x + QStringLiteral(" AS TEXT),'')");
    // Each call wraps the whole expression built so far in one more replace().
    const auto replace = [&text](int code, const char* plain) {
        text = QStringLiteral("replace(%1,char(%2),'%3')").arg(text).arg(code).arg(QLatin1String(plain));
    };
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The full-width digits, points and signs named above become their plain forms before anything
    // is read.
    for (int i = 0; i < 10; ++i)
        replace(0xFF10 + i, digits[i]);
    replace(0xFF0E, ".");
    replace(0x3002, ".");
    replace(0xFF0D, "-");
    replace(0x2212, "-");
    replace(0xFF0B, "+");
    // Leading blanks are stripped, the same set qm58_units skips. The CASE then gives 0 when there
    // are no digits and NULL past 14 whole digits. Otherwise it computes (whole × 10000 + first
    // four decimals + 1 when the fifth is 5 or more) × sign. For example, " -12.34567" gives s =
    // -1, w = "12", f = "34567", and (120000 + 3456 + 1) × -1 = -123457; "12." gives 120000.
    const QString t = QStringLiteral("ltrim(") + text + QStringLiteral(",' '||char(9,10,11,12,13,160,12288))");
    // s: the sign; u: the text after it; w: the digits before the point; f: those after it.
    // "LIMIT 1" keeps SQLite from flattening the steps into one expression that would compute
    // the same text many times over (twice as slow).
    return QStringLiteral(
               "(SELECT CASE WHEN w = '' AND f = '' THEN 0 WHEN length(ltrim(w,'0')) > 14 THEN NULL "
               "ELSE (CAST(ltrim(w,'0') AS INTEGER) * 10000 + CAST(substr(f || '0000',1,4) AS INTEGER) "
               "+ (substr(f,5,1) >= '5')) * s END "
               "FROM (SELECT s, w, substr(r,1,length(r) - length(ltrim(r,'0123456789'))) AS f "
               "FROM (SELECT s, substr(u,1,length(u) - length(ltrim(u,'0123456789'))) AS w, "
               "CASE WHEN substr(ltrim(u,'0123456789'),1,1) = '.' THEN substr(ltrim(u,'0123456789'),2) ELSE '' END AS r "
               "FROM (SELECT CASE WHEN substr(t,1,1) = '-' THEN -1 ELSE 1 END AS s, "
               "CASE WHEN substr(t,1,1) IN ('+','-') THEN substr(t,2) ELSE t END AS u "
               "FROM (SELECT ")
        + t + QStringLiteral(" AS t LIMIT 1) LIMIT 1) LIMIT 1) LIMIT 1))");
}

QStringList NumberSchemaStatements(DbKind kind)
{
    // The order matters: the claims table first, then qm58_units before qm58_val (which calls it),
    // then each table's columns before the triggers that set them, and the indexes on those
    // columns.
    QStringList out = NumberClaimStatements(kind);
    if (kind == DbKind::Fdb)
        out << QString::fromUtf8(kServerUnitsFunction) << QString::fromUtf8(kServerValFunction);
    for (const NumberTable& t : NumberTables())
        out << columnStatements(t, kind) << triggerStatements(t, kind) << indexStatements(t);
    return out;
}

namespace {

// The names of one catalogue, in lower case ("table.column" for columns); nullopt when the
// engine refused to list them, which counts as holding every name (as a refused question does).
using CatalogueNames = std::optional<QSet<QString>>;

CatalogueNames catalogueNames(DbConnection& connection, const QString& sql)
{
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return std::nullopt;
    // A two-column query gives "table.column" names; a one-column query gives plain names.
    const bool pairs = q.record().count() > 1;
    QSet<QString> names;
    while (q.next()) {
        // Trimmed because Firebird's catalogue names are padded with blanks, and lower-cased so
        // that both engines compare alike.
        QString name = q.value(0).toString().trimmed();
        if (pairs)
            name += QLatin1Char('.') + q.value(1).toString().trimmed();
        names.insert(name.toLower());
    }
    return names;
}

bool named(const CatalogueNames& names, const QString& name)
{
    // A catalogue the engine refused to list counts as holding every name.
    return !names || names->contains(name.toLower());
}

}  // namespace

bool NumberColumnsReady(DbConnection& connection)
{
    // Nothing to check without an open database.
    if (!connection.IsOpen() || connection.Kind() == DbKind::None)
        return true;
    const DbKind kind = connection.Kind();
    if (!NumberClaimsReady(connection))
        return false;
    // Each catalogue is read once: on the server kind every question is a round of its own, and
    // this runs at every start.
    const bool fb = kind == DbKind::Fdb;
    if (fb) {
        // Only Firebird has the functions; SQLite's triggers carry their expression inline.
        const CatalogueNames functions = catalogueNames(connection, QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS"));
        if (!named(functions, QStringLiteral("qm58_units")) || !named(functions, QStringLiteral("qm58_val")))
            return false;
    }
    // The system flag filter leaves out Firebird's own tables.
    const CatalogueNames columns = catalogueNames(
        connection, fb ? QStringLiteral("SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                       : QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                        "WHERE m.type = 'table'"));
    const CatalogueNames indexes = catalogueNames(
        connection, fb ? QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES")
                       : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    const CatalogueNames triggers = catalogueNames(
        connection, fb ? QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS")
                       : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    // Any missing number column, index of an indexed table, or trigger makes the database not
    // ready, so UpgradeNumberColumns is needed.
    for (const NumberTable& t : NumberTables()) {
        for (const NumberColumn& c : t.columns) {
            if (!named(columns, t.table + QLatin1Char('.') + c.number))
                return false;
            if (t.indexed && !named(indexes, indexName(t, c)))
                return false;
        }
        for (const QString& name : triggerNames(t, kind))
            if (!named(triggers, name))
                return false;
    }
    return true;
}

bool UpgradeNumberColumns(DbConnection& connection, const std::function<void(qint64, qint64)>& progress,
                          QString* error)
{
    // Nothing to upgrade without an open database.
    if (!connection.IsOpen() || connection.Kind() == DbKind::None)
        return true;
    const DbKind kind = connection.Kind();
    // The claims table is made first; a failure there stops the upgrade with its error.
    if (!EnsureNumberClaims(connection, error))
        return false;
    if (kind == DbKind::Fdb) {
        if (!hasFunction(connection, QStringLiteral("qm58_units"))
            && !run(connection, QString::fromUtf8(kServerUnitsFunction), error))
            return false;
        if (!hasFunction(connection, QStringLiteral("qm58_val"))
            && !run(connection, QString::fromUtf8(kServerValFunction), error))
            return false;
    }
    // Columns and triggers first: from then on every write keeps its row right, also while
    // the fill below runs.
    bool filled = true;
    for (const NumberTable& t : NumberTables()) {
        for (int i = 0; i < t.columns.size(); ++i) {
            // Statement i of columnStatements is column i's ALTER.
            if (!hasColumn(connection, t.table, t.columns[i].number)
                && !run(connection, columnStatements(t, kind)[i], error))
                return false;
            // On an indexed table a missing index means no fill has finished yet, since the
            // indexes are made only after one succeeds.
            if (t.indexed && !hasObject(connection, "index", indexName(t, t.columns[i])))
                filled = false;
        }
        const QStringList names = triggerNames(t, kind);
        const QStringList statements = triggerStatements(t, kind);
        for (int i = 0; i < names.size(); ++i) {
            // A trigger made just now has never set the existing rows, so they must be filled.
            if (!hasObject(connection, "trigger", names[i])) {
                if (!run(connection, statements[i], error))
                    return false;
                filled = false;
            }
        }
    }
    // Every trigger existed and every index too: the rows already hold their numbers.
    if (filled)
        return true;
    qint64 all = 0;
    // The total over all tables gives the progress its scale before any batch runs.
    for (const NumberTable& t : NumberTables())
        all += rowCount(connection, t.table);
    if (progress)
        progress(0, all);
    qint64 done = 0;
    for (const NumberTable& t : NumberTables()) {
        // Every table is refilled, not only the one whose trigger or index was missing.
        if (!fill(connection, t, done, all, progress, error))
            return false;
        // Recounted after the fill, so rows written meanwhile are included in the offset.
        done += rowCount(connection, t.table);
    }
    // The indexes last: they mark the fill as finished.
    for (const NumberTable& t : NumberTables()) {
        // Made only after every fill has succeeded; an earlier failure returns first and leaves
        // them missing, so the next start fills again.
        const QStringList statements = indexStatements(t);
        // statements[i] belongs to t.columns[i]; tables without indexes have an empty list.
        for (int i = 0; i < statements.size(); ++i)
            if (!hasObject(connection, "index", indexName(t, t.columns[i])) && !run(connection, statements[i], error))
                return false;
    }
    return true;
}
