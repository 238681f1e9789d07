#include "util/ShellExecute.h"

#include "platform/ProcessGroup.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// What the callers take for success; a result of 32 or less is a failure.
constexpr qint64 ShellSuccess = 33;

bool IsCommandFile(const QString& file)
{
    return file.endsWith(QStringLiteral(".cmd"), Qt::CaseInsensitive)
        || file.endsWith(QStringLiteral(".sh"), Qt::CaseInsensitive);
}

}

qint64 ShellExecuteFile(const QString& file, const QString& parameters, const QString& folder, int showMode)
{
    Q_UNUSED(showMode);
    if (file.isEmpty())
        return 0;
    if (IsCommandFile(file))
        return StartCommandFile(file);

    const QFileInfo info(file);
    if (info.isFile() && info.isExecutable()) {
        qint64 pid = 0;
        if (!QProcess::startDetached(file, QProcess::splitCommand(parameters), folder, &pid))
            return 0;
        return qMax(pid, ShellSuccess);
    }

    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(file);
    if (!url.isValid())
        return 0;
    return QDesktopServices::openUrl(url) ? ShellSuccess : 0;
}
