#include "core/FileLock.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(FileLockTest, OneHolderAtATimeAlsoAgainstQLockFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("held.lock"));
    {
        FileLock first(path);
        FileLock second(path);
        ASSERT_TRUE(first.TryLock());
        EXPECT_TRUE(first.TryLock());   // held already
        EXPECT_FALSE(second.TryLock());
        EXPECT_FALSE(second.IsLocked());

        // A program locking with QLockFile sees it held, and by this process.
        QLockFile other(path);
        EXPECT_FALSE(other.tryLock(0));
        qint64 pid = 0;
        QString host;
        QString app;
        ASSERT_TRUE(other.getLockInfo(&pid, &host, &app));
        EXPECT_EQ(pid, qint64(::getpid()));

        first.Unlock();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(second.TryLock());
    }
    // Let go when the holder goes.
    EXPECT_FALSE(QFile::exists(path));
    QLockFile qtLock(path);
    ASSERT_TRUE(qtLock.tryLock(0));
    FileLock mine(path);
    EXPECT_FALSE(mine.TryLock());
    qtLock.unlock();
    EXPECT_TRUE(mine.TryLock());
}

TEST(FileLockTest, AnotherProcessHoldsItUntilItEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("held.lock"));
    // flock(1) takes the kernel's lock on the file and keeps it while its command runs; the
    // file stays behind when it ends, as after a crash.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("-n"), path, QStringLiteral("-c"),
                                           QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << "flock(1) is needed";
    FileLock lock(path);
    EXPECT_FALSE(lock.TryLock());
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(lock.TryLock());
}

TEST(FileLockTest, FolderThatCannotHoldTheFileRefuses)
{
    FileLock lock(QStringLiteral("/nonexistent-folder-of-qm58/held.lock"));
    EXPECT_FALSE(lock.TryLock());
    EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
