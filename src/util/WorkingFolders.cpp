#include "util/WorkingFolders.h"

double VersionTextToNumber(const QString&) { return 0; }
TWorkingFolders SetUpWorkingFolders(const QString&) { return {}; }
QString GetDefaultDownloadsFolder() { return {}; }
void DeleteTemporaryFiles(const QString&) { }
QString ToolProgramPath(const QString&, const QString& toolName) { return toolName; }
