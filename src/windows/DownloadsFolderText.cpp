/*
 * Normalises the folder box's text in one pass: empty text returns the default early, then at most
 * one home-folder rule applies before the final "/" is added.
 */
#include "windows/DownloadsFolderText.h"

#include <QDir>

QString DownloadsFolderFromText(const QString& text, const QString& defaultFolder)
{
    QString folder = text.trimmed();
    if (folder.isEmpty())
        return defaultFolder;
    if (folder == QLatin1String("~"))
        folder = QDir::homePath();
    else if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    else if (QDir::isRelativePath(folder))
        folder = QDir::home().filePath(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
