#pragma once
// Ends the program cleanly on SIGTERM and SIGINT: the signal only writes a byte into a pipe (all
// that a signal handler may safely do), and the event loop, seeing it, quits; main then closes
// the database connections and returns as when the main window is closed.
//
// Install it after the database is opened: the Firebird client library installs handlers of its
// own for these signals at its first connection, which shut the connection down and leave the
// program running; installed later, ours replace them.
class QuitOnSignals
{
public:
    // False (and nothing installed) when the pipe cannot be made.
    static bool Install();
};
