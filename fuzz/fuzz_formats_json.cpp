// The tool's answer for a video becomes the quality box's lines and, through the list file, the
// format a download asks for: whatever the site put in it, every line must keep one display and one
// id apart, appear once, and stand in the order the box shows.

#include "i18n/SubtitleLanguages.h"
#include "tool/MediaInfo.h"

#include "FuzzText.h"

#include <QStringList>

#include <array>
#include <limits>

namespace {

// The hosts whose formats follow rules of their own, and one that follows none.
const std::array<const char*, 12> KnownHosts
    = { "www.youtube.com", "youtube.com", "m.youtube.com", "youtu.be", "vimeo.com", "www.dailymotion.com",
          "dailymotion.com", "vk.com", "www.pornhub.com", "facebook.com", "www.facebook.com", "example.com" };

QString ConsumeHost(FuzzedDataProvider& data)
{
    if (data.ConsumeBool())
        return QString::fromLatin1(data.PickValueInArray(KnownHosts));
    return ConsumeText(data, 40);
}

void CheckFormatsList(const QString& formatsList)
{
    if (formatsList.isEmpty())
        return;
    const QLatin1String lineEnd("\r\n");
    FUZZ_CHECK(formatsList.endsWith(lineEnd));
    const QStringList lines = formatsList.chopped(lineEnd.size()).split(lineEnd);
    QStringList seen;
    qint64 previousKey = std::numeric_limits<qint64>::max();
    for (const QString& line : lines) {
        FUZZ_CHECK(line.count(QLatin1Char('|')) == 1);
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        FUZZ_CHECK(!line.startsWith(QLatin1Char('|')));
        FUZZ_CHECK(!seen.contains(line));
        seen.append(line);
        // best first
        const qint64 key = FormatLineSortKey(line);
        FUZZ_CHECK(key <= previousKey);
        previousKey = key;
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const QString host = ConsumeHost(data);
    // The answer is read from its file as UTF-8.
    const std::string answer = data.ConsumeRemainingBytesAsString();
    const QString json = QString::fromUtf8(answer.data(), qsizetype(answer.size()));

    const QString untouched = QStringLiteral("untouched");
    QString subtitles = untouched;
    QString title = untouched;
    QString thumbnail = untouched;
    QString formats = QStringLiteral("old|list\r\n");
    GetFormatsFromJSON(host, json, subtitles, title, thumbnail, formats);

    CheckFormatsList(formats);
    // languages the subtitle box can offer, one a line
    if (subtitles != untouched && !subtitles.isEmpty()) {
        for (const QString& name : subtitles.split(QLatin1String("\r\n")))
            FUZZ_CHECK(!name.trimmed().isEmpty() && !GetSubtitleLangCode(name).isEmpty());
    }
    return 0;
}
