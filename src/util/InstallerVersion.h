#pragma once

#include <QString>

// The version of a downloaded update installer.
// A Debian package (a name ending in ".deb") gives the upstream part of its control file's Version
// field, without epoch and Debian revision ("1:1.6-2" -> "1.6"); the package must be whole, since a
// download cut short cannot be installed. Any other file gives its Windows file version
// (GetFileVersionStr). Empty for a missing, unreadable, damaged or unversioned file.
QString GetInstallerVersionStr(const QString& fileName);
