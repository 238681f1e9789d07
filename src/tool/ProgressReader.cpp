#include "tool/ProgressReader.h"

#include "model/DownloadFileData.h"
#include "tool/CommandFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Bounds the last read of a progress file; far more than any real run writes.
constexpr qint64 FinalReadMaxBytes = 64 * 1024 * 1024;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// Tool output may hold any bytes; invalid UTF-8 shows as replacement characters.
QString DecodeName(std::string_view bytes)
{
    const std::string_view name = Trimmed(bytes);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString AfterPrefix(std::string_view line, std::string_view prefix) { return DecodeName(line.substr(prefix.size())); }

// The tool always prints "." as the decimal separator, whatever the locale.
double ReadNumber(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return 0;
    return value;
}

std::int64_t TruncateToInt64(double value)
{
    // Beyond this no size is real, and the conversion would be undefined.
    constexpr double limit = 9.0e18;
    if (!(value > -limit && value < limit))
        return 0;
    return static_cast<std::int64_t>(value);
}

// "[download]  45.3% of ~ 100.00MiB at ..." without its first 10 characters.
void ReadPercentLine(std::string_view line, TProgressTail& result)
{
    std::string_view s = Trimmed(line.substr(10));
    // Whatever a line says ("2e2%", "-5%"), no more than all and no less than nothing is done.
    result.Percent = std::clamp(ReadNumber(s.substr(0, s.find('%'))), 0.0, 100.0);
    if (const auto of = s.find("of "); of != std::string_view::npos)
        s.remove_prefix(of + 3);
    if (const auto tilde = s.find('~'); tilde != std::string_view::npos)
        s.remove_prefix(tilde + 1);
    const auto iB = s.find("iB");
    if (iB == std::string_view::npos || iB == 0)
        return;
    s = s.substr(0, iB);
    double factor = 0;
    switch (s.back()) {
    case 'K':
        factor = 1024.0;
        break;
    case 'M':
        factor = 1024.0 * 1024.0;
        break;
    case 'G':
        factor = 1024.0 * 1024.0 * 1024.0;
        break;
    default:
        break;
    }
    s.remove_suffix(1);
    // a negative size is no size
    result.TotalSize = std::max<std::int64_t>(0, TruncateToInt64(ReadNumber(s) * factor));
}

// The subtitle file as the converter leaves it: only the file's own extension changes.
QString WithSrtExtension(const QString& fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= slash)
        return fileName + QStringLiteral(".srt");
    return fileName.left(dot) + QStringLiteral(".srt");
}

bool ContainsFrom(std::string_view line, std::string_view text, std::size_t from)
{
    const auto at = line.find(text);
    return at != std::string_view::npos && at >= from;
}

void ApplyLine(std::string_view line, TProgressTail& result)
{
    constexpr std::string_view downloadDestination = "[download] Destination:";
    constexpr std::string_view alreadyDownloaded = " has already been downloaded";

    if (StartsWith(line, downloadDestination)) {
        result.FileNameCandidate = AfterPrefix(line, downloadDestination);
    } else if (StartsWith(line, "[ffmpeg] Merging formats into") || StartsWith(line, "[Merger] Merging formats into")) {
        result.FileNameCandidate = AfterPrefix(line, "[ffmpeg] Merging formats into");
    } else if (StartsWith(line, "[ffmpeg] Destination:") || StartsWith(line, "[Merger] Destination:")) {
        result.FileNameCandidate = AfterPrefix(line, "[ffmpeg] Destination:");
        result.PostProcessingSeen = true;
    } else if (StartsWith(line, "[ExtractAudio] Destination:")) {
        result.FileNameCandidate = AfterPrefix(line, "[ExtractAudio] Destination:");
        result.PostProcessingSeen = true;
    } else if (StartsWith(line, "[download] ") && ContainsFrom(line, alreadyDownloaded, 15)) {
        const std::string_view rest = line.substr(11);
        const QString name = DecodeName(rest.substr(0, rest.find(alreadyDownloaded)));
        if (!name.isEmpty() && QFileInfo(name).isFile()) {
            result.FileNameCandidate = name;
            result.AlreadyDownloaded = true;
        }
    } else if (StartsWith(line, "[info] ") && ContainsFrom(line, "Writing video subtitles to:", 5)) {
        result.SubtitleFileName = DecodeName(line.substr(line.find("to:") + 3));
    } else if ((StartsWith(line, "[ffmpeg] ") || StartsWith(line, "[Merger] ")
                   || StartsWith(line, "[SubtitlesConvertor] "))
        && ContainsFrom(line, "Converting subtitles", 5) && !result.SubtitleFileName.isEmpty()) {
        // The converter deletes the original, so follow it to the new file once that exists.
        const QString name = WithSrtExtension(result.SubtitleFileName);
        if (QFileInfo(name).isFile())
            result.SubtitleFileName = name;
    }
}

} // namespace

TProgressTail ParseProgressTail(const QByteArray& tail, const QString& subtitleFileName)
{
    TProgressTail result;
    result.SubtitleFileName = subtitleFileName;

    // Lines end in LF, or in CR where the tool redraws its progress line in place.
    const std::string_view text = Trimmed(std::string_view(tail.constData(), static_cast<std::size_t>(tail.size())));
    std::string_view lastLine;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(start, end - start));
        if (!line.empty()) {
            ApplyLine(line, result);
            lastLine = line;
        }
        start = end + 1;
    }

    if (StartsWith(lastLine, "[download]") && lastLine.find('%') != std::string_view::npos) {
        result.LastLineIsPercentLine = true;
        ReadPercentLine(lastLine, result);
    }

    if (result.FileNameCandidate.size() >= 2 && result.FileNameCandidate.startsWith(u'"')
        && result.FileNameCandidate.endsWith(u'"'))
        result.FileNameCandidate = result.FileNameCandidate.mid(1, result.FileNameCandidate.size() - 2);
    return result;
}

std::int64_t BytesDoneOfPercent(std::int64_t totalSize, double percent)
{
    if (totalSize <= 0 || !(percent > 0))
        return 0;
    // nearbyint rounds in the default mode, to nearest with ties to even.
    const double done = std::nearbyint(static_cast<double>(totalSize) * std::min(percent, 100.0) / 100.0);
    // A double holds a large size only roughly, which must not take the bytes done past the total.
    if (!(done < static_cast<double>(totalSize)))
        return totalSize;
    return static_cast<std::int64_t>(done);
}

bool TDownloadFileData::UpdateDownloadFromYTDLProgressFile(bool withDeleteProgressFile)
{
    const QString progressFileName = ItemTempFileName(AppDataDir, ID, QStringLiteral(".ytdp"));
    QFile file(progressFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Polls read only the tail, so that a call costs the same however long the download has run.
    // The last read, once the tool has ended, reads the whole run: on a fast download the subtitle
    // lines scroll out of the tail between two polls, and the subtitle file would never be known.
    const qint64 window = withDeleteProgressFile ? FinalReadMaxBytes : ProgressTailBytes;
    const qint64 size = file.size();
    if (size > window)
        file.seek(size - window);
    // Asked for more than the file holds, QFile sets aside the whole amount first: 64 MiB at the end of every run.
    const QByteArray tail = file.read(std::min(size, window));
    file.close();

    bool changed = false;
    if (!tail.isEmpty()) {
        const TProgressTail progress = ParseProgressTail(tail, SubtitleFileName);
        SubtitleFileName = progress.SubtitleFileName;
        changed = progress.AlreadyDownloaded;
        if (!progress.FileNameCandidate.isEmpty() && progress.FileNameCandidate != FileName()) {
            SetFileName(progress.FileNameCandidate);
            SetShortFileName(QFileInfo(progress.FileNameCandidate).fileName());
            changed = true;
        }
        if (progress.LastLineIsPercentLine) {
            if (progress.TotalSize > 0) {
                changed = true;
                Size = progress.TotalSize;
                const std::int64_t done = BytesDoneOfPercent(progress.TotalSize, progress.Percent);
                AddSpeedSample(done);
                SpeedBytesSec = CalcSpeed();
                DownloadedSize = done;
                DownloadedPercent = static_cast<int>(progress.Percent);
            }
        } else if (progress.PostProcessingSeen) {
            Size = 0;
            DownloadedSize = 0;
            SpeedBytesSec = 0;
            ResetSpeedCalc();
            if (State == dsDownloading)
                State = dsConverting;
        }
    }

    if (withDeleteProgressFile)
        QFile::remove(progressFileName);
    return changed;
}
