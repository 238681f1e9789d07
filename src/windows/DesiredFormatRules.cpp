/*
 * Holds the fixed item lists of the desired-format combo boxes and the rules that keep codec,
 * container and frame rate consistent. The selection functions take the whole selection and return
 * an adjusted copy. A codec change may switch the container and frame rate, and a container change
 * may clear a codec that the container cannot hold. The remaining helpers map combo texts to item
 * indexes and numbers.
 */
#include "windows/DesiredFormatRules.h"

namespace {

// With fewer items than this, an unmatched value shows the first item instead of the third.
constexpr int FallbackItem = 2;
constexpr quint32 DefaultFps = 25;
constexpr int LowestHdrFps = 50;
constexpr int HighestMuxedH264Fps = 30;

const QString Webm = QStringLiteral("webm");
const QString Mp4 = QStringLiteral("mp4");

bool IsVp9(const QString& codec) { return codec == QLatin1String("vp9") || codec == QLatin1String("vp9.2"); }

bool NeedsMp4(const QString& codec)
{
    // Both h264 entries and both av1 entries require mp4, while vp9 and vp9.2 require webm through
    // IsVp9.
    return codec == QLatin1String("h264") || codec == QLatin1String("h264 v&&a") || codec == QLatin1String("av1 hbr")
        || codec == QLatin1String("av1");
}

QString NumberBefore(const QString& item, const QString& marker)
{
    const qsizetype at = item.indexOf(marker);
    // Without the marker the whole trimmed item is parsed, so "50" reads as 50 just like "50Hz".
    return (at < 0 ? item : item.left(at)).trimmed();
}

}

QStringList DesiredResolutionItems()
{
    return { QStringLiteral("4320p (8K)"), QStringLiteral("2160p (4K)"), QStringLiteral("1080p (full HD)"),
        QStringLiteral("720p (HD)"), QStringLiteral("480p"), QStringLiteral("360p"), QStringLiteral("240p"),
        QStringLiteral("144p"), QStringLiteral("256k (audio)"), QStringLiteral("160k (audio)"),
        QStringLiteral("128k (audio)"), QStringLiteral("70k (audio)"), QStringLiteral("50k (audio)") };
}

QStringList DesiredFpsItems()
{
    return { QStringLiteral("25Hz"), QStringLiteral("30Hz"), QStringLiteral("50Hz"), QStringLiteral("60Hz") };
}

QStringList DesiredExtItems() { return { Mp4, Webm }; }

QStringList DesiredCodecItems()
{
    return { QString(), QStringLiteral("h264"), QStringLiteral("h264 v&&a"), QStringLiteral("av1"),
        QStringLiteral("av1 hbr"), QStringLiteral("vp9"), QStringLiteral("vp9.2") };
}

QStringList DesiredHDRItems() { return { QString(), QStringLiteral("hdr") }; }

int FindComboItemByPrefix(const QStringList& items, const QString& text)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // startsWith with an empty prefix would match every item, so an empty text matches only an
        // empty item, such as the first codec entry.
        const bool found = text.isEmpty() ? items[i].isEmpty() : items[i].startsWith(text, Qt::CaseInsensitive);
        if (found)
            return int(i);
    }
    if (items.isEmpty())
        return -1;
    // Unmatched text selects "1080p (full HD)" in the 13-item resolution list and "mp4" in the
    // two-item container list.
    return items.size() > FallbackItem ? FallbackItem : 0;
}

TDesiredFormatSelection SelectionAfterCodecChange(const TDesiredFormatSelection& selection)
{
    TDesiredFormatSelection result = selection;
    const QString codec = selection.Codec.trimmed();
    // No codec means no constraint, so the container and rate stay as chosen.
    if (codec.isEmpty())
        return result;
    if (IsVp9(codec))
        result.Ext = Webm;
    else if (NeedsMp4(codec))
        result.Ext = Mp4;

    const int fps = FpsOfItem(selection.Fps);
    // The rules use the original rate. vp9.2 below 50 becomes 60Hz, and "h264 v&&a" above 30
    // becomes 30Hz, so 60Hz drops to 30Hz. An unreadable rate counts as 0 and is raised for vp9.2.
    if (codec == QLatin1String("vp9.2") && fps < LowestHdrFps)
        result.Fps = QStringLiteral("60Hz");
    else if (codec == QLatin1String("h264 v&&a") && fps > HighestMuxedH264Fps)
        result.Fps = QStringLiteral("30Hz");
    return result;
}

TDesiredFormatSelection SelectionAfterExtChange(const TDesiredFormatSelection& selection)
{
    TDesiredFormatSelection result = selection;
    const QString codec = selection.Codec.trimmed();
    const QString ext = selection.Ext.trimmed();
    if ((ext == Mp4 && IsVp9(codec)) || (ext == Webm && NeedsMp4(codec)))
        result.Codec.clear();
    return result;
}

int FpsOfItem(const QString& item)
{
    bool ok = false;
    // The number is read up to "H", so "60Hz" gives 60. Unreadable text gives 0 here, whereas
    // DesiredFpsOfItem gives 25.
    const int fps = NumberBefore(item, QStringLiteral("H")).toInt(&ok);
    return ok ? fps : 0;
}

QString DesiredResolutionOfItem(const QString& item)
{
    const qsizetype blank = item.indexOf(u' ');
    // A blank at position 0 is not used as the cut, so " 720p" comes back whole rather than empty.
    return blank >= 1 ? item.left(blank) : item;
}

quint32 DesiredFpsOfItem(const QString& item)
{
    bool ok = false;
    const uint fps = NumberBefore(item, QStringLiteral("Hz")).toUInt(&ok);
    // Unreadable text falls back to 25; otherwise "30Hz" gives 30.
    return ok ? fps : DefaultFps;
}
