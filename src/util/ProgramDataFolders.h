#pragma once

#include <QString>
#include <QStringList>

// The files the program ships (language files, the URL panel's pictures) sit in a folder of their
// own beside the executable in a build tree, and in share/clipwell/ of the prefix the program is
// installed under. The installed folder is found from the executable's place rather than from a
// prefix fixed at build time, so that an unpacked or moved installation still finds its files.

// The folders to look in for subFolder, in order, each ending in "/". programDir ends in "/".
QStringList ProgramDataFolders(const QString& programDir, const QString& subFolder);

// The first of those folders' fileName that exists; empty when none does.
QString FindProgramDataFile(const QString& programDir, const QString& subFolder, const QString& fileName);
