/*
 * Checks that two SingleInstance objects on the same folder share one lock file, and that only one
 * of them can hold it at a time. Releasing the lock lets the other take it. A lock file naming a
 * process that no longer runs is taken over.
 */
#include "app/SingleInstance.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstanceTest, SecondCopyCannotTakeTheLockWhileTheFirstHoldsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SingleInstance first(dir.path());
    SingleInstance second(dir.path());
    EXPECT_TRUE(first.LockPath().endsWith("QM58软件 - 房产中介系统.lock"));
    EXPECT_EQ(first.LockPath(), second.LockPath());

    ASSERT_TRUE(first.TryAcquire());
    EXPECT_TRUE(QFile::exists(first.LockPath()));
    // A failed attempt while the first holds the lock leaves the second not holding it, so IsHeld
    // stays false.
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.IsHeld());

    first.Release();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(SingleInstanceTest, LockLeftByAnEndedCopyIsTakenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SingleInstance probe(dir.path());
    {
        // A lock file naming a process that no longer runs, as a crash leaves it.
        QFile file(probe.LockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The host name is this machine's, so the lock reads as left by an ended copy here rather
        // than by a copy on another machine.
        const QString text = QStringLiteral("999999999\nqm58\n%1\n").arg(QSysInfo::machineHostName());
        file.write(text.toUtf8());
    }
    EXPECT_TRUE(probe.TryAcquire());
}

} // namespace
