#pragma once
// The start-up background task: a fixed sequence of named steps that load shared data and
// tidy the database once the main window is up.
//
// The steps use the shared database connection, so they run where it is used: at a program's
// start on the thread that opens the database, while the window is shown (PendingSteps), and
// otherwise on the window thread, one step per pass of the event loop, so that the window stays
// usable. The connection is never used from two threads. A background step's work runs on a
// thread and a connection of its own (ThreadDatabase). Code that needs a step's result before
// it might have run calls Finish(), which runs whatever is still pending at once.
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class QObject;

class StartupTasks
{
public:
    using Step = std::function<void()>;

    // The steps in the order they run. A step registered under one of these names takes its
    // place in this order whenever it is registered; other names run after them, in the order
    // they were registered.
    static constexpr const char* kLookupLists = "lookup lists";
    static constexpr const char* kNumberingPrefixes = "numbering prefixes";
    static constexpr const char* kPruneLog = "prune log";
    static constexpr const char* kReleaseLapsedHolds = "release lapsed holds";
    static constexpr const char* kLoadSettings = "load settings";
    static constexpr const char* kGridAvailable = "grid available";
    static QStringList StandardOrder();

    StartupTasks();
    ~StartupTasks();
    StartupTasks(const StartupTasks&) = delete;
    StartupTasks& operator=(const StartupTasks&) = delete;

    // The program's one sequence.
    static StartupTasks& Shared();

    // Adds (or replaces) the step of this name.
    void Register(const QString& name, Step step);
    // A step whose work runs on a thread of its own: when its turn comes, `prepare` runs on the
    // window thread and hands back the work (what it needs of the window thread's state taken
    // then), and the next steps go on meanwhile. Finish() waits for it.
    using BackgroundStep = std::function<Step()>;
    // `anyWork`, when given, answers from the shared connection whether there is anything for
    // the step to do; a step with nothing to do opens no connection of its own (SkipIdle).
    using WorkCheck = std::function<bool()>;
    void RegisterBackground(const QString& name, BackgroundStep prepare, WorkCheck anyWork = {});
    // Names of the registered steps in the order they will run.
    QStringList Names() const;

    // Sets the work of every background step going now, each on its thread, beside what the
    // window thread does next (building and showing the window); returns at once. The steps
    // before them need not have run: none of this work depends on them.
    void StartBackground();
    // Queues the steps on the event loop; returns at once. Does nothing after the first call.
    void Start();
    // The window thread's steps that have not run yet, in order, for another thread to run
    // before the window thread first uses the shared connection (the thread that opens the
    // database runs them while the window is shown). MarkRun then counts them as run.
    struct Batch
    {
        QStringList names;
        std::vector<Step> steps;
        std::vector<std::pair<QString, WorkCheck>> checks;   // the background steps' own
        // Runs each in order; one that fails does not keep the others from running.
        void Run() const;
        // The background steps whose check finds nothing to do (one that fails counts as work).
        QStringList Idle() const;
    };
    Batch PendingSteps() const;
    void MarkRun(const Batch& batch);
    // Counts these background steps as run: their check found nothing to do.
    void SkipIdle(const QStringList& names);
    // Runs every step that has not run yet, now, in order, and waits for the background work.
    void Finish();
    bool Finished() const;
    // Waits for the background work started so far (the program ends: before its connection).
    void WaitForBackground();
    // Names of the steps that have run, in the order they ran.
    QStringList Done() const { return m_done; }

    // Forgets every step and what has run (for tests).
    void Clear();

private:
    struct Entry
    {
        QString name;
        Step step;
        bool ran = false;
        BackgroundStep background;
        WorkCheck anyWork;
    };
    void sort();
    // Runs the next pending step (only background ones when `backgroundOnly`); false when none
    // is left.
    bool runNext(bool backgroundOnly = false);
    void scheduleNext();

    std::vector<Entry> m_steps;
    std::vector<std::future<void>> m_background;
    QStringList m_done;
    bool m_started = false;
    bool m_running = false;
    // Owns the queued calls, so none outlives this object.
    std::unique_ptr<QObject> m_context;
};
