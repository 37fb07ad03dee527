/*
 * Fills a newly created database through one private Qt connection: SQLite for the Mdb kind,
 * Firebird otherwise. SeedDb opens the connection and tunes SQLite for bulk loading. It wraps
 * transactions and converts date values to the kind's storage form. close(), called again by the
 * destructor, rolls back anything uncommitted and removes the connection. Inserter prepares one
 * INSERT on that connection and binds each row into it. Every failure is raised as SeedError with
 * the driver's message. SetForcedWrites works beside this through the Firebird client API
 * directly, attaching with a hand-built parameter buffer.
 */
#include "setup/SeedDb.h"

#include <QSqlError>
#include <QUuid>

#include <ibase.h>

// A fresh UUID in the connection name keeps this connection apart from every other Qt connection
// in the process, so several loads, or the program's own connections, never share or replace it.
SeedDb::SeedDb(const QString& path, const ServerCredentials& credentials)
    : name_(QStringLiteral("qm58-seed-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      kind_(SqlDialect::KindOfPath(path))
{
    // The kind comes from SqlDialect::KindOfPath(path); the Mdb kind is opened with Qt's SQLite
    // driver, and every other kind with the Firebird driver.
    if (kind_ == DbKind::Mdb) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(path);
    } else {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name_);
        db_.setDatabaseName(path);
        db_.setUserName(credentials.user);
        db_.setPassword(credentials.password);
        // Asks Firebird for UTF-8 as the connection character set, so QString values bound by
        // Inserter travel as UTF-8.
        db_.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
    // A failed open throws SeedError naming the path and the driver's message; the destructor
    // still runs close(), which removes the connection.
    if (!db_.open())
        throw SeedError(QStringLiteral("无法打开数据库 %1：%2").arg(path, db_.lastError().text()).toStdString());
    if (kind_ == DbKind::Mdb) {
        // A bulk load of a new file: nothing to protect yet, so skip the journal's syncing.
        QSqlQuery pragma(db_);
        pragma.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        pragma.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        pragma.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    }
}

// close() is idempotent (it returns once name_ is cleared), so an explicit close() before
// destruction is harmless.
SeedDb::~SeedDb()
{
    close();
}

void SeedDb::begin()
{
    // Failures throw rather than return, so a load that has begun stops at the first error and
    // close() rolls it back.
    if (!db_.transaction())
        throw SeedError(db_.lastError().text().toStdString());
}

void SeedDb::commit()
{
    if (!db_.commit())
        throw SeedError(db_.lastError().text().toStdString());
}

void SeedDb::close()
{
    // An empty name_ means close() already ran.
    if (name_.isEmpty())
        return;
    if (db_.isOpen()) {
        db_.rollback(); // no-op after commit; undoes a half-made load
        if (kind_ == DbKind::Mdb) {
            QSqlQuery restore(db_);
            // Puts the journal back to SQLite's default DELETE mode before closing, so the file is
            // left in its normal state rather than in the MEMORY mode set for the load.
            restore.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        db_.close();
    }
    // The handle is released before removeDatabase(), because Qt removes a connection cleanly only
    // when no QSqlDatabase object still refers to it.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

// An invalid date-time becomes a null QVariant typed as a string for SQLite and as a date-time for
// Firebird, so the bound NULL has the column's type.
QVariant SeedDb::stamp(const QDateTime& t) const
{
    if (!t.isValid())
        return QVariant(kind_ == DbKind::Mdb ? QMetaType(QMetaType::QString) : QMetaType(QMetaType::QDateTime));
    // Drops the milliseconds so both kinds store whole seconds; for example 10:15:30.750 becomes
    // 10:15:30, matching the text format's resolution.
    const QDateTime whole = t.addMSecs(-t.time().msec());
    if (kind_ == DbKind::Mdb)
        return whole.toString(QLatin1String(kDateTimeFormat));
    return whole;
}

// SQLite gets the day as yyyy-MM-dd text; Firebird gets the QDate itself.
QVariant SeedDb::day(const QDate& d) const
{
    if (kind_ == DbKind::Mdb)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// The query is created on the seed's connection and prepared once, so rows only bind and execute.
Inserter::Inserter(SeedDb& seed, const QString& table, const QStringList& columns)
    : query_(seed.db()), table_(table), columns_(int(columns.size()))
{
    QStringList marks;
    for (int i = 0; i < columns_; ++i)
        marks << QStringLiteral("?");
    // With table t and columns a,b this gives "INSERT INTO t (a,b) VALUES (?,?)"; the table and
    // column names are placed in the SQL unquoted.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!query_.prepare(sql))
        throw SeedError(QStringLiteral("%1：%2").arg(sql, query_.lastError().text()).toStdString());
}

// Lets callers write row({a, b}) by forwarding to the list overload.
void Inserter::row(std::initializer_list<QVariant> values)
{
    row(QVariantList(values));
}

void Inserter::row(const QVariantList& values)
{
    // The value count must equal the column count given to the constructor; a mismatch throws
    // before anything is bound.
    if (values.size() != columns_)
        throw SeedError(QStringLiteral("%1：列数不符").arg(table_).toStdString());
    for (int i = 0; i < columns_; ++i)
        query_.bindValue(i, values.at(i));
    if (!query_.exec())
        throw SeedError(QStringLiteral("写入 %1 失败：%2").arg(table_, query_.lastError().text()).toStdString());
    // Counts only rows whose exec() succeeded.
    ++count_;
}

// Attaches through the Firebird client API with a parameter buffer that carries the login and the
// forced-writes setting; the attach itself applies the setting, and the handle is detached again
// right away.
bool SetForcedWrites(const QString& path, const ServerCredentials& credentials, bool on, QString* error)
{
    // Appends one tag-length-value item; the length is a single byte.
    auto addText = [](QByteArray* dpb, char tag, const QByteArray& value) {
        dpb->append(tag);
        dpb->append(static_cast<char>(value.size()));
        dpb->append(value);
    };
    QByteArray dpb;
    // The buffer must start with the version byte before any items.
    dpb.append(static_cast<char>(isc_dpb_version1));
    addText(&dpb, isc_dpb_user_name, credentials.user.toUtf8());
    addText(&dpb, isc_dpb_password, credentials.password.toUtf8());
    // The forced-writes item: its tag, a length of 1, then 1 to switch forced writes on or 0 to
    // switch them off.
    dpb.append(static_cast<char>(isc_dpb_force_write));
    dpb.append(char(1));
    dpb.append(char(on ? 1 : 0));
    const QByteArray file = path.toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    // Lengths are passed as short, as this API takes them.
    isc_attach_database(status, static_cast<short>(file.size()), file.constData(), &db,
                        static_cast<short>(dpb.size()), dpb.constData());
    // A status vector whose first element is 1 and whose second is nonzero holds an error;
    // fb_interpret then yields its messages one by one, advancing the cursor, and they are joined
    // with "; ".
    if (status[0] == 1 && status[1] != 0) {
        char buffer[512];
        const ISC_STATUS* cursor = status;
        QStringList parts;
        while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
            parts << QString::fromUtf8(buffer);
        *error = parts.join(QStringLiteral("; "));
        return false;
    }
    // Detaching ends the attachment at once; the setting stays in the database file.
    isc_detach_database(status, &db);
    return true;
}
