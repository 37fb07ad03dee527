#pragma once
// Counts the rows of a statement beside the window: on a connection of its own that is opened,
// used and closed in a thread of its own (a connection belongs to the thread that opened it),
// so a count over a million rows never holds up the window that asked for it. The connection
// is kept for the next count of the same list while counts follow each other, and closed after
// a few idle seconds, a failed count (not a cancelled one), or a change of database.
//
// One count at a time: starting another one or dropping the running one cancels it in the engine
// (sqlite3_interrupt, fb_cancel_operation), and a count that was dropped never reports. The
// result arrives on the thread the counter lives in, as the Counted signal.
#include <QObject>
#include <QString>
#include <memory>
#include <thread>

class DbConnection;

class RowCounter : public QObject {
    Q_OBJECT
public:
    explicit RowCounter(QObject* parent = nullptr);
    ~RowCounter() override;

    // Counts with `countSql` (written as for `connection`, which translates it) on the counter's
    // own connection to the database that `connection` is open on. Drops a count still running.
    // Returns the ticket that Counted reports.
    quint64 Start(const DbConnection& connection, const QString& countSql);
    // Drops the running count, if any: it is cancelled and never reports.
    void Drop();
    // The ticket of the count started last and neither reported nor dropped; 0 when none.
    quint64 Pending() const { return pending_; }

signals:
    // The exact count for `ticket`; -1 with the engine's text when it could not be taken.
    void Counted(quint64 ticket, qint64 count, const QString& error);

private:
    struct State;
    void run();
    void report(quint64 ticket, qint64 count, const QString& error);

    std::shared_ptr<State> state_;
    std::thread thread_;
    quint64 pending_ = 0;
};
