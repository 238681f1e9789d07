#include "platform/PrivateSessionBus.h"

#include <QFile>
#include <QStandardPaths>

namespace test {

namespace {

const char* const BusConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}

TPrivateSessionBus::TPrivateSessionBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty() || !dir.isValid())
        return;
    const QString configFile = dir.filePath(QStringLiteral("bus.conf"));
    QFile config(configFile);
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(QString::fromLatin1(BusConfiguration).arg(dir.filePath(QStringLiteral("bus"))).toUtf8());
    config.close();
    if (!daemon.Start(program, { "--config-file=" + configFile, "--nofork", "--print-address" }))
        return;
    address = QString::fromUtf8(daemon.ReadLine(10000)).trimmed();
}

TPrivateSessionBus::~TPrivateSessionBus()
{
    for (const QString& name : connectionNames)
        QDBusConnection::disconnectFromBus(name);
}

QDBusConnection TPrivateSessionBus::Connect(const QString& name)
{
    // connection names are process-wide, and a disconnected one may linger until it is released
    const QString uniqueName = name + QLatin1Char(' ') + address;
    connectionNames << uniqueName;
    return QDBusConnection::connectToBus(address, uniqueName);
}

}
