#include "platform/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

TSingleInstance::TSingleInstance(const QString& _Name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    lockFileName = QDir(folder).filePath(_Name);
}

bool TSingleInstance::TryAcquire()
{
    lock = std::make_unique<QLockFile>(lockFileName);
    // The first instance may run for weeks; only a dead owner makes its lock stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return true;
    return lock->error() != QLockFile::LockFailedError;
}
