#include "app/StartupTasks.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <exception>

QStringList StartupTasks::StandardOrder()
{
    return {QString::fromLatin1(kLookupLists), QString::fromLatin1(kNumberingPrefixes),
            QString::fromLatin1(kPruneLog), QString::fromLatin1(kReleaseLapsedHolds),
            QString::fromLatin1(kLoadSettings), QString::fromLatin1(kGridAvailable)};
}

StartupTasks::StartupTasks() = default;
StartupTasks::~StartupTasks() = default;

StartupTasks& StartupTasks::Shared()
{
    static StartupTasks tasks;
    return tasks;
}

void StartupTasks::Register(const QString& name, Step step)
{
    for (Entry& e : m_steps) {
        if (e.name == name) {
            e.step = std::move(step);
            e.ran = false;
            sort();
            return;
        }
    }
    m_steps.push_back(Entry{name, std::move(step)});
    sort();
}

void StartupTasks::sort()
{
    const QStringList order = StandardOrder();
    auto rank = [&order](const Entry& e) {
        const int i = order.indexOf(e.name);
        return i < 0 ? order.size() : i;
    };
    std::stable_sort(m_steps.begin(), m_steps.end(),
                     [&rank](const Entry& a, const Entry& b) { return rank(a) < rank(b); });
}

QStringList StartupTasks::Names() const
{
    QStringList names;
    for (const Entry& e : m_steps)
        names << e.name;
    return names;
}

void StartupTasks::Start()
{
    if (m_started)
        return;
    m_started = true;
    scheduleNext();
}

void StartupTasks::scheduleNext()
{
    if (!QCoreApplication::instance()) {
        Finish();
        return;
    }
    if (!m_context)
        m_context = std::make_unique<QObject>();
    QTimer::singleShot(0, m_context.get(), [this] {
        if (runNext())
            scheduleNext();
    });
}

bool StartupTasks::runNext()
{
    // A step that calls Finish() itself must not run the steps twice.
    if (m_running)
        return false;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].ran)
            continue;
        m_steps[i].ran = true;
        const QString name = m_steps[i].name;
        Step step = m_steps[i].step;
        m_running = true;
        try {
            if (step)
                step();
        } catch (const std::exception& e) {
            // One failing step must not keep the others from running.
            qWarning("start-up step \"%s\" failed: %s", qPrintable(name), e.what());
        }
        m_running = false;
        m_done << name;
        return true;
    }
    return false;
}

void StartupTasks::Finish()
{
    while (runNext()) {
    }
}

bool StartupTasks::Finished() const
{
    return std::all_of(m_steps.begin(), m_steps.end(), [](const Entry& e) { return e.ran; });
}

void StartupTasks::Clear()
{
    m_context.reset();
    m_steps.clear();
    m_done.clear();
    m_started = false;
    m_running = false;
}
