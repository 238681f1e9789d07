/*
 * Puts together the tool's download command for one item. The format and sort switches come from
 * the item's own tag ids or, failing those, from the stored quality choice. The subtitle switches
 * come from the item's language or the remembered one, followed by the fixed switches and "-o"
 * with the folder and the expanded name template. StartDownload copies the options into these
 * plain inputs, writes the line to the item's command file and hands that file to a new worker. It
 * sets State to dsError when no title fits or the file cannot be written, and to dsDownloading
 * once the worker is started.
 */
#include "tool/DownloadCommand.h"

#include "i18n/SubtitleLanguages.h"
#include "model/DownloadFileData.h"
#include "settings/ProgramOptions.h"
#include "sites/FormatTables.h"
#include "sites/SiteRules.h"
#include "tool/CommandFile.h"
#include "tool/YTDLThread.h"
#include "util/WorkingFolders.h"

namespace {

constexpr int MaxPathForTitle = 220;
const QString NotNeed = QStringLiteral("not need");
const QString AutoMark = QStringLiteral(" (auto)");

// The MP3 switches follow only an audio sort with conversion on; a video sort never extracts
// audio.
void AppendSort(QStringList& switches, const TFormatSort& sort, bool convertAudioToMP3)
{
    switches << QStringLiteral("--format-sort") << sort.Value;
    if (sort.Audio && convertAudioToMP3)
        switches << QStringLiteral("-x") << QStringLiteral("--audio-quality") << QStringLiteral("0")
                 << QStringLiteral("--audio-format") << QStringLiteral("mp3");
}

// Text that is not a whole number, such as "137+140", reads as 0.
int ReadAsNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

}

// Example: a folder of 60 characters leaves titles 160.
int TitleLengthLimit(int folderLength) { return MaxPathForTitle - folderLength; }

// Example with limit 160: "%%(title)[MaxLen]s" becomes "%(title).160Bs".
QString ExpandOutputTemplate(const QString& storedTemplate, int titleLengthLimit)
{
    QString result = storedTemplate;
    const QString limit = QLatin1Char('.') + QString::number(titleLengthLimit);
    // A file name holds at most 255 bytes here, and a title of 187 letters from a non-Latin script
    // would pass that: a string field is cut in bytes of UTF-8 ("B"), which is the same for ASCII.
    result.replace(QStringLiteral("[MaxLen]s"), limit + QLatin1Char('B'));
    // The "[MaxLen]s" form must be replaced first, because this general replacement would
    // otherwise turn it into ".160s", which cuts in letters.
    result.replace(QStringLiteral("[MaxLen]"), limit);
    return UndoubleStoredPercent(result);
}

// Maps the codec labels of the quality box to the names the sort uses; any other text passes
// unchanged.
QString SortCodecName(const QString& codec)
{
    if (codec == QLatin1String("h264 v&&a"))
        return QStringLiteral("h264");
    if (codec == QLatin1String("h264"))
        return QStringLiteral("avc1");
    if (codec == QLatin1String("av1") || codec == QLatin1String("av1 hbr"))
        return QStringLiteral("av01");
    return codec;
}

TFormatSort BuildFormatSort(
    const QString& quality, const QString& ext, int fps, const QString& hdr, const QString& codec)
{
    TFormatSort sort;
    // "p" is checked before "k", so a quality holding both counts as video. chopped(1) drops the
    // last character, so the letter must be last: "1080p" gives height 1080.
    if (quality.contains(QLatin1Char('p'))) {
        sort.Value = QStringLiteral("ext:") + ext + QStringLiteral(",height:") + quality.chopped(1);
        if (fps > 0) {
            // The sites offer 30 and 60 where a choice was made from 25 or 50.
            if (fps == 25)
                fps = 30;
            else if (fps == 50)
                fps = 60;
            // Example: "1080p", "mp4", 50, "hdr", "h264" gives
            // "ext:mp4,height:1080,fps:60,hdr:HDR12,vcodec:avc1".
            sort.Value += QStringLiteral(",fps:") + QString::number(fps);
        }
        if (hdr.contains(QLatin1String("hdr")))
            sort.Value += QStringLiteral(",hdr:HDR12");
        if (!codec.isEmpty())
            sort.Value += QStringLiteral(",vcodec:") + SortCodecName(codec);
    } else if (quality.contains(QLatin1Char('k'))) {
        // Example: "128k" with "m4a" gives "ext:m4a,abr:128". Audio uses the key "codec", video
        // "vcodec". A quality with neither letter leaves Value empty and Audio false.
        sort.Value = QStringLiteral("ext:") + ext + QStringLiteral(",abr:") + quality.chopped(1);
        if (!codec.isEmpty())
            sort.Value += QStringLiteral(",codec:") + SortCodecName(codec);
        sort.Audio = true;
    }
    return sort;
}

TFormatArgs BuildFormatArgs(const TFormatArgsInput& input)
{
    const int limit = TitleLengthLimit(input.FolderLength);
    TFormatArgs result;
    result.OutputTemplate = ExpandOutputTemplate(input.OutputVideoFileNameFormat, limit);
    const QString audioTemplate = ExpandOutputTemplate(input.OutputAudioFileNameFormat, limit);

    QString format;
    TFormatSort sort;
    bool withSort = false;
    if (!input.VideoTagIDs.isEmpty()) {
        format = input.VideoTagIDs;
        // Only YouTube ids are itags. The whole VideoTagIDs text is read as one number, so a
        // combined id reads as 0.
        const bool audioITag
            = input.VideoTagIDsAreITags && GetITagKind(ReadAsNumber(input.VideoTagIDs)) == QLatin1String("a");
        // After each "/" the tool falls back to the next choice when the one before it is not
        // offered.
        if (input.isExactAudio || audioITag) {
            format += QStringLiteral("/bestaudio");
            result.OutputTemplate = audioTemplate;
        } else {
            format += QStringLiteral("/bestvideo+bestaudio/best");
        }
        // The remembered user quality only ranks the formats the ids allow; without it, no sort is
        // sent.
        if (!input.LastUserRes.isEmpty()) {
            sort = BuildFormatSort(
                input.LastUserRes, input.LastUserExt, input.LastUserFps, input.LastUserHDR, input.LastUserCodec);
            withSort = true;
        }
    } else {
        const TStoredFormatChoice& stored = input.Stored;
        // With nothing stored, the best streams are taken, with no sort and the video template.
        if (stored.Fps < 0) {
            format = QStringLiteral("bestvideo+bestaudio/best");
        } else {
            const bool video = stored.Res.contains(QLatin1Char('p'));
            const bool audio = stored.Res.contains(QLatin1Char('k'));
            if (stored.Flag) {
                format = QString::number(stored.ITag);
                // With a second itag and a video quality the two are merged, e.g.
                // "137+140/bestvideo+bestaudio/best".
                if (stored.ITagA > 0 && video)
                    format += QLatin1Char('+') + QString::number(stored.ITagA)
                        + QStringLiteral("/bestvideo+bestaudio/best");
                else if (audio)
                    format += QStringLiteral("/bestaudio");
                else
                    format += QStringLiteral("/best");
            } else if (video) {
                format = QStringLiteral("bestvideo+bestaudio/best");
            } else if (input.isExactAudio || audio) {
                format = QStringLiteral("bestaudio");
            } else {
                format = QStringLiteral("best");
            }
            sort = BuildFormatSort(stored.Res, stored.Ext, stored.Fps, stored.HDR, stored.Codec);
            withSort = true;
        }
    }

    result.Switches << QStringLiteral("--format") << format;
    if (withSort) {
        AppendSort(result.Switches, sort, input.ConvertAudioToMP3);
        // An audio sort picks the audio template whichever branch chose the format, e.g. for a
        // stored "128k".
        if (sort.Audio)
            result.OutputTemplate = audioTemplate;
    }
    return result;
}

QStringList BuildSubtitleArgs(const TSubtitleArgsInput& input)
{
    // Choosing "not need" on the item stops subtitles even when the option is on.
    if (!input.GetSubtitle || input.SelectedSubTitle == NotNeed)
        return {};
    QString lang = input.SelectedSubTitle;
    if (lang.isEmpty()) {
        // An item without its own choice takes the remembered or the desired language, as
        // UseLastUserFormat selects. "not need" there also means no subtitles.
        const QString& fallback = input.UseLastUserFormat ? input.LastUserSubtitle : input.DesiredSubtitle;
        if (fallback != NotNeed)
            lang = fallback;
    }
    if (lang.isEmpty())
        return {};

    QStringList result;
    const qsizetype autoAt = lang.indexOf(AutoMark);
    if (autoAt >= 0) {
        result << QStringLiteral("--write-auto-sub");
        // Example: "English (auto)" asks for automatic subtitles in "English"; anything after the
        // mark is dropped.
        lang = lang.left(autoAt);
    } else {
        result << QStringLiteral("--write-sub");
    }
    result << QStringLiteral("--sub-lang") << GetSubtitleLangCode(lang) << QStringLiteral("--sub-format")
           << QStringLiteral("srt") << QStringLiteral("--convert-subs") << QStringLiteral("srt");
    return result;
}

QStringList BuildDownloadSwitches(const QStringList& proxySwitches, const TFormatArgs& formatArgs,
    const QStringList& subtitleArgs, const QString& downloadFolder)
{
    // Proxy switches come first and "-o" last. Folder and template are joined with nothing between
    // them.
    QStringList switches = proxySwitches;
    switches << formatArgs.Switches << subtitleArgs;
    switches << QStringLiteral("--abort-on-unavailable-fragment") << QStringLiteral("--encoding")
             << QStringLiteral("utf-8") << QStringLiteral("--rm-cache-dir");
    switches << QStringLiteral("-o") << downloadFolder + formatArgs.OutputTemplate;
    return switches;
}

void TDownloadFileData::StartDownload()
{
    // A worker that has not reported yet still owns this item's files and state.
    if (YTDLThread)
        return;
    // Only list items are downloaded: their command file is theirs alone.
    if (!Owner)
        return;

    const QString folder = GetDownloadFolder();
    const int limit = TitleLengthLimit(folder.size());
    // Example: a folder of 220 characters gives a limit of 0.
    if (limit <= 0) {
        // No room for a title: the tool would fail on every try, so the item ends here.
        State = dsError;
        return;
    }

    const TMyProgramOptions& options = ProgramOptions();
    TFormatArgsInput formatInput;
    formatInput.VideoTagIDs = VideoTagIDs;
    formatInput.VideoTagIDsAreITags = IsYouTubeURL(URL);
    formatInput.isExactAudio = isExactAudio;
    formatInput.LastUserRes = options.LastUserRes;
    formatInput.LastUserExt = options.LastUserExt;
    formatInput.LastUserFps = static_cast<int>(options.LastUserFps);
    formatInput.LastUserHDR = options.LastUserHDR;
    formatInput.LastUserCodec = options.LastUserCodec;
    formatInput.ConvertAudioToMP3 = options.ConvertAudioToMP3;
    formatInput.OutputVideoFileNameFormat = options.OutputVideoFileNameFormat;
    formatInput.OutputAudioFileNameFormat = options.OutputAudioFileNameFormat;
    formatInput.FolderLength = folder.size();
    // The stored choice is read only when the item has no ids of its own. Its format id and
    // subtitle outputs are not used here.
    if (VideoTagIDs.isEmpty()) {
        TStoredFormatChoice& stored = formatInput.Stored;
        QString formatID;
        QString subtitle;
        stored.Flag = GetStoredOptionsForGetFormat(stored.ITag, stored.ITagA, formatID, stored.Ext, stored.Res,
            stored.Fps, stored.HDR, subtitle, stored.Codec);
    }

    TSubtitleArgsInput subtitleInput;
    subtitleInput.GetSubtitle = options.GetSubtitle;
    subtitleInput.SelectedSubTitle = SelectedSubTitle;
    subtitleInput.UseLastUserFormat = options.UseLastUserFormat;
    subtitleInput.LastUserSubtitle = options.LastUserSubtitle;
    subtitleInput.DesiredSubtitle = options.DesiredSubtitle;

    // The tool's output is redirected into the progress file, which the reader finds by the same
    // derived name.
    const QString program = YtdlProgram();
    const QString commandFileName = ItemTempFileName(AppDataDir, ID, QStringLiteral(".cmd"));
    const QString progressFileName = ItemTempFileName(AppDataDir, ID, QStringLiteral(".ytdp"));
    const QString commandLine = BuildCommandLine(program,
        BuildDownloadSwitches(
            options.GetProxySwitchesForYtdl(), BuildFormatArgs(formatInput), BuildSubtitleArgs(subtitleInput), folder),
        URL, progressFileName);
    if (!WriteCommandFile(commandFileName, commandLine)) {
        // Retrying a file that cannot be written would keep the item queued for ever.
        State = dsError;
        return;
    }

    // From here YTDLThread is set, so a second call returns at once.
    State = dsDownloading;
    YTDLThread = new TYTDLThread();
    YTDLThread->StartDownload(ID, commandFileName, GuardedHandler(&TDownloadFileData::OnYTDLDownloadStop), 0);
}
