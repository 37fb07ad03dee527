#include "db/SideConnection.h"

#include <QSqlDriver>
#include <QVariant>
#include <ibase.h>
#include <sqlite3.h>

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
    }
    return connection_.get();
}

void SideConnection::Close()
{
    connection_.reset();
    openText_.clear();
}

SideConnection::Interrupt SideConnection::InterruptHandle() const
{
    Interrupt handle;
    if (!connection_)
        return handle;
    const QVariant h = connection_->Database().driver()->handle();
    if (connection_->Kind() == DbKind::Mdb && h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        handle.sqlite = *static_cast<sqlite3* const*>(h.constData());
    else if (connection_->Kind() == DbKind::Fdb && h.isValid() && h.metaType().sizeOf() == int(sizeof(std::uint32_t)))
        handle.attachment = *static_cast<const std::uint32_t*>(h.constData());
    return handle;
}
