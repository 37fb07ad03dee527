#pragma once
// Keeps a second copy of the program from running for the same user: a lock file named
// after the program in the user's runtime folder, held for the whole run (FileLock). A lock
// left by a copy that has ended (even by a crash) does not count.
#include <QString>

#include <memory>

#include "core/FileLock.h"

class SingleInstance
{
public:
    static constexpr const char* kName = "QM58软件 - 房产中介系统";

    // `folder` empty: the user's runtime folder (the temporary folder when there is none).
    explicit SingleInstance(const QString& folder = QString(),
                            const QString& name = QString::fromUtf8(kName));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object now holds the lock; false when another copy holds it.
    bool TryAcquire();
    bool IsHeld() const;
    void Release();
    QString LockPath() const { return m_path; }

    static QString DefaultFolder();

private:
    QString m_path;
    std::unique_ptr<FileLock> m_lock;
};
