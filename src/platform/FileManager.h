#pragma once

#include <QDBusConnection>
#include <QString>

// Shows the file or folder at path selected in the desktop's file manager, through the
// org.freedesktop.FileManager1 service on bus. The call does not wait for the answer; when there
// is no bus, no file manager that offers the service, or the call fails, the folder that holds
// path (or path itself when it is a folder) is opened instead.
void ShowItemInFileManager(const QString& path, const QDBusConnection& bus = QDBusConnection::sessionBus());
