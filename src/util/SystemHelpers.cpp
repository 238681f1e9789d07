#include "util/SystemHelpers.h"

QString GetSpecialFolder(int) { return {}; }
qint64 GetFileSize64(const QString&) { return -1; }
bool ReadFileText(const QString&, QByteArray&, bool) { return false; }
QByteArray ToOEMText(const QString& text) { return text.toUtf8(); }
bool DeleteFilesByMask(const QString&) { return false; }
void DeleteFolder(const QString&, bool, bool) { }
bool MoveToRecycleBin(const QString&) { return false; }
void AddToHistoryFile(const QString&, const QString&, const QString&, int) { }
void LoadHistoryFile(const QString&, const QString&, QStringList& list, bool) { list.clear(); }
QString GetFileVersionStr(const QString&, bool) { return {}; }
QString GetOSNameForBrowser() { return {}; }
QString ComposeWindowsOSName(const QString& productName, const QString&, bool) { return productName; }
