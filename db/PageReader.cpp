/*
 * Implements the page reader as one worker thread that shares a mutex-guarded State with the
 * asking thread. Request queues jobs, newest last, and starts the thread on first use. The thread
 * always takes the newest job and reads it on a SideConnection owned by that thread, then posts
 * Read or Superseded back through queued calls. Every report carries the generation it was asked
 * in and is dropped if Drop has since raised it. The destructor sets stopping, cancels the running
 * read and joins the thread.
 */
#include "db/PageReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "db/DbConnection.h"
#include "db/Recordset.h"
#include "db/SideConnection.h"

namespace {

// How long the page connection stays open without a request.
constexpr int kIdleSeconds = 5;

// One page request. The connection text is taken on the asking thread, so the worker can open its
// own connection from it.
struct Job {
    quint64 list = 0;
    qint64 page = 0;
    QString statement;
    QString connectionText;
};

}  // namespace

// Held by shared_ptr so queued reports can still compare generations through their own copy of it.
// Every field is read and written under mutex.
struct PageReader::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::deque<Job> waiting;   // newest last
    // The read running now, and how to interrupt it.
    bool running = false;
    quint64 runningList = 0;
    qint64 runningPage = -1;
    bool cancelled = false;
    bool superseded = false;   // cancelled for a newer request: reported as given up
    SideConnection::Interrupt interrupt;
    // Reads that were dropped report nothing: each carries the generation it was asked in.
    quint64 generation = 0;

    // Callers hold the mutex. The interrupt is raised at most once per running read, and only
    // while a read is running.
    void cancelRunning()
    {
        if (!running || cancelled)
            return;
        cancelled = true;
        interrupt.Raise();
    }
};

PageReader::PageReader(QObject* parent) : QObject(parent), state_(std::make_shared<State>()) {}

// The flags are set under the lock before notifying, so the worker's wait predicate sees stopping.
// The join then waits only for the interrupted read to unwind.
PageReader::~PageReader()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
        state_->waiting.clear();
        state_->cancelRunning();
    }
    state_->wake.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PageReader::Request(const DbConnection& connection, quint64 list, qint64 page, const QString& statement)
{
    Request(connection, list, {{page, statement}});
}

void PageReader::Request(const DbConnection& connection, quint64 list, const QList<std::pair<qint64, QString>>& pages)
{
    QList<Job> givenUp;
    {
        // All of them are waiting before the reader looks: it takes the last one first.
        std::lock_guard<std::mutex> lock(state_->mutex);
        State& s = *state_;
        for (const auto& [page, statement] : pages) {
            // This page is already being read, so it is not queued a second time.
            if (s.running && !s.cancelled && s.runningList == list && s.runningPage == page)
                continue;
            // A read far from where the operator looks now is not waited for.
            if (s.running && !s.cancelled && s.runningList == list && std::abs(s.runningPage - page) > 1) {
                s.superseded = true;
                s.cancelRunning();
            }
            bool again = false;
            for (auto it = s.waiting.begin(); it != s.waiting.end(); ++it) {
                if (it->list == list && it->page == page) {
                    // Asked again: it is where the operator looks now.
                    Job job = std::move(*it);
                    s.waiting.erase(it);
                    s.waiting.push_back(std::move(job));
                    again = true;
                    break;
                }
            }
            if (!again)
                s.waiting.push_back({list, page, statement, connection.Dialect().ConnectionText(connection.Path())});
            // With kWaiting 4, a fifth waiting job pushes the oldest one, at the front, into
            // givenUp.
            while (int(s.waiting.size()) > kWaiting) {
                givenUp.append(std::move(s.waiting.front()));
                s.waiting.pop_front();
            }
        }
        // The thread is started lazily on the first request and lives until destruction.
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    state_->wake.notify_all();
    // Reported after whatever asked (a paint) is over.
    for (const Job& job : givenUp) {
        const std::shared_ptr<State> state = state_;
        const quint64 generation = state->generation;
        QMetaObject::invokeMethod(
            this,
            [this, state, generation, list = job.list, page = job.page] {
                if (generation == state->generation)
                    emit Superseded(list, page);
            },
            Qt::QueuedConnection);
    }
}

void PageReader::Drop()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->generation;
    state_->waiting.clear();
    state_->cancelRunning();
}

void PageReader::run()
{
    State& s = *state_;
    SideConnection side;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        // This returns false only on timeout with nothing waiting. The idle connection is then
        // closed with the lock released, so Request never blocks on the close.
        const bool woken = s.wake.wait_for(lock, std::chrono::seconds(kIdleSeconds),
                                           [&] { return s.stopping || !s.waiting.empty(); });
        if (s.stopping)
            break;
        if (!woken) {
            lock.unlock();
            side.Close();
            lock.lock();
            continue;
        }
        // The back of the queue is the newest request: the page the operator looks at now.
        const Job job = std::move(s.waiting.back());
        s.waiting.pop_back();
        // The generation is kept so that a Drop during the read can be detected afterwards.
        const quint64 generation = s.generation;
        s.running = true;
        s.runningList = job.list;
        s.runningPage = job.page;
        s.cancelled = false;
        s.superseded = false;
        lock.unlock();

        QVector<PagedRows::Row> rows;
        QString error;
        // The connection is opened outside the lock because opening may be slow. A cancel raised
        // meanwhile hit no handle, so it is checked again below.
        DbConnection* connection = side.Ensure(job.connectionText, &error);
        bool go = connection != nullptr;
        {
            std::lock_guard<std::mutex> held(s.mutex);
            // A cancel raised before the handle was stored interrupted nothing. Here it stops the
            // read before it starts.
            go = go && !s.cancelled;
            if (go)
                s.interrupt = side.InterruptHandle();
        }
        bool good = false;
        if (go) {
            QSqlQuery q(connection->Database());
            q.setForwardOnly(true);
            if (q.exec(job.statement)) {
                const QVector<bool> padded = PaddedTextFields(q.record());
                const int nf = q.record().count();
                while (q.next()) {
                    PagedRows::Row r(nf);
                    for (int i = 0; i < nf; ++i)
                        r[i] = ReadValue(q, i, padded);
                    rows.append(std::move(r));
                }
                // A fetch can fail after exec succeeds. Rows read before the failure are not a
                // whole page.
                good = !(q.lastError().isValid() && q.lastError().type() != QSqlError::NoError);
            }
            if (!good) {
                error = connection->ErrorText(q.lastError());
                rows.clear();
            }
        }
        bool dropped = false;
        {
            // The handle goes before the connection may, so no cancel can reach a closed one.
            std::lock_guard<std::mutex> held(s.mutex);
            s.interrupt = {};
            dropped = s.cancelled;
        }
        side.Finished(!good, dropped);
        lock.lock();
        // A supersede is reported only when no stop or Drop came after it.
        const bool superseded = s.superseded && !s.stopping && generation == s.generation;
        // A cancel, a stop or a generation change made after the handle was cleared still counts
        // as dropped here.
        dropped = dropped || s.cancelled || s.stopping || generation != s.generation;
        s.running = false;
        s.runningPage = -1;
        if (superseded) {
            const std::shared_ptr<State> state = state_;
            QMetaObject::invokeMethod(
                this,
                [this, state, generation, job] {
                    if (generation == state->generation)
                        emit Superseded(job.list, job.page);
                },
                Qt::QueuedConnection);
        } else if (!dropped) {
            const std::shared_ptr<State> state = state_;
            QMetaObject::invokeMethod(
                this,
                [this, state, generation, job, rows = std::move(rows), error] {
                    // Dropped after it was posted: not reported.
                    if (generation == state->generation)
                        emit Read(job.list, job.page, rows, error);
                },
                Qt::QueuedConnection);
        }
    }
    // The connection belongs to this thread: it is closed here.
    lock.unlock();
    side.Close();
}
