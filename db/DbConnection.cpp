#include "db/DbConnection.h"

#include "db/BoundQuery.h"
#include "db/EngineLibraries.h"
#include "db/EngineText.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

#include "core/Decimal.h"
#include "db/NumberColumns.h"
#include "db/SqlTranslator.h"
#include "db/StatementWatchdog.h"

namespace {

QAtomicInt connectionCounter;
QAtomicInt lockWaitMs = 5000;

// The operator action under way on this thread (the window thread): what its waits took so far.
struct ActionWaits {
    bool active = false;
    qint64 waitedMs = 0;
};
thread_local ActionWaits actionWaits;

// A Firebird write that ran this long is taken to have waited for a row (no statement of an
// operator action takes so long otherwise); it counts against the action's bound.
constexpr qint64 kSeenAsWaitMs = 100;

void countWait(qint64 ms)
{
    if (actionWaits.active)
        actionWaits.waitedMs += ms;
}

// The one reading of a stored number text (db/NumberColumns.h): the number the text begins
// with, 0 when none (NULL included), to four places; nullopt past 14 digits before the point.
std::optional<qint64> leadingUnits(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return 0;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return NumberUnits(Decimal::Leading(QString::fromUtf8(text ? text : "")));
}

// qm58_units(): the reading in ten-thousandths, as the server kind's stored function gives it.
void sqliteUnits(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (const auto units = leadingUnits(argv[0]))
        sqlite3_result_int64(ctx, *units);
    else
        sqlite3_result_null(ctx);
}

// val(): the same reading as a number, whole numbers as integers.
void sqliteVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto units = leadingUnits(argv[0]);
    if (!units)
        sqlite3_result_null(ctx);
    else if (*units % 10000 == 0)
        sqlite3_result_int64(ctx, *units / 10000);
    else
        sqlite3_result_double(ctx, double(*units) / 10000.0);
}

// SQLite's busy handler: waits for the file another connection holds, in short steps, until
// the common bound has passed. SQLite's own handler sleeps up to 100 ms between tries, and a
// workstation saving one record after another releases the file for far shorter than that,
// so the other could wait out the whole bound although the file was free again and again.
int waitForFile(void*, int tries)
{
    // A connection is used by one thread, and one wait ends before the next begins.
    thread_local QElapsedTimer since;
    thread_local qint64 bound = 0;
    thread_local qint64 counted = 0;
    if (tries == 0) {
        since.start();
        bound = DbConnection::WaitLeftMilliseconds();
        counted = 0;
    }
    const qint64 waited = since.elapsed();
    countWait(waited - counted);
    counted = waited;
    if (waited >= bound)
        return 0;
    QThread::usleep(500 + QRandomGenerator::global()->bounded(1500));
    return 1;
}

// The value of key=... in a connection text, up to the next ';'.
QString textValue(const QString& text, const QString& key)
{
    const int at = text.indexOf(key + QLatin1Char('='), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const int start = at + key.size() + 1;
    const int end = text.indexOf(QLatin1Char(';'), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

}  // namespace

DbConnection::DbConnection()
    : name_(QStringLiteral("qm58-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

DbConnection::~DbConnection()
{
    Close();
}

int DbConnection::LockWaitMilliseconds()
{
    return lockWaitMs.loadRelaxed();
}

void DbConnection::SetLockWaitMilliseconds(int milliseconds)
{
    lockWaitMs.storeRelaxed(qMax(1, milliseconds));
}

QString DbConnection::NotOpenText() const
{
    if (lost_)
        return lostText_;
    // After a failed open its reason says more than "not connected".
    return lastError_.isEmpty() ? QStringLiteral("数据库未连接") : lastError_;
}

QString DbConnection::ErrorText(const QSqlError& error)
{
    switch (FaultOf(error)) {
    case EngineFault::Locked:
        return EngineFaultText::Locked;
    case EngineFault::ConnectionLost:
        lost_ = true;
        inTransaction_ = false;
        lostText_ = EngineFaultText::ConnectionLost + QStringLiteral("（") + EngineErrorText(error) + QStringLiteral("）");
        return lostText_;
    default:
        return EngineErrorText(error);
    }
}

void DbConnection::StartOperatorAction()
{
    actionWaits = ActionWaits{true, 0};
}

void DbConnection::EndOperatorAction()
{
    actionWaits = ActionWaits{};
}

int DbConnection::WaitLeftMilliseconds()
{
    if (!actionWaits.active)
        return LockWaitMilliseconds();
    return int(qMax<qint64>(0, LockWaitMilliseconds() - actionWaits.waitedMs));
}

DbConnection::WriteWait::WriteWait(DbConnection& connection) : connection_(&connection)
{
    // SQLite waits for the file in its busy handler (waitForFile), which reads the bound itself.
    const std::uint32_t attachment = connection.FirebirdAttachment();
    if (!attachment)
        return;
    if (!connection.watchdog_)
        connection.watchdog_ = std::make_unique<StatementWatchdog>();
    // Once the action's bound is spent, a write still gets a moment to run, not to wait.
    connection.watchdog_->Arm(attachment, qMax<int>(WaitLeftMilliseconds(), int(kSeenAsWaitMs)));
    armed_ = true;
    running_.start();
}

DbConnection::WriteWait::~WriteWait()
{
    if (!armed_ || !connection_->watchdog_)
        return;
    connection_->watchdog_->Disarm();
    if (const qint64 ran = running_.elapsed(); ran >= kSeenAsWaitMs)
        countWait(ran);
}

QSqlDatabase DbConnection::Database() const
{
    return QSqlDatabase::database(name_, false);
}

QSqlQuery* DbConnection::PreparedInTransaction(const QString& sql)
{
    if (!inTransaction_)
        return nullptr;
    if (const auto hit = prepared_.find(sql); hit != prepared_.end())
        return hit->second.get();
    // A handful of shapes is what one transaction repeats; anything beyond is prepared per use.
    constexpr std::size_t kKept = 32;
    if (prepared_.size() >= kKept)
        return nullptr;
    auto q = std::make_unique<QSqlQuery>(Database());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        return nullptr;
    return prepared_.emplace(sql, std::move(q)).first->second.get();
}

void DbConnection::releasePrepared()
{
    // Before the transaction ends: an engine may not end it under a statement still open.
    for (auto& [sql, q] : prepared_)
        q->finish();
    prepared_.clear();
}

std::uint32_t DbConnection::FirebirdAttachment() const
{
    if (Kind() != DbKind::Fdb || !IsOpen())
        return 0;
    const QVariant handle = Database().driver()->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(std::uint32_t)))
        return 0;
    return *static_cast<const std::uint32_t*>(handle.constData());
}

bool DbConnection::Open(const QString& connectionText)
{
    Close();
    keyCache_.clear();
    columnCache_.clear();
    selectAllCache_.clear();
    static const QString jetKey = QStringLiteral("Data Source=");
    static const QString fbKey = QStringLiteral("DbName=");
    QString path;
    ServerCredentials fbCreds;
    if (connectionText.startsWith(QLatin1String("Provider=Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive)) {
        const int at = connectionText.indexOf(jetKey, 0, Qt::CaseInsensitive);
        path = at < 0 ? QString() : connectionText.mid(at + jetKey.size());
        dialect_ = SqlDialect(DbKind::Mdb);
    } else if (connectionText.startsWith(QLatin1String("Driver=Firebird/InterBase(r) driver"), Qt::CaseInsensitive)) {
        const int at = connectionText.indexOf(fbKey, 0, Qt::CaseInsensitive);
        path = at < 0 ? QString() : connectionText.mid(at + fbKey.size());
        const QString head = at < 0 ? connectionText : connectionText.left(at);
        fbCreds = ServerCredentials{textValue(head, QStringLiteral("Uid")),
                                    textValue(head, QStringLiteral("Pwd"))};
        dialect_ = SqlDialect(DbKind::Fdb, fbCreds);
        EngineLibraries::Prepare();
    } else {
        dialect_ = SqlDialect();
        lastError_ = QStringLiteral("无法识别的数据库类型");
        return false;
    }
    path_ = path;
    if (path.isEmpty()) {
        lastError_ = QStringLiteral("未设置数据库路径");
        return false;
    }

    // A local file of no bytes opens as an empty SQLite database and fails late on Firebird:
    // it is never a database of the program, so it is refused by name here.
    const bool onServer = !path.startsWith(QLatin1Char('/')) && path.contains(QLatin1Char(':'));
    if (!onServer) {
        const QFileInfo file(path);
        if (file.isFile() && file.size() == 0) {
            lastError_ = QStringLiteral("数据库文件“") + path + QStringLiteral("”是空文件（0 字节），不是可用的数据库");
            return false;
        }
    }

    if (dialect_.Kind() == DbKind::Mdb) {
        const QFileInfo info(path);
        if (!info.isFile()) {
            lastError_ = QStringLiteral("数据库文件不存在：") + path;
            return false;
        }
        // SQLite keeps memory statistics under one lock for the whole process by default: a
        // count or a page read on a thread of its own would wait on the window's reads for it.
        // Nothing here reads those statistics. Only possible before SQLite's first use.
        static const int noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        Q_UNUSED(noMemoryStatistics);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        // The file is the desktop kind's lock: a writer waits for it at most the common bound.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitMilliseconds()));
        if (!db.open()) {
            lastError_ = EngineErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            return false;
        }
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            lastError_ = QStringLiteral("不是可用的 SQLite 数据库文件：") + path + QStringLiteral("（")
                + EngineErrorText(probe.lastError()) + QStringLiteral("）");
            probe = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            return false;
        }
        probe.finish();
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
            sqliteHandle_ = h;
            if (h)
                sqlite3_busy_handler(h, waitForFile, nullptr);
            // Pages are read from a mapping of the file rather than copied into the connection's
            // own small cache: a long-lived connection that has touched them reads them again
            // without a copy. Connections opened beside the window for one count or page do not
            // map (SideConnection): a fresh mapping faults on the first touch of every page.
            if (h)
                sqlite3_exec(h, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
            // The undo records of statements and savepoints are kept in memory, not written to
            // temporary files (an import sets and releases a savepoint for every row).
            if (h)
                sqlite3_exec(h, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
            if (h) {
                sqlite3_create_function(h, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        sqliteVal, nullptr, nullptr);
                sqlite3_create_function(h, "qm58_units", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        sqliteUnits, nullptr, nullptr);
            }
        }
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name_);
        db.setDatabaseName(path);
        db.setUserName(fbCreds.user);
        db.setPassword(fbCreds.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            lastError_ = QStringLiteral("无法打开数据库“") + path + QStringLiteral("”：") + EngineErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            return false;
        }
    }
    lastError_.clear();
    inTransaction_ = false;
    lost_ = false;
    return true;
}

bool DbConnection::Close()
{
    if (watchdog_)
        watchdog_->Stop();
    sqliteHandle_ = nullptr;
    if (!QSqlDatabase::contains(name_)) {
        lastError_.clear();
        lost_ = false;
        return true;
    }
    prepared_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (inTransaction_ && !lost_)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    inTransaction_ = false;
    lost_ = false;
    lastError_.clear();
    return true;
}

bool DbConnection::IsOpen() const
{
    return !lost_ && QSqlDatabase::contains(name_) && Database().isOpen();
}

QString DbConnection::Translate(const QString& sql) const
{
    return dialect_.Kind() == DbKind::Mdb ? TranslateDesktopSql(sql) : sql;
}

bool DbConnection::Execute(const QString& sql, int* affected)
{
    if (affected)
        *affected = 0;
    if (!IsOpen()) {
        lastError_ = NotOpenText();
        return false;
    }
    QSqlQuery q(Database());
    const WriteWait wait(*this);
    if (!q.exec(Translate(sql))) {
        lastError_ = ErrorText(q.lastError());
        return false;
    }
    if (affected)
        *affected = q.numRowsAffected();
    lastError_.clear();
    return true;
}

bool DbConnection::ExecuteBound(const QString& sql, const QVariantList& values, int* affected)
{
    if (affected)
        *affected = 0;
    if (!IsOpen()) {
        lastError_ = NotOpenText();
        return false;
    }
    BoundQuery bound(*this, Translate(sql), values);
    QSqlQuery& q = bound.Query();
    if (!bound.Prepared()) {
        lastError_ = ErrorText(q.lastError());
        return false;
    }
    const WriteWait wait(*this);
    if (!q.exec()) {
        lastError_ = ErrorText(q.lastError());
        return false;
    }
    if (affected)
        *affected = q.numRowsAffected();
    q.finish();
    lastError_.clear();
    return true;
}

bool DbConnection::BeginTrans()
{
    if (!IsOpen()) {
        lastError_ = NotOpenText();
        return false;
    }
    if (inTransaction_) {
        lastError_ = QStringLiteral("事务已经开始");
        return false;
    }
    prepared_.clear();   // left by a transaction that ended with its connection
    QSqlDatabase db = Database();
    if (dialect_.Kind() == DbKind::Mdb) {
        // Takes the file's write lock at once (waiting at most the bound for it): a deferred
        // BEGIN would read first and could then meet another writer without waiting at all.
        const WriteWait wait(*this);
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            lastError_ = ErrorText(begin.lastError());
            return false;
        }
    } else if (!db.transaction()) {
        lastError_ = ErrorText(db.lastError());
        return false;
    }
    inTransaction_ = true;
    lastError_.clear();
    return true;
}

bool DbConnection::CommitTrans()
{
    if (!inTransaction_) {
        lastError_ = QStringLiteral("没有进行中的事务");
        return false;
    }
    releasePrepared();
    QSqlDatabase db = Database();
    if (!db.commit()) {
        lastError_ = ErrorText(db.lastError());
        if (!lost_)
            db.rollback();
        inTransaction_ = false;
        return false;
    }
    inTransaction_ = false;
    lastError_.clear();
    return true;
}

bool DbConnection::RollbackTrans()
{
    if (!inTransaction_) {
        lastError_ = QStringLiteral("没有进行中的事务");
        return false;
    }
    releasePrepared();
    QSqlDatabase db = Database();
    inTransaction_ = false;
    if (!db.rollback()) {
        lastError_ = ErrorText(db.lastError());
        return false;
    }
    lastError_.clear();
    return true;
}

bool DbConnection::SetMode(int mode)
{
    if (mode < 0 || mode > 16) {
        lastError_ = QStringLiteral("连接模式值不在0-16之间");
        return false;
    }
    mode_ = mode;
    lastError_.clear();
    return true;
}

QString DbConnection::Provider() const
{
    switch (dialect_.Kind()) {
    case DbKind::Mdb: return QStringLiteral("SQLite");
    case DbKind::Fdb: return QStringLiteral("Firebird");
    default: return {};
    }
}

QString DbConnection::Version() const
{
    if (!IsOpen())
        return {};
    QSqlQuery q(Database());
    const QString sql = dialect_.Kind() == DbKind::Mdb
        ? QStringLiteral("select sqlite_version()")
        : QStringLiteral("select rdb$get_context('SYSTEM','ENGINE_VERSION') from rdb$database");
    if (q.exec(sql) && q.next())
        return q.value(0).toString();
    return {};
}

QStringList DbConnection::KeyColumns(const QString& table)
{
    const QString key = table.toLower();
    auto it = keyCache_.constFind(key);
    if (it != keyCache_.constEnd())
        return *it;
    QStringList cols;
    if (IsOpen()) {
        QSqlDatabase db = Database();
        QSqlIndex index = db.primaryIndex(dialect_.Kind() == DbKind::Fdb ? table.toUpper() : table);
        for (int i = 0; i < index.count(); ++i)
            cols << index.fieldName(i).toLower();
    }
    keyCache_.insert(key, cols);
    return cols;
}

std::optional<QSqlRecord> DbConnection::SelectAllRecord(const QString& table, QSqlError* error)
{
    const QString key = table.toLower();
    if (auto it = selectAllCache_.constFind(key); it != selectAllCache_.constEnd())
        return *it;
    // No row is read; the record of an active result is what both drivers describe alike.
    QSqlQuery q(Database());
    if (!q.exec(Translate(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0")))) {
        if (error)
            *error = q.lastError();
        return std::nullopt;
    }
    const QSqlRecord record = q.record();
    q.finish();
    selectAllCache_.insert(key, record);
    return record;
}

QStringList DbConnection::ColumnNames(const QString& table)
{
    const QString key = table.toLower();
    auto it = columnCache_.constFind(key);
    if (it != columnCache_.constEnd())
        return *it;
    QStringList names;
    if (IsOpen()) {
        const QSqlRecord record = Database().record(dialect_.Kind() == DbKind::Fdb ? table.toUpper() : table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
    }
    // An empty list (no such table, or the connection is closed) is not kept: it may change.
    if (!names.isEmpty())
        columnCache_.insert(key, names);
    return names;
}
