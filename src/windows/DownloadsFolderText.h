#pragma once

#include <QString>

// The download folder the options window stores for the text of its folder box: trimmed, a
// leading "~" read as the home folder, a relative path taken inside the home folder (the program
// may be started from anywhere), and a final "/" added. An emptied box gives defaultFolder, since
// an empty folder would send downloads wherever the program happens to run.
QString DownloadsFolderFromText(const QString& text, const QString& defaultFolder);
