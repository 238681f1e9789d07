#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running program per user session: a lock file of the given name in the user's runtime
// folder, held for as long as this object lives. A lock left by a process that has died is taken
// over, so a crash does not keep the program from starting again.
class TSingleInstance {
public:
    explicit TSingleInstance(const QString& _Name);

    // False when another process holds the lock. When the lock cannot be made at all (no runtime
    // folder, no permission) the program runs anyway: a missing guard is better than no program.
    bool TryAcquire();

    QString LockFileName() const { return lockFileName; }

private:
    QString lockFileName;
    std::unique_ptr<QLockFile> lock;
};
