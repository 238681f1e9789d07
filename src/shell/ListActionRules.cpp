/*
 * Works out which row commands apply to a download item, from its state and whether its file or
 * partial download is on disk, and builds group-command captions that show a count.
 */
#include "shell/ListActionRules.h"

#include "model/DownloadFileData.h"

#include <QFileInfo>

TItemActionsEnabled ItemActionsFor(const TDownloadFileData* current)
{
    TItemActionsEnabled enabled;
    // With no current row, every command stays disabled.
    if (!current)
        return enabled;
    const TDownloadStates state = current->State;
    const QString fileName = current->FileName();
    enabled.Start = state == dsPause || state == dsError;
    enabled.Stop = state == dsDownloading || state == dsQueue;
    enabled.Play = state == dsDownloaded;
    enabled.OpenFolder = !fileName.isEmpty();
    enabled.Delete = true;
    enabled.DeleteWithFile = !fileName.isEmpty()
        && (QFileInfo(fileName).isFile() || QFileInfo(fileName + QStringLiteral(".part")).isFile());
    enabled.CopyURL = true;
    enabled.OpenInBrowser = true;
    return enabled;
}

QString GroupActionCaption(const QString& caption, int count)
{
    return count > 0 ? caption + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')') : caption;
}
