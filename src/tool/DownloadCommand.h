#pragma once

#include <QString>
#include <QStringList>

// The pieces of a download's command line, as free functions over plain inputs so that each rule
// can be checked on its own. The item's StartDownload (tool/DownloadCommand.cpp) puts them together.

// The stored quality choice of an item; Fps is -1 when nothing is stored.
struct TStoredFormatChoice {
    bool Flag = false;
    int ITag = 0;
    int ITagA = 0;
    QString Ext;
    QString Res;
    int Fps = -1;
    QString HDR;
    QString Codec;
};

struct TFormatArgsInput {
    QString VideoTagIDs;
    // The item is YouTube's, so a number in VideoTagIDs is an itag; elsewhere it is a format id.
    bool VideoTagIDsAreITags = true;
    bool isExactAudio = false;
    QString LastUserRes;
    QString LastUserExt;
    int LastUserFps = 0;
    QString LastUserHDR;
    QString LastUserCodec;
    bool ConvertAudioToMP3 = false;
    QString OutputVideoFileNameFormat;
    QString OutputAudioFileNameFormat;
    TStoredFormatChoice Stored;
    int FolderLength = 0;
};

struct TFormatArgs {
    // "--format" and its value, then possibly "--format-sort" and its value and the MP3 extraction.
    QStringList Switches;
    // The name template with the title limit in place of "[MaxLen]" and its percent signs undoubled.
    QString OutputTemplate;
};

struct TFormatSort {
    QString Value;
    // The quality is an audio bitrate: the audio template applies and MP3 extraction may follow.
    bool Audio = false;
};

struct TSubtitleArgsInput {
    bool GetSubtitle = false;
    QString SelectedSubTitle;
    bool UseLastUserFormat = false;
    QString LastUserSubtitle;
    QString DesiredSubtitle;
};

// Titles are cut so that the whole path stays within what the file system takes: 220 characters
// minus the download folder's length. Zero or less leaves no room for a title.
int TitleLengthLimit(int folderLength);

// The name template with "[MaxLen]" replaced by "." and the limit, and "%%" undoubled. A string
// field so limited ("[MaxLen]s") is cut in bytes rather than letters, since names are limited in bytes.
QString ExpandOutputTemplate(const QString& storedTemplate, int titleLengthLimit);

QString SortCodecName(const QString& codec);

TFormatSort BuildFormatSort(
    const QString& quality, const QString& ext, int fps, const QString& hdr, const QString& codec);

TFormatArgs BuildFormatArgs(const TFormatArgsInput& input);

// Empty, or the switches that fetch the subtitle as srt.
QStringList BuildSubtitleArgs(const TSubtitleArgsInput& input);

// Every switch of a download up to the address: proxy, format, subtitles, the fixed ones, and "-o"
// with the folder and the template.
QStringList BuildDownloadSwitches(const QStringList& proxySwitches, const TFormatArgs& formatArgs,
    const QStringList& subtitleArgs, const QString& downloadFolder);
