/*
 * Keeps a list of named steps sorted by StandardOrder and runs each one once, tracked by its ran
 * flag and recorded in m_done, unless the step is registered again. Steps get run in one of four
 * ways. Start queues them one per event-loop pass through scheduleNext, and StartBackground
 * launches only the background ones. PendingSteps hands the plain ones to another thread, after
 * which MarkRun marks them, and Finish runs whatever is left at once. Background work is kept as
 * futures in m_background, which WaitForBackground, Finish, Clear and the destructor wait on.
 */
#include "app/StartupTasks.h"

#include "app/StartupProbe.h"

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

StartupTasks::~StartupTasks()
{
    WaitForBackground();
}

StartupTasks& StartupTasks::Shared()
{
    static StartupTasks tasks;
    return tasks;
}

// Registering a name again keeps its place but resets ran and drops any background parts, so the
// new plain step runs even if the old one already ran; m_done still lists the earlier run.
void StartupTasks::Register(const QString& name, Step step)
{
    for (Entry& e : m_steps) {
        if (e.name == name) {
            e.step = std::move(step);
            e.background = nullptr;
            e.anyWork = nullptr;
            e.ran = false;
            sort();
            return;
        }
    }
    m_steps.push_back(Entry{name, std::move(step), false, nullptr, nullptr});
    sort();
}

// Registers a null plain step first, so the entry exists and is already sorted, then attaches
// prepare and anyWork to it; runNext then runs the background part instead of the step.
void StartupTasks::RegisterBackground(const QString& name, BackgroundStep prepare, WorkCheck anyWork)
{
    Register(name, nullptr);
    for (Entry& e : m_steps) {
        if (e.name == name) {
            e.background = std::move(prepare);
            e.anyWork = std::move(anyWork);
        }
    }
}

// A name outside StandardOrder ranks as order.size(), after every standard one, and stable_sort
// keeps such names in registration order. For example "list indexes" ranks 6, so it runs after
// "grid available" at rank 5.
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

// Each pass of runNext(true) skips plain steps and launches one background step; the loop ends
// when none is left.
void StartupTasks::StartBackground()
{
    while (runNext(true)) {
    }
}

void StartupTasks::Start()
{
    if (m_started)
        return;
    m_started = true;
    scheduleNext();
}

// Without an application object there is no event loop, so everything runs at once. Otherwise each
// timer callback runs one step and queues the next, letting events through in between; because
// m_context is the receiver, resetting it drops callbacks still pending.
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

bool StartupTasks::runNext(bool backgroundOnly)
{
    // A step that calls Finish() itself must not run the steps twice.
    if (m_running)
        return false;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].ran || (backgroundOnly && !m_steps[i].background))
            continue;
        // Marked before running, so a step that throws is not tried again.
        m_steps[i].ran = true;
        const QString name = m_steps[i].name;
        // Copied out of the entry because a Register call made from inside the step can reallocate
        // m_steps.
        Step step = m_steps[i].step;
        const BackgroundStep background = m_steps[i].background;
        m_running = true;
        try {
            if (background) {
                // prepare runs here on the calling thread; an empty Step from it starts no thread.
                // The worker logs its own exceptions, since nothing calls get on these futures.
                if (Step work = background())
                    m_background.push_back(std::async(std::launch::async, [name, work = std::move(work)] {
                        try {
                            work();
                        } catch (const std::exception& e) {
                            qWarning("start-up step \"%s\" failed: %s", qPrintable(name), e.what());
                        }
                    }));
            } else if (step) {
                step();
            }
        } catch (const std::exception& e) {
            // One failing step must not keep the others from running.
            qWarning("start-up step \"%s\" failed: %s", qPrintable(name), e.what());
        }
        m_running = false;
        // Recorded whether the step succeeded, failed or only launched background work.
        m_done << name;
        if (StartupProbe::Active())
            StartupProbe::Mark(qPrintable(QStringLiteral("step ") + name));
        return true;
    }
    return false;
}

StartupTasks::Batch StartupTasks::PendingSteps() const
{
    Batch batch;
    for (const Entry& e : m_steps) {
        if (e.ran)
            continue;
        // Background steps never enter names or steps, so the other thread runs none of their
        // work, only their checks; one without a check is left for StartBackground.
        if (e.background) {
            if (e.anyWork)
                batch.checks.emplace_back(e.name, e.anyWork);
            continue;
        }
        batch.names << e.name;
        batch.steps.push_back(e.step);
    }
    return batch;
}

void StartupTasks::Batch::Run() const
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        try {
            if (steps[i])
                steps[i]();
        } catch (const std::exception& e) {
            qWarning("start-up step \"%s\" failed: %s", qPrintable(names[qsizetype(i)]), e.what());
        }
        if (StartupProbe::Active())
            StartupProbe::Mark(qPrintable(QStringLiteral("step ") + names[qsizetype(i)]));
    }
}

// A check that throws is logged and its step is left out, so it counts as having work.
QStringList StartupTasks::Batch::Idle() const
{
    QStringList idle;
    for (const auto& [name, anyWork] : checks) {
        try {
            if (!anyWork())
                idle << name;
        } catch (const std::exception& e) {
            qWarning("start-up step \"%s\" failed: %s", qPrintable(name), e.what());
        }
    }
    return idle;
}

void StartupTasks::SkipIdle(const QStringList& names)
{
    for (Entry& e : m_steps) {
        if (e.ran || !e.background || !names.contains(e.name))
            continue;
        e.ran = true;
        m_done << e.name;
        if (StartupProbe::Active())
            StartupProbe::Mark(qPrintable(QStringLiteral("step ") + e.name));
    }
}

// Matched by name; steps already run are skipped, so m_done gets no duplicates.
void StartupTasks::MarkRun(const Batch& batch)
{
    for (const QString& name : batch.names) {
        for (Entry& e : m_steps) {
            if (e.name == name && !e.ran) {
                e.ran = true;
                m_done << name;
            }
        }
    }
}

void StartupTasks::Finish()
{
    while (runNext()) {
    }
    WaitForBackground();
}

void StartupTasks::WaitForBackground()
{
    for (std::future<void>& work : m_background)
        if (work.valid())
            work.wait();
    m_background.clear();
}

// Polls with a zero wait, so it never blocks; a sequence with no steps counts as finished.
bool StartupTasks::Finished() const
{
    return std::all_of(m_steps.begin(), m_steps.end(), [](const Entry& e) { return e.ran; })
        && std::all_of(m_background.begin(), m_background.end(), [](const std::future<void>& work) {
               return !work.valid() || work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
           });
}

// Waits before resetting m_context, so background work ends first and queued calls are then
// dropped.
void StartupTasks::Clear()
{
    WaitForBackground();
    m_context.reset();
    m_steps.clear();
    m_done.clear();
    m_started = false;
    m_running = false;
}
