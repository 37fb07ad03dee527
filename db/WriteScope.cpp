#include "db/WriteScope.h"

#include "db/AppDatabase.h"

namespace {

DbConnection& conn()
{
    return SharedDb().connection;
}

}  // namespace

WriteScope::WriteScope() : own_(!conn().InTransaction()) {}

WriteScope::~WriteScope()
{
    Rollback();
}

bool WriteScope::Begin()
{
    if (!own_)
        return true;
    open_ = conn().BeginTrans();
    return open_;
}

bool WriteScope::Commit()
{
    if (!own_)
        return true;
    open_ = false;
    return conn().CommitTrans();
}

void WriteScope::Rollback()
{
    if (own_ && open_) {
        open_ = false;
        conn().RollbackTrans();
    }
}
