#include "db/StatementWatchdog.h"

#include <ibase.h>

#include <type_traits>

static_assert(sizeof(isc_db_handle) == sizeof(std::uint32_t), "isc_db_handle is a 32-bit handle number");

StatementWatchdog::~StatementWatchdog()
{
    Stop();
}

void StatementWatchdog::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        armed_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    sleepingUntil_ = std::chrono::steady_clock::time_point::max();
}

void StatementWatchdog::Arm(std::uint32_t attachment, int milliseconds)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        attachment_ = attachment;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        armed_ = true;
        fired_ = false;
        // The thread already sleeping until an earlier moment (the last statement's deadline)
        // looks again then: only a thread asleep for longer needs waking. A run of short writes
        // then costs no wake-up each.
        if (deadline_ >= sleepingUntil_)
            return;
    }
    wake_.notify_all();
}

bool StatementWatchdog::Disarm()
{
    bool fired = false;
    std::uint32_t attachment = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        fired = fired_;
        fired_ = false;
        attachment = attachment_;
    }
    if (fired) {
        // A cancel that arrived after the statement had ended would stay pending on the
        // attachment and cancel whatever runs next: disabling drops it, enabling allows the next.
        ISC_STATUS_ARRAY status;
        isc_db_handle handle = attachment;
        fb_cancel_operation(status, &handle, fb_cancel_disable);
        fb_cancel_operation(status, &handle, fb_cancel_enable);
    }
    return fired;
}

void StatementWatchdog::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!armed_) {
            sleepingUntil_ = std::chrono::steady_clock::time_point::max();
            wake_.wait(lock, [this] { return stopping_ || armed_; });
            continue;
        }
        if (std::chrono::steady_clock::now() < deadline_) {
            // Disarming does not wake this thread: it finds out at the deadline it slept to.
            sleepingUntil_ = deadline_;
            wake_.wait_until(lock, sleepingUntil_);
            continue;
        }
        // Still armed past the statement's deadline. The lock is held while cancelling, so the
        // owner's Disarm (and the next statement) waits until the cancel has been sent.
        ISC_STATUS_ARRAY status;
        isc_db_handle handle = attachment_;
        fb_cancel_operation(status, &handle, fb_cancel_raise);
        fired_ = true;
        armed_ = false;
    }
}
