#pragma once
// A connection that a worker thread opens, uses and closes by itself, to the database another
// connection is open on (a connection belongs to the thread that opened it). It stays open for
// the next statement to the same database, and the thread that runs a statement on it hands out
// the engine handle through which another thread interrupts that statement.
#include <QString>
#include <cstdint>
#include <memory>

#include "db/DbConnection.h"

struct sqlite3;

class SideConnection {
public:
    // The engine handle of a running statement; Raise interrupts it (sqlite3_interrupt,
    // fb_cancel_operation). Taken and dropped under the mutex that guards the raising side, so
    // that nobody raises on a connection being closed.
    struct Interrupt {
        sqlite3* sqlite = nullptr;
        std::uint32_t attachment = 0;
        void Raise() const;
    };

    // The connection for `connectionText` (kept when it is open on that database already),
    // nullptr with *error when it cannot be opened.
    DbConnection* Ensure(const QString& connectionText, QString* error);
    void Close();
    // After a statement: a connection whose statement failed is closed, so the next opens it
    // afresh; one whose statement was only cancelled stays (opening again would read the schema
    // again, or attach again).
    void Finished(bool failed, bool cancelled);
    Interrupt InterruptHandle() const;

private:
    std::unique_ptr<DbConnection> connection_;
    QString openText_;
};
