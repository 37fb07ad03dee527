#pragma once
// A lock on a file that this process holds until it lets go or ends: the kernel's lock on the
// open file (flock), which also ends when the process crashes, so a lock left behind by a copy
// that has ended never counts. The file names its holder as QLockFile writes it (process id,
// program, machine), and QLockFile takes the same kernel lock, so programs that lock the file
// with QLockFile and with this class keep each other out. Unlike QLockFile nothing is forced to
// the disk: taking the lock costs no wait for the disk.
#include <QString>

class FileLock
{
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // True when this object now holds the lock (also when it held it already); false when
    // another holds it or the file cannot be made.
    bool TryLock();
    bool IsLocked() const { return m_fd >= 0; }
    // Lets go and removes the file.
    void Unlock();
    QString Path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
