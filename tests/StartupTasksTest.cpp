/*
 * Checks the startup step runner. Steps registered by name are ordered by a fixed standard list,
 * with any unlisted names after it. They run in one of three ways: from the event loop after
 * Start, all at once through Finish, or as a batch handed to another thread. A background step is
 * prepared on the calling thread and returns work that runs on a thread of its own, and an
 * optional idle check lets the runner skip that work. Done lists each step that has been dealt
 * with, failures included, and Finished stays false while any window-thread step or background
 * work is still outstanding.
 */
#include "app/StartupTasks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

class StartupTasksTest : public ::testing::Test
{
protected:
    // Clear runs after every test so nothing registered in one test is left in the runner for the
    // next.
    void TearDown() override { tasks.Clear(); }

    // Registers a step whose only effect is to append its own name, so the list shows the order in
    // which the steps actually ran; the list must outlive the run.
    void Add(const QString& name, QStringList* ran)
    {
        tasks.Register(name, [ran, name] { ran->append(name); });
    }

    StartupTasks tasks;
};

TEST_F(StartupTasksTest, StepsRunInTheirFixedOrderWhateverTheRegistrationOrder)
{
    QStringList ran;
    Add("extra", &ran);
    Add(StartupTasks::kGridAvailable, &ran);
    Add(StartupTasks::kPruneLog, &ran);
    Add(StartupTasks::kLookupLists, &ran);
    Add(StartupTasks::kLoadSettings, &ran);
    Add(StartupTasks::kReleaseLapsedHolds, &ran);
    Add(StartupTasks::kNumberingPrefixes, &ran);

    // The registrations above are in mixed order, yet the expected names are the standard list
    // followed by the one unlisted name, so "extra" sorts after every standard step.
    const QStringList expected = StartupTasks::StandardOrder() + QStringList{"extra"};
    EXPECT_EQ(tasks.Names(), expected);
    tasks.Finish();
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(tasks.Finished());
    // A second Finish finds nothing pending, and the size check below shows that no name was
    // appended twice.
    tasks.Finish();
    EXPECT_EQ(ran.size(), expected.size()) << "steps run once";
}

TEST_F(StartupTasksTest, StartReturnsAtOnceAndTheEventLoopRunsTheSteps)
{
    QStringList ran;
    Add(StartupTasks::kPruneLog, &ran);
    Add(StartupTasks::kLookupLists, &ran);
    // Start only schedules the steps and returns at once.
    tasks.Start();
    EXPECT_TRUE(ran.isEmpty()) << "nothing runs before the window has been shown";

    // This local event loop lets the scheduled steps run. It polls Finished every 5 ms and quits
    // when the steps are done, with a 2-second single shot as an upper bound so that a hang fails
    // the test instead of blocking it.
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (tasks.Finished())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    // The steps were registered as prune-log then lookup-lists, but lookup-lists runs first
    // because the standard order puts it first.
    EXPECT_EQ(ran, (QStringList{StartupTasks::kLookupLists, StartupTasks::kPruneLog}));
}

TEST_F(StartupTasksTest, FinishRunsWhatIsStillPendingAndAFailingStepDoesNotStopTheRest)
{
    QStringList ran;
    // This step throws, and the runner carries on with the next one; the throwing step still ends
    // up in Done, as checked below.
    tasks.Register(StartupTasks::kLookupLists, [] { throw std::runtime_error("no table"); });
    Add(StartupTasks::kNumberingPrefixes, &ran);
    tasks.Start();
    tasks.Finish();   // e.g. login needs the prefixes before the loop came round
    EXPECT_EQ(ran, QStringList{StartupTasks::kNumberingPrefixes});
    // The two registered steps are the first two names of the standard order, and both are counted
    // done even though one of them threw.
    EXPECT_EQ(tasks.Done(), StartupTasks::StandardOrder().mid(0, 2));
    // Turning the loop after Finish lets the scheduled run come round, and it finds nothing left,
    // so no step is called a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 1);
}

TEST_F(StartupTasksTest, ABackgroundStepWorksOnAThreadOfItsOwnWhileTheNextStepsGoOn)
{
    QStringList ran;
    // The promise keeps the background work blocked until the test releases it; the shared future
    // is captured by value, so the work thread holds its own handle.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id preparedOn, workedOn;
    std::atomic<bool> worked{false};
    // The outer lambda is the preparation and runs on the calling thread; the lambda it returns is
    // the work and runs on another thread.
    tasks.RegisterBackground(StartupTasks::kReleaseLapsedHolds, [&] {
        preparedOn = std::this_thread::get_id();
        return [&, released] {
            workedOn = std::this_thread::get_id();
            released.wait();   // still working while the steps after it run
            worked = true;
        };
    });
    Add(StartupTasks::kLoadSettings, &ran);
    tasks.Start();
    QElapsedTimer waited;
    waited.start();
    // Pumps events until the settings step is counted done, giving up after 5 seconds.
    while (!tasks.Done().contains(QString::fromLatin1(StartupTasks::kLoadSettings)) && waited.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList{StartupTasks::kLoadSettings});
    EXPECT_FALSE(tasks.Finished()) << "the background work is not done yet";
    EXPECT_EQ(preparedOn, std::this_thread::get_id());
    // Releasing the promise lets the blocked work end, and Finish then waits for that work, so
    // worked is true once Finish returns.
    release.set_value();
    tasks.Finish();
    EXPECT_TRUE(worked);
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_TRUE(tasks.Finished());
}

TEST_F(StartupTasksTest, StartBackgroundSetsOnlyTheBackgroundWorkGoingAndStartRunsTheRest)
{
    QStringList ran;
    std::atomic<bool> worked{false};
    Add(StartupTasks::kLookupLists, &ran);
    tasks.RegisterBackground(StartupTasks::kPruneLog, [&] { return [&] { worked = true; }; });
    Add(StartupTasks::kLoadSettings, &ran);
    // StartBackground sets only the background work going. It puts that step in Done right away,
    // before the work has necessarily run, while the window-thread steps wait for Start.
    tasks.StartBackground();
    EXPECT_TRUE(ran.isEmpty()) << "the window thread's steps wait for the event loop";
    EXPECT_EQ(tasks.Done(), QStringList{StartupTasks::kPruneLog});
    EXPECT_FALSE(tasks.Finished());

    tasks.Start();
    QElapsedTimer waited;
    waited.start();
    while (!tasks.Finished() && waited.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(worked);
    EXPECT_EQ(ran, (QStringList{StartupTasks::kLookupLists, StartupTasks::kLoadSettings}));
    // The background step comes first in Done because it was set going first; the window-thread
    // steps follow in standard order.
    EXPECT_EQ(tasks.Done(), (QStringList{StartupTasks::kPruneLog, StartupTasks::kLookupLists,
                                         StartupTasks::kLoadSettings}));
}

// At a program's start the thread that opens the database runs the steps that read it, and
// asks the background steps first whether they have anything to do.
TEST_F(StartupTasksTest, StepsHandedToAnotherThreadRunThereAndIdleBackgroundStepsOpenNothing)
{
    QStringList ran;
    std::atomic<int> prunes{0};
    std::atomic<int> releases{0};
    Add(StartupTasks::kLoadSettings, &ran);
    Add(StartupTasks::kLookupLists, &ran);
    // The third argument is the idle check. It answers false here, so this step has nothing to do
    // and its work is never created.
    tasks.RegisterBackground(StartupTasks::kPruneLog, [&] { return [&] { ++prunes; }; }, [] { return false; });
    // This idle check answers true, so the release work is created and run once.
    tasks.RegisterBackground(StartupTasks::kReleaseLapsedHolds, [&] { return [&] { ++releases; }; },
                             [] { return true; });
    tasks.Register(QStringLiteral("failing"), [] { throw std::runtime_error("cannot read"); });
    Add(QStringLiteral("extra"), &ran);

    // PendingSteps gathers only the window-thread steps, in standard order with the unlisted names
    // after them; the background steps are left out.
    const StartupTasks::Batch batch = tasks.PendingSteps();
    EXPECT_EQ(batch.names, (QStringList{StartupTasks::kLookupLists, StartupTasks::kLoadSettings,
                                        QStringLiteral("failing"), QStringLiteral("extra")}));
    QStringList idle;
    // The batch runs on a separate thread. Idle asks each background step's check and returns the
    // names that answered false, so here it returns only prune-log.
    std::thread elsewhere([&] {
        idle = batch.Idle();
        batch.Run();
    });
    elsewhere.join();
    EXPECT_EQ(idle, QStringList{StartupTasks::kPruneLog});
    EXPECT_EQ(ran, (QStringList{StartupTasks::kLookupLists, StartupTasks::kLoadSettings, QStringLiteral("extra")}))
        << "a failing step does not keep the ones after it from running";

    // SkipIdle counts the idle step as done without running it. StartBackground then sets going
    // only the remaining release work, and MarkRun counts the batch's steps as done so that Start
    // finds nothing of theirs left to run.
    tasks.SkipIdle(idle);
    tasks.StartBackground();
    tasks.MarkRun(batch);
    tasks.Start();
    QElapsedTimer waited;
    waited.start();
    while (!tasks.Finished() && waited.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(tasks.Finished());
    EXPECT_EQ(prunes, 0) << "a step with nothing to do sets no work going";
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(ran.size(), 3) << "the steps run elsewhere do not run again";
    // Done lists the two background steps first, then the batch in its own order, including the
    // step that threw.
    EXPECT_EQ(tasks.Done(), (QStringList{StartupTasks::kPruneLog, StartupTasks::kReleaseLapsedHolds,
                                         StartupTasks::kLookupLists, StartupTasks::kLoadSettings,
                                         QStringLiteral("failing"), QStringLiteral("extra")}));
}

} // namespace
