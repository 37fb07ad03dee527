#pragma once
// One database connection, opened by a connection text of either kind.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include "db/EngineText.h"
#include "db/SqlDialect.h"

class QSqlError;
class StatementWatchdog;

class DbConnection {
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens "Provider=Microsoft.Jet.OLEDB.4.0;...;Data Source=<path>" (SQLite file) or
    // "Driver=Firebird/InterBase(r) driver;Uid=..;Pwd=..;DbName=<path>" (Firebird).
    bool Open(const QString& connectionText);
    bool Close();
    // False also once a statement found the connection to the server lost: EnsureConnected
    // then opens it again with the same connection text.
    bool IsOpen() const;
    // Runs one statement; affected receives the number of rows changed.
    bool Execute(const QString& sql, int* affected = nullptr);
    // Runs one statement with a ? for each value, bound in order (byte blocks stay bytes).
    bool ExecuteBound(const QString& sql, const QVariantList& values, int* affected = nullptr);
    QString LastError() const { return lastError_; }

    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    bool InTransaction() const { return inTransaction_; }

    int Mode() const { return mode_; }
    bool SetMode(int mode);              // 0..16
    int CursorLocation() const { return cursorLocation_; }
    void SetCursorLocation(int location) { cursorLocation_ = location; }
    int ConnectionTimeout() const { return timeoutSeconds_ * 1000; }   // milliseconds
    void SetConnectionTimeout(int milliseconds) { timeoutSeconds_ = milliseconds / 1000; }
    QString Provider() const;
    QString Version() const;

    const SqlDialect& Dialect() const { return dialect_; }
    DbKind Kind() const { return dialect_.Kind(); }
    QSqlDatabase Database() const;
    // The engine's handle of a server-kind attachment (0 on the desktop kind or when closed), for
    // what the Qt driver does not offer: cancelling a statement, a transaction of our own terms.
    std::uint32_t FirebirdAttachment() const;
    // The statement `sql` prepared once for the transaction in progress and handed out again for
    // each later use in it (a run of inserts of the same shape is parsed once); nullptr outside a
    // transaction or when the engine refused the text, and the caller prepares its own. Bind by
    // position; the statements are let go when the transaction ends.
    QSqlQuery* PreparedInTransaction(const QString& sql);
    QString Path() const { return path_; }
    // The statement as the engine will run it (the desktop dialect rewritten for SQLite).
    QString Translate(const QString& sql) const;
    // Primary-key columns of a table (lower case), cached.
    QStringList KeyColumns(const QString& table);
    // Column names of a table (lower case), cached while the connection stays open.
    QStringList ColumnNames(const QString& table);
    // The field descriptions of "SELECT * FROM table" as this engine gives them, read once while
    // the connection stays open (a record set that only adds rows needs no row read for them).
    // nullopt, with the engine's error, when the statement was refused.
    std::optional<QSqlRecord> SelectAllRecord(const QString& table, QSqlError* error = nullptr);
    void SetLastError(const QString& text) { lastError_ = text; }

    // The text to keep for a statement of this connection that failed: the engine's own text,
    // or the program's reason when another workstation holds the row or the server connection
    // was lost (the connection then counts as closed). Every statement's failure passes here.
    QString ErrorText(const QSqlError& error);
    // Why no statement can run now: the lost connection's reason, or "数据库未连接".
    QString NotOpenText() const;

    // How long a write waits for a row (on the desktop kind: the file) that another workstation
    // holds, before it fails with EngineFaultText::Locked. The same on both kinds.
    static int LockWaitMilliseconds();
    static void SetLockWaitMilliseconds(int milliseconds);

    // One operator action (a click, a key) shares one bound among all its waits: opening a
    // window that counts a contact view and then saving in the same action wait LockWait in
    // total, not once per write. The screens start an action at every input event; code that
    // runs outside one (start-up, background work, tools) bounds each wait alone.
    static void StartOperatorAction();
    static void EndOperatorAction();
    // How long the next wait may last: the bound, less what this action has waited already.
    static int WaitLeftMilliseconds();

    // Bounds the wait of the write statements run while it lives (see LockWaitMilliseconds).
    class WriteWait
    {
    public:
        explicit WriteWait(DbConnection& connection);
        ~WriteWait();
        WriteWait(const WriteWait&) = delete;
        WriteWait& operator=(const WriteWait&) = delete;

    private:
        DbConnection* connection_;
        bool armed_ = false;
        QElapsedTimer running_;
    };

private:
    QString name_;
    QString path_;
    SqlDialect dialect_;
    QString lastError_;
    bool inTransaction_ = false;
    int mode_ = 0;
    int cursorLocation_ = 2;
    int timeoutSeconds_ = 15;
    QHash<QString, QStringList> keyCache_;
    QHash<QString, QStringList> columnCache_;
    QHash<QString, QSqlRecord> selectAllCache_;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> prepared_;
    void releasePrepared();
    bool lost_ = false;
    QString lostText_;
    void* sqliteHandle_ = nullptr;
    std::unique_ptr<StatementWatchdog> watchdog_;
};
