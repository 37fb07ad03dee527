/*
 * Times the program's start when QM58_STARTUP_PROBE is set. Mark prints a name with the
 * milliseconds since the epoch. QuitWhenReady attaches an event filter that marks the first expose
 * or paint and waits until the given steps report done. It then prints ready and exits with 0.
 * Without the variable, both do nothing.
 */
#include "app/StartupProbe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

class ExposeWatch : public QObject {
public:
    ExposeWatch(QObject* parent, std::function<bool()> stepsDone) : QObject(parent), stepsDone_(std::move(stepsDone)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // fired_ stops later expose and paint events from marking again or starting a second wait.
        if ((event->type() == QEvent::Expose || event->type() == QEvent::Paint) && !fired_) {
            fired_ = true;
            StartupProbe::Mark("exposed");
            // Input is taken once the event loop has handled what the showing queued.
            QTimer::singleShot(0, QCoreApplication::instance(), [this] { readyOnceStepsRan(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void readyOnceStepsRan()
    {
        // Polled every millisecond until stepsDone returns true; an empty function counts as done.
        if (stepsDone_ && !stepsDone_()) {
            QTimer::singleShot(1, QCoreApplication::instance(), [this] { readyOnceStepsRan(); });
            return;
        }
        StartupProbe::Mark("ready");
        // stdout may be buffered when it is redirected, so it is flushed before the loop exits.
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    std::function<bool()> stepsDone_;
    bool fired_ = false;
};

}  // namespace

namespace StartupProbe {

bool Active()
{
    // Read once, so changing the variable later in the run has no effect.
    static const bool active = !qEnvironmentVariableIsEmpty("QM58_STARTUP_PROBE");
    return active;
}

void Mark(const char* name)
{
    if (Active())
        std::printf("%s %lld\n", name, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

void QuitWhenReady(QWidget* window, std::function<bool()> stepsDone)
{
    if (!Active())
        return;
    // Called after show(): the window exists and is exposed by the next events.
    auto* watch = new ExposeWatch(window, std::move(stepsDone));
    // Expose events go to the native QWindow, so the filter goes there when it exists; otherwise
    // the widget's Paint event serves. The watch is parented to the widget and is deleted with it.
    if (window->windowHandle())
        window->windowHandle()->installEventFilter(watch);
    else
        window->installEventFilter(watch);
}

}  // namespace StartupProbe
