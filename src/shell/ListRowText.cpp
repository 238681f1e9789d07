#include "shell/ListRowText.h"

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "util/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int StateWordsID = 12110;
constexpr int ButtonCaptionsID = 12120;
constexpr int PausedSizeUnknownID = 12130;
constexpr int DownloadingSizeUnknownID = 12131;

const QLatin1String FieldGap("    ");

QString SizeText(std::int64_t bytes) { return FormatFileSize(2, 1, bytes); }

// The tool reports no total for some streams; the list file may also carry the largest value or a
// negative number for one. All of these show as an unknown size rather than as a figure.
std::int64_t KnownSize(std::int64_t size)
{
    return size > 0 && size < std::numeric_limits<std::int64_t>::max() ? size : 0;
}

// Paused, downloading, failed and converting rows show how far they got.
bool ShowsProgressBar(TDownloadStates state)
{
    return state == dsPause || state == dsDownloading || state == dsError || state == dsConverting;
}

QString TextAt(const std::array<QString, 8>& texts, TDownloadStates state)
{
    return std::size_t(state) < texts.size() ? texts[std::size_t(state)] : QString();
}

} // namespace

int DownloadPercent(const TDownloadFileData& item)
{
    const std::int64_t total = KnownSize(item.Size);
    if (total == 0)
        return -1;
    // The tool's totals are estimates, so more than the total may arrive; a row never shows more than 100.
    const double percent = std::trunc(double(std::max<std::int64_t>(item.DownloadedSize, 0)) / double(total) * 100.0);
    return int(std::min(percent, 100.0));
}

TListRowTexts ListRowTextsFromLanguage(const TLanguage& language)
{
    const auto message = [&language](int id) { return language.Get(lsMessages, QString::number(id)); };
    TListRowTexts texts;
    for (std::size_t state = 0; state < texts.StateWords.size(); ++state) {
        texts.StateWords[state] = message(StateWordsID + int(state));
        texts.ButtonCaptions[state] = message(ButtonCaptionsID + int(state));
    }
    texts.PausedSizeUnknown = message(PausedSizeUnknownID);
    texts.DownloadingSizeUnknown = message(DownloadingSizeUnknownID);
    return texts;
}

TListRow DescribeListRow(const TDownloadFileData& item, const TListRowTexts& texts)
{
    const TDownloadStates state = item.State;
    const std::int64_t size = KnownSize(item.Size);
    const std::int64_t downloaded = item.DownloadedSize;

    TListRow row;
    row.NameLine = item.ShortFileName();
    row.NameBold = state == dsDownloaded;
    row.NameItalic = state == dsDownloading;
    row.Percent = DownloadPercent(item);
    if (ShowsProgressBar(state))
        row.BarPercent = std::clamp(item.DownloadedPercent, 0, 100);

    QString word = TextAt(texts.StateWords, state);
    if (state == dsPause && size == 0)
        word += QLatin1String(" - ") + texts.PausedSizeUnknown;
    else if (state == dsDownloading && size == 0)
        word += QLatin1String(" - ") + texts.DownloadingSizeUnknown;

    QString& status = row.StatusLine;
    if (row.Percent != -1 && state != dsDownloaded) {
        status = word + QLatin1String("  ") + QString::number(row.Percent) + QLatin1String("% ");
    } else {
        if (size == 0 && downloaded > 0)
            word = SizeText(downloaded) + QLatin1Char(' ') + word;
        status = word;
    }
    // The mark between the downloaded and the total size is the same in every language.
    if (state != dsDownloaded && state != dsConverting && downloaded > 0)
        status += FieldGap + SizeText(downloaded) + FieldGap + QStringLiteral("з");
    if (state != dsConverting)
        status += FieldGap + SizeText(size);
    if (item.SpeedBytesSec > 0)
        status += FieldGap + SizeText(item.SpeedBytesSec) + QLatin1String("/s");

    row.ButtonCaption = TextAt(texts.ButtonCaptions, state);
    row.ButtonBold = state == dsDownloaded && item.PlayedCnt == 0;
    row.ButtonItalic = state == dsDownloading;
    return row;
}
