#pragma once
// One database connection, opened by a connection text of either kind.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include "db/SqlDialect.h"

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
    QString Path() const { return path_; }
    // The statement as the engine will run it (the desktop dialect rewritten for SQLite).
    QString Translate(const QString& sql) const;
    // Primary-key columns of a table (lower case), cached.
    QStringList KeyColumns(const QString& table);
    void SetLastError(const QString& text) { lastError_ = text; }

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
};
