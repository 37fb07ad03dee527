#include "db/RowCounter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "db/DbConnection.h"
#include "db/EngineText.h"
#include "db/SideConnection.h"

namespace {

// How long a list's count connection stays open without a count.
constexpr int kIdleSeconds = 5;

}  // namespace

struct RowCounter::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    quint64 nextTicket = 0;
    // The count asked for and not yet taken up by the thread (ticket 0: none).
    quint64 wanted = 0;
    QString connectionText;
    QString sql;
    // The count the thread runs now, and how to interrupt it.
    quint64 running = 0;
    bool cancelled = false;
    SideConnection::Interrupt interrupt;

    // With the mutex held, so the thread cannot close the connection meanwhile.
    void cancelRunning()
    {
        if (running == 0 || cancelled)
            return;
        cancelled = true;
        interrupt.Raise();
    }
};

RowCounter::RowCounter(QObject* parent) : QObject(parent), state_(std::make_shared<State>()) {}

RowCounter::~RowCounter()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
        state_->wanted = 0;
        state_->cancelRunning();
    }
    state_->wake.notify_all();
    if (thread_.joinable())
        thread_.join();
}

quint64 RowCounter::Start(const DbConnection& connection, const QString& countSql)
{
    quint64 ticket = 0;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->cancelRunning();
        ticket = ++state_->nextTicket;
        state_->wanted = ticket;
        state_->connectionText = connection.Dialect().ConnectionText(connection.Path());
        state_->sql = countSql;
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    state_->wake.notify_all();
    pending_ = ticket;
    return ticket;
}

void RowCounter::Drop()
{
    pending_ = 0;
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->wanted = 0;
    state_->cancelRunning();
}

void RowCounter::report(quint64 ticket, qint64 count, const QString& error)
{
    // Runs on the counter's own thread; a count dropped after it was posted is not reported.
    if (ticket != pending_)
        return;
    pending_ = 0;
    emit Counted(ticket, count, error);
}

void RowCounter::run()
{
    State& s = *state_;
    // The connection stays open between counts of one list (a search, a refresh), so a count
    // costs the statement and not an attach; it is closed after a count that failed (not one
    // that was cancelled), when the database changes, and after a while without counts, so an
    // idle list holds nothing open on the database.
    SideConnection side;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        const bool woken = s.wake.wait_for(lock, std::chrono::seconds(kIdleSeconds),
                                           [&] { return s.stopping || s.wanted != 0; });
        if (s.stopping)
            break;
        if (!woken) {
            lock.unlock();
            side.Close();
            lock.lock();
            continue;
        }
        const quint64 ticket = s.wanted;
        const QString connectionText = s.connectionText;
        const QString sql = s.sql;
        s.wanted = 0;
        s.running = ticket;
        s.cancelled = false;
        lock.unlock();

        qint64 count = -1;
        QString error;
        DbConnection* connection = side.Ensure(connectionText, &error);
        bool go = connection != nullptr;
        {
            std::lock_guard<std::mutex> held(s.mutex);
            go = go && !s.cancelled;
            if (go)
                s.interrupt = side.InterruptHandle();
        }
        if (go) {
            QSqlQuery q(connection->Database());
            q.setForwardOnly(true);
            if (q.exec(connection->Translate(sql)) && q.next())
                count = q.value(0).toLongLong();
            else
                error = EngineErrorText(q.lastError());
        }
        bool dropped = false;
        {
            // The handles go before the connection may, so no cancel can reach a closed one.
            std::lock_guard<std::mutex> held(s.mutex);
            s.interrupt = {};
            dropped = s.cancelled;
        }
        side.Finished(count < 0, dropped);
        lock.lock();
        dropped = dropped || s.cancelled || s.stopping;
        s.running = 0;
        if (!dropped) {
            QMetaObject::invokeMethod(
                this, [this, ticket, count, error] { report(ticket, count, error); }, Qt::QueuedConnection);
        }
    }
    // The connection belongs to this thread: it is closed here.
    lock.unlock();
    side.Close();
}
