#pragma once
// Bounds how long a statement on a Firebird connection may wait: the driver starts its
// transactions waiting without a limit for rows that another workstation holds, and offers no
// lock time-out. While a statement is armed, a thread of this watchdog waits for its deadline
// and then cancels the statement through the client library (fb_cancel_operation, which may be
// called from another thread); the statement then fails with "operation was cancelled".
//
// The watchdog's thread never touches Qt's SQL classes: it only calls the client library with
// the attachment handle that Arm gave it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class StatementWatchdog
{
public:
    StatementWatchdog() = default;
    ~StatementWatchdog();
    StatementWatchdog(const StatementWatchdog&) = delete;
    StatementWatchdog& operator=(const StatementWatchdog&) = delete;

    // `attachment`: the connection's isc_db_handle. Starts the thread the first time.
    void Arm(std::uint32_t attachment, int milliseconds);
    // Ends the wait; true when the deadline passed and the statement was cancelled. A cancel
    // that came too late to stop the statement is withdrawn, so that it cannot hit the next.
    bool Disarm();
    // Ends the thread (the connection is being closed).
    void Stop();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stopping_ = false;
    bool armed_ = false;
    bool fired_ = false;
    std::uint32_t attachment_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    // Until when the thread sleeps (max while it waits to be armed).
    std::chrono::steady_clock::time_point sleepingUntil_ = std::chrono::steady_clock::time_point::max();
};
