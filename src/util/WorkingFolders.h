#pragma once

#include <QString>

// The application's version as shown ("Clipwell 1.5") and compared with installer versions.
inline constexpr char APP_VERSION_STR[] = "1.5";

// A version text read as a decimal number ("1.6" -> 1.6, "1.10" -> 1.1); 0 when it is no number,
// so "1.6.0.1" reads as 0.
double VersionTextToNumber(const QString& versionText);

// The paths the main window works with. Folders end in "/".
struct TWorkingFolders {
    QString ProgrammDir; // folder of the running executable
    QString RootAppDataDir; // the user's application data folder
    QString AppDataDir; // RootAppDataDir + "Clipwell/", or ProgrammDir when there is no such folder
    QString YTDLFileName; // the yt-dlp to run (see ToolProgramPath)
    QString FFMPEG_FILENAME; // the ffmpeg to run
    QString UPDATE_FILENAME; // AppDataDir + "temp/clipwell_update.deb" (".exe" on Windows), the downloaded installer
};

// Sets the paths, creates temp/, temp/pl/, lists/, img/ and the downloads folder, deletes an
// installer that is not newer than this program and the tool an old installation left behind.
// Best effort: creation and deletion failures are not reported.
TWorkingFolders SetUpWorkingFolders(const QString& downloadsDir);

// The user's download folder + "Clipwell/".
QString GetDefaultDownloadsFolder();

// Deletes the command, information and progress files of the tool runs in temp/ and the playlist
// thumbnails in temp/pl/.
void DeleteTemporaryFiles(const QString& appDataDir);

// The program to run for an external tool ("yt-dlp" or "ffmpeg"): the file named by the
// environment variable CLIPWELL_YTDLP / CLIPWELL_FFMPEG when set, else the tool in the working
// folder when present, else the one found on PATH (the bare name when there is none).
QString ToolProgramPath(const QString& appDataDir, const QString& toolName);

// Where the working folder holds its own copy of a tool, which updates put there.
QString ToolWorkingFolderPath(const QString& appDataDir, const QString& toolName);

// Whether the environment names the file to run for the tool; such a tool is never replaced.
bool ToolChosenByUser(const QString& toolName);
