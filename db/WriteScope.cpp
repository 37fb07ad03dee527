/*
 * Implements the guard: whether the scope owns the transaction is settled once, at construction,
 * by whether the connection already had one open, and only an owned scope ever begins, commits or
 * rolls back.
 */
#include "db/WriteScope.h"

#include "db/AppDatabase.h"

WriteScope::WriteScope() : WriteScope(SharedDb().connection) {}

WriteScope::WriteScope(DbConnection& connection) : conn_(connection), own_(!connection.InTransaction()) {}

WriteScope::~WriteScope()
{
    Rollback();
}

bool WriteScope::Begin()
{
    if (!own_)
        return true;
    open_ = conn_.BeginTrans();
    return open_;
}

bool WriteScope::Commit()
{
    if (!own_)
        return true;
    // Cleared before committing, so the destructor's Rollback never runs after a commit that
    // failed.
    open_ = false;
    return conn_.CommitTrans();
}

void WriteScope::Rollback()
{
    if (own_ && open_) {
        open_ = false;
        conn_.RollbackTrans();
    }
}
