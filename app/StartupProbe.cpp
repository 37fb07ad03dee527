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
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Expose || event->type() == QEvent::Paint) && !fired_) {
            fired_ = true;
            // Input is taken once the event loop has handled what the showing queued.
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                StartupProbe::Mark("ready");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool fired_ = false;
};

}  // namespace

namespace StartupProbe {

bool Active()
{
    static const bool active = !qEnvironmentVariableIsEmpty("QM58_STARTUP_PROBE");
    return active;
}

void Mark(const char* name)
{
    if (Active())
        std::printf("%s %lld\n", name, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

void QuitWhenReady(QWidget* window)
{
    if (!Active())
        return;
    // Called after show(): the window exists and is exposed by the next events.
    auto* watch = new ExposeWatch(window);
    if (window->windowHandle())
        window->windowHandle()->installEventFilter(watch);
    else
        window->installEventFilter(watch);
}

}  // namespace StartupProbe
