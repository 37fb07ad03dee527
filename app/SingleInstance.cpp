#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& folder, const QString& name)
{
    QString dir = folder.isEmpty() ? DefaultFolder() : folder;
    QString fileName = name + QStringLiteral(".lock");
    if (folder.isEmpty() && dir == QDir::tempPath()) {
        // The temporary folder is shared by all users: keep one lock per user.
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("USERNAME");
        fileName = name + QLatin1Char('-') + user + QStringLiteral(".lock");
    }
    m_path = QDir(dir).filePath(fileName);
    m_lock = std::make_unique<FileLock>(m_path);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryAcquire()
{
    return m_lock->TryLock();
}

bool SingleInstance::IsHeld() const
{
    return m_lock->IsLocked();
}

void SingleInstance::Release()
{
    m_lock->Unlock();
}

QString SingleInstance::DefaultFolder()
{
    // Without XDG_RUNTIME_DIR Qt would invent a folder and warn about it.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QDir(runtime).exists())
            return runtime;
    }
    return QDir::tempPath();
}
