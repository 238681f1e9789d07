/*
 * Replaces a tool's executable with its waiting toolFile + ".new" copy once no run uses it, after
 * marking the copy executable. Each outcome is returned, so the caller can try again later or
 * leave the copy waiting.
 */
#include "update/ToolSwap.h"

#include <QFile>

#include <cstdio>

QString NewToolFileName(const QString& toolFile) { return toolFile + QStringLiteral(".new"); }

TToolSwapResult SwapInNewTool(const QString& toolFile, bool toolInUse)
{
    const QString newFile = NewToolFileName(toolFile);
    // A missing new file is reported before the in-use flag is looked at, so NoNewFile wins when
    // both hold.
    if (!QFile::exists(newFile))
        return TToolSwapResult::NoNewFile;
    if (toolInUse)
        return TToolSwapResult::InUse;
    // rwxr-xr-x: only the owner may rewrite the file, and everyone may run it.
    const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (!QFile::setPermissions(newFile, executable))
        return TToolSwapResult::Failed;
#ifdef Q_OS_WIN
    // Windows cannot rename over a file: the old one goes first
    if (QFile::exists(toolFile) && !QFile::remove(toolFile))
        return TToolSwapResult::InUse;
    if (!QFile::rename(newFile, toolFile))
        return TToolSwapResult::Failed;
#else
    // On POSIX systems std::rename replaces an existing toolFile in one step, whereas
    // QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(toolFile).constData()) != 0)
        return TToolSwapResult::Failed;
#endif
    return TToolSwapResult::Swapped;
}
