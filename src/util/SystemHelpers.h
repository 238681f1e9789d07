#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Special-folder numbers the program asks for (the numbering the Windows shell uses).
constexpr int CSIDL_APPDATA = 26; // the user's application data: $XDG_DATA_HOME or ~/.local/share here
constexpr int CSIDL_PROFILE = 40; // the user's home folder

// The folder's path without a trailing separator, created when missing; empty when the number is
// unknown or the folder cannot be had.
QString GetSpecialFolder(int folderId);

// Size in bytes, -1 when the file cannot be queried (missing, not a file).
qint64 GetFileSize64(const QString& fileName);

// Reads the whole file into text. text is set only when at least one byte was read; a missing,
// unreadable or empty file leaves it as it was and gives false.
// waitForAccess: wait (up to 21 tries 100 ms apart) until no process holds the file open for
// writing, and give nothing if one still does. This host has no exclusive open, so a read lease
// stands in for it; where the file system grants no leases the file is read as it is, and callers
// that must see a finished file decide that by the writer's process having ended.
// Without the flag the file is read once, whoever writes it.
bool ReadFileText(const QString& fileName, QByteArray& text, bool waitForAccess = false);

// The text in the console code page, which is UTF-8 here.
QByteArray ToOEMText(const QString& text);

// Deletes the plain files that match the wildcard mask (folder + pattern such as "temp/*.ytd").
// Stops at the first file that cannot be deleted. False then, and also when nothing matched.
bool DeleteFilesByMask(const QString& mask);

// Removes the folder when it exists and is empty, or regardless when onlyIfEmpty is false (with
// its contents only when recursive is set). Errors are ignored.
void DeleteFolder(const QString& folder, bool onlyIfEmpty, bool recursive);

// Moves the file or folder to the desktop's trash; true on success.
bool MoveToRecycleBin(const QString& fileName);

// History files: folder + baseName + ".hnt", one entry a line, most recent first.
// Puts entry at the top (an existing entry moves there; an entry stored with a trailing separator
// keeps it) and drops the last line when the list grows past maxCount. Blank entries are ignored;
// a failed save is ignored.
void AddToHistoryFile(const QString& folder, const QString& baseName, const QString& entry, int maxCount);
// Fills list from the history file (emptied when the file cannot be read); with dropMissing,
// entries that are not existing folders are left out.
void LoadHistoryFile(const QString& folder, const QString& baseName, QStringList& list, bool dropMissing);

// The file version of a Windows executable (its fixed version information): "major.minor" when
// shortForm is set or release and build are both 0, else "major.minor.release.build".
// Empty for a file without version information, a file that is not a PE image, or any error.
QString GetFileVersionStr(const QString& fileName, bool shortForm = false);

// The operating-system part of the browser identity, such as "X11; Linux x86_64".
QString GetOSNameForBrowser();

// The Windows form of the above, from the product name (such as "Windows 10"), the short file
// version of kernel32.dll and the bitness: a product name that ends in a lower version than the
// kernel's, or in no number, is replaced by "Windows NT " + kernel version; 64-bit systems get
// "; Win64; x64" appended.
QString ComposeWindowsOSName(const QString& productName, const QString& kernelVersion, bool is64Bit);
