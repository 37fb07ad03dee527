#pragma once
// Backs the program folder up on a thread of its own (the copies use connections of their
// own, never the shared one), so the windows stay usable, and reports the outcome on the
// window thread: in the main window's status bar, as a row of the operation log, and to the
// caller. One backup runs at a time.
#include <functional>

#include "db/Backup.h"

class BackupRunner
{
public:
    using Done = std::function<void(const BackupResult&)>;

    // The copy of the day's first start: made only when the folder holds none of today.
    static bool StartDaily(const Done& done = {});
    // A copy now. False (nothing started) while another backup runs.
    static bool StartNow(const Done& done = {});
    static bool Running();
    // Waits for a running backup to end (before the program ends).
    static void Wait();
};
