#pragma once

#include "support/ChildProcess.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test {

// A message bus of the test's own: a dbus-daemon with a minimal configuration that activates no
// services, so that nothing installed on the machine (a real file manager) answers a call.
// Not valid when dbus-daemon is missing or does not start; tests then skip.
class TPrivateSessionBus {
public:
    TPrivateSessionBus();
    ~TPrivateSessionBus();
    TPrivateSessionBus(const TPrivateSessionBus&) = delete;
    TPrivateSessionBus& operator=(const TPrivateSessionBus&) = delete;

    bool IsValid() const { return !address.isEmpty(); }

    // A new connection of its own to the bus (disconnected when the bus could not be started).
    QDBusConnection Connect(const QString& name);

private:
    QTemporaryDir dir;
    TChildProcess daemon;
    QString address;
    QStringList connectionNames;
};

}
