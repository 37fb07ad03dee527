/*
 * Installs SIGTERM and SIGINT handlers that write a byte into a non-blocking pipe. A
 * QSocketNotifier on the pipe's read end drains it and quits the event loop.
 */
#include "app/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int wakeFds[2] = {-1, -1};

extern "C" void onQuitSignal(int)
{
    // write may change errno, which the interrupted code may be reading, so errno is saved and
    // restored.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool QuitOnSignals::Install()
{
    // The pipe is made only once, so later calls reuse it and only install the handlers again. It
    // is non-blocking, so the handler's write cannot stall on a full pipe.
    if (wakeFds[0] < 0 && ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakeFds[0] = wakeFds[1] = -1;
        return false;
    }
    static QSocketNotifier* notifier = nullptr;
    if (!notifier) {
        notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buffer[16];
            // Reads until the non-blocking pipe is empty, so several quick signals lead to one
            // quit.
            while (::read(wakeFds[0], buffer, sizeof buffer) > 0) {
            }
            QCoreApplication::quit();
        });
    }
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted, instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}
