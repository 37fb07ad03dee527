#include "db/SideConnection.h"

#include <QSqlDriver>
#include <QVariant>
#include <ibase.h>
#include <sqlite3.h>

namespace {

sqlite3* sqliteHandle(const DbConnection& connection)
{
    const QVariant h = connection.Database().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.constData());
    return nullptr;
}

}  // namespace

void SideConnection::Interrupt::Raise() const
{
    if (sqlite)
        sqlite3_interrupt(sqlite);
    if (attachment) {
        ISC_STATUS_ARRAY status;
        isc_db_handle handle = attachment;
        fb_cancel_operation(status, &handle, fb_cancel_raise);
    }
}

DbConnection* SideConnection::Ensure(const QString& connectionText, QString* error)
{
    if (connection_ && (openText_ != connectionText || !connection_->IsOpen()))
        Close();
    if (!connection_) {
        connection_ = std::make_unique<DbConnection>();
        if (!connection_->Open(connectionText)) {
            *error = connection_->LastError();
            Close();
            return nullptr;
        }
        openText_ = connectionText;
        // Read through the system's file cache page by page instead of through a mapping of the
        // file: a fresh mapping costs a page fault on the first touch of every page, which made
        // a count or a page far down a list opened beside the window 3-4 times slower than
        // reading the same pages (1,000,000 listings: a count 80 ms instead of 25 ms, the page
        // at the middle 104 ms instead of 41 ms).
        if (connection_->Kind() == DbKind::Mdb)
            if (sqlite3* h = sqliteHandle(*connection_))
                sqlite3_exec(h, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
    }
    return connection_.get();
}

void SideConnection::Close()
{
    connection_.reset();
    openText_.clear();
}

void SideConnection::Finished(bool failed, bool cancelled)
{
    // A cancelled statement leaves its connection as it was: the engines forget a cancel when
    // the next statement starts, also one raised just as the statement ended.
    if (connection_ && (cancelled ? !connection_->IsOpen() : failed))
        Close();
}

SideConnection::Interrupt SideConnection::InterruptHandle() const
{
    Interrupt handle;
    if (!connection_)
        return handle;
    const QVariant h = connection_->Database().driver()->handle();
    if (connection_->Kind() == DbKind::Mdb)
        handle.sqlite = sqliteHandle(*connection_);
    else if (connection_->Kind() == DbKind::Fdb && h.isValid() && h.metaType().sizeOf() == int(sizeof(std::uint32_t)))
        handle.attachment = *static_cast<const std::uint32_t*>(h.constData());
    return handle;
}
