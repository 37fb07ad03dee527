#pragma once
// Transaction guard for the writes of one action on a connection (the shared one unless
// another is given, such as a picture window's own connection).
//
// Begin() opens a transaction unless one is already open; then the scope joins it and the
// caller that opened it decides (Begin and Commit answer true and do nothing). A transaction
// the scope opened is rolled back unless committed, also when the scope is left early.

class DbConnection;

class WriteScope
{
public:
    WriteScope();
    explicit WriteScope(DbConnection& connection);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    // False (with the engine's text in the connection's LastError()) when it cannot open.
    bool Begin();
    // False when the commit failed; the connection has then rolled the transaction back.
    bool Commit();
    // Rolls back a transaction this scope opened and has not yet ended.
    void Rollback();
    // Whether the transaction is this scope's own (not a caller's that it joined).
    bool Owned() const { return own_; }

private:
    DbConnection& conn_;
    bool own_;
    bool open_ = false;
};
