/*
 * Answers questions about YouTube formats by searching the ITagTable text. Each lookup finds
 * ",itag-" and takes a fixed count of the characters after it; the label function cuts these at
 * '=' and the container function reads the code after '+'. The other functions classify an itag by
 * number ranges, shorten codec names and pad the quality box's columns.
 */
#include "sites/FormatTables.h"

namespace {

// The table text right behind ",itag-", empty when the itag is not listed. The leading comma keeps
// "5-" from matching inside "35-".
QString EntryAfterITag(int itag, qsizetype length)
{
    const QString table = QLatin1String(ITagTable);
    const QString key = QLatin1Char(',') + QString::number(itag) + QLatin1Char('-');
    const qsizetype pos = table.indexOf(key);
    if (pos < 0)
        return QString();
    return table.mid(pos + key.size(), length);
}

QString BeforeFirst(const QString& s, QChar what)
{
    const qsizetype pos = s.indexOf(what);
    return pos < 0 ? s : s.left(pos);
}

} // namespace

QString GetITagLabel(int itag)
{
    if (itag <= 0)
        return QString();
    // Example: itag 22 takes "720p=1+0,34-360p=3+1", which is cut at '=' to "720p".
    return BeforeFirst(EntryAfterITag(itag, 20), QLatin1Char('='));
}

QString GetITagContainer(int itag)
{
    const QString entry = EntryAfterITag(itag, 30);
    const qsizetype plus = entry.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return QString();
    // a one-digit code is followed by the next entry's comma
    const QString codeText = BeforeFirst(entry.mid(plus + 1, 2), QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    const int code = codeText.toInt(&ok);
    // A code that does not parse becomes -100, which matches no case and gives an empty string.
    switch (ok ? code : -100) {
    case 0:
        return QStringLiteral("mp4");
    case 1:
        return QStringLiteral("flv");
    case 3:
        return QStringLiteral("3gp");
    case 5:
        return QStringLiteral("webm");
    case 6:
        return QStringLiteral("m4a");
    case -2:
        return QStringLiteral("hls");
    default:
        return QString();
    }
}

QString GetITagKind(int itag)
{
    // Decided by number alone, so an itag not in the table still gets a kind.
    if (itag <= 132 || itag == 151)
        return QStringLiteral("va");
    if ((itag >= 139 && itag <= 141) || (itag >= 249 && itag <= 251) || itag == 171)
        return QStringLiteral("a");
    return QStringLiteral("v");
}

QString NormalizeCodecName(const QString& codec, const QString& kind, int itag)
{
    if (codec.isEmpty() || codec == QLatin1String("none"))
        return QString();

    QString name = codec;
    // Profile and level details are dropped, except where the dot is part of the name itself.
    if (name.contains(QLatin1Char('.')) && !name.contains(QLatin1String("h.264"))
        && !name.contains(QLatin1String("H.264")) && !name.contains(QLatin1String("vp9.2"))
        && !name.contains(QLatin1String("vp09.2")))
        name = BeforeFirst(name, QLatin1Char('.'));

    if (name == QLatin1String("avc1"))
        name = QStringLiteral("h264");
    else if (name == QLatin1String("av01"))
        name = QStringLiteral("av1");
    else if (name == QLatin1String("vp09"))
        name = QStringLiteral("vp9");
    else if (name == QLatin1String("vp09.2"))
        name = QStringLiteral("vp9.2");

    // Example: "avc1.4d401f" with kind "va" becomes "avc1", then "h264", then "h264 v&&a".
    name.truncate(10);
    // "&&" shows as one "&" in a menu or combo box
    if (kind == QLatin1String("va"))
        name += QLatin1String(" v&&a");
    if (itag > 600)
        name += QLatin1String(" hbr");
    return name;
}

QString PadFormatColumn(const QString& text, int width)
{
    const qsizetype length = text.size();
    qsizetype extra = 0;
    // Example: width 10 and "vp9" give extra 2 since 7 > 5, so 13 characters come back; the 44
    // blanks cap the result at the text's length plus 44.
    if (text == QLatin1String("mp4") || text == QLatin1String("3gpp"))
        extra = 3;
    else if (width - length > width / 2)
        extra = width - length - width / 2;
    const qsizetype count = width + 1 + extra;
    if (count <= 0)
        return QString();
    return (text + QString(44, QLatin1Char(' '))).left(count);
}
