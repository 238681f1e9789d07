/*
 * Sets up the main window's title and size, fills in the downloads folder, and copies the working
 * folders derived from it into the window; destruction hands the app data folder to
 * DeleteTemporaryFiles.
 */
#include "shell/MainF.h"

#include "settings/ProgramOptions.h"
#include "util/WorkingFolders.h"

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Clipwell %1").arg(APP_VERSION_STR));
    resize(800, 600);

    TMyProgramOptions& options = ProgramOptions();
    // The folder must be filled in before SetUpWorkingFolders reads it.
    if (options.DownloadsDir.isEmpty())
        options.DownloadsDir = GetDefaultDownloadsFolder();
    const TWorkingFolders folders = SetUpWorkingFolders(options.DownloadsDir);
    ProgrammDir = folders.ProgrammDir;
    RootAppDataDir = folders.RootAppDataDir;
    AppDataDir = folders.AppDataDir;
    YTDLFileName = folders.YTDLFileName;
    FFMPEG_FILENAME = folders.FFMPEG_FILENAME;
    UPDATE_FILENAME = folders.UPDATE_FILENAME;
}

TMainForm::~TMainForm() { DeleteTemporaryFiles(AppDataDir); }
