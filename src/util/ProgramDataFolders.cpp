/*
 * Lists the build-tree folder and then the installed folder for a shipped data subfolder, and
 * finds the first of them that holds a given file.
 */
#include "util/ProgramDataFolders.h"

#include <QDir>
#include <QFileInfo>

QStringList ProgramDataFolders(const QString& programDir, const QString& subFolder)
{
    // cleanPath folds any "." and ".." steps of the build-time relative path into an absolute
    // folder.
    const QString installed
        = QDir::cleanPath(programDir + QStringLiteral(CLIPWELL_DATA_DIR_FROM_PROGRAM "/") + subFolder);
    return { programDir + subFolder + '/', installed + '/' };
}

QString FindProgramDataFile(const QString& programDir, const QString& subFolder, const QString& fileName)
{
    for (const QString& folder : ProgramDataFolders(programDir, subFolder)) {
        if (QFileInfo(folder + fileName).isFile())
            return folder + fileName;
    }
    return QString();
}
