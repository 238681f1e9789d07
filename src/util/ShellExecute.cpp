#include "util/ShellExecute.h"

#include "platform/ProcessGroup.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// What the callers take for success; a result of 32 or less is a failure.
constexpr qint64 ShellSuccess = 33;

// Only the program's own command files are run; they are all named ".cmd".
bool IsCommandFile(const QString& file) { return file.endsWith(QStringLiteral(".cmd"), Qt::CaseInsensitive); }

}

qint64 ShellExecuteFile(const QString& file, const QString& parameters, const QString& folder, int showMode)
{
    Q_UNUSED(showMode);
    if (file.isEmpty())
        return 0;
    if (IsCommandFile(file))
        return StartCommandFile(file);

    Q_UNUSED(parameters);
    Q_UNUSED(folder);
    // Never run the file itself: on FAT or NTFS drives every file carries the execute bit, and a
    // downloaded "video" could be a script. The desktop opens it by its type.
    const QFileInfo info(file);
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(file);
    if (!url.isValid())
        return 0;
    return QDesktopServices::openUrl(url) ? ShellSuccess : 0;
}
