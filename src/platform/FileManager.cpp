#include "platform/FileManager.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

const char* const FileManagerService = "org.freedesktop.FileManager1";
const char* const FileManagerPath = "/org/freedesktop/FileManager1";
const char* const FileManagerInterface = "org.freedesktop.FileManager1";
// a file manager that is not running yet is started by the bus first, which may take a while
constexpr int ShowItemsTimeoutMs = 10000;

void OpenFolder(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

}

void ShowItemInFileManager(const QString& path, const QDBusConnection& bus)
{
    if (path.isEmpty())
        return;
    const QFileInfo item(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString folder = item.isDir() ? item.filePath() : item.path();
    if (!bus.isConnected()) {
        OpenFolder(folder);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(FileManagerService),
        QLatin1String(FileManagerPath), QLatin1String(FileManagerInterface), QStringLiteral("ShowItems"));
    const QString uri = QUrl::fromLocalFile(item.filePath()).toString(QUrl::FullyEncoded);
    call << QStringList { uri } << QString();
    // the answer is awaited in the event loop, never here: a file manager that the bus has to start
    // first may take seconds. Until it comes the watcher belongs to the application.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, ShowItemsTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* done) {
        if (done->isError())
            OpenFolder(folder);
        done->deleteLater();
    });
}
