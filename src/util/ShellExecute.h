#pragma once

#include <QString>
#include <QtGlobal>

// Show modes of the callers: 0 normal, 1 minimized, 2 maximized, 3 hidden. Nothing here has a
// window of its own, so the mode only matters to whatever program opens the file.
//
// A command file (".cmd") is run through StartCommandFile and its pid returned (0 when it
// could not be started). Anything else (a web page, a media file, a folder) is opened by the
// desktop, so parameters and folder are not used. As the callers expect, a result above 32 means
// success.
qint64 ShellExecuteFile(const QString& file, const QString& parameters, const QString& folder, int showMode);
