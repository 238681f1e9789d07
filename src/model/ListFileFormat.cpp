/*
 * Converts the download list to its file text and back by plain string scanning, without an XML
 * parser. Saving builds one QString from a header, one element per item from AppendListFileItem
 * and a footer, and EncodeListFileText turns it into bytes. Loading runs DecodeListFileBytes and
 * then ReadListFileText, which hands each item body to a callback, such as one that calls
 * ReadListFileItem. TListFileItemTags indexes an item's child tags once, so each field read is a
 * slice of the body. Dates are day counts from DayZero and are written as month/day/year.
 */
#include "model/ListFileFormat.h"

#include "util/TextFormat.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringConverter>
#include <QSysInfo>

#include <cmath>
#include <cstring>

namespace {

const QDate DayZero(1899, 12, 30);
constexpr qint64 MsecsPerDay = 86400000;
// 31 December 9999, the last day the four-digit year can hold.
constexpr double LastWritableDay = 2958466.0;

const QLatin1String ItemIndent("         ");

// In the order of TListFileTag, which is the order they are written in.
const QLatin1String TagNames[ltTagCount] = {
    QLatin1String("ID"),
    QLatin1String("URL"),
    QLatin1String("FileName"),
    QLatin1String("Title"),
    QLatin1String("State"),
    QLatin1String("Size"),
    QLatin1String("DownloadedSize"),
    QLatin1String("Date"),
    QLatin1String("DownloadTime"),
    QLatin1String("plcnt"),
    QLatin1String("SubtitleFN"),
    QLatin1String("videotids"),
    QLatin1String("storedofgf"),
    QLatin1String("videoid"),
    QLatin1String("imgvideoid"),
    QLatin1String("imgvideourl"),
    QLatin1String("subtitle"),
};

// Writes one child line: indent, start tag, value, end tag and CR LF. Without escape the value
// goes in verbatim, so use it only for numbers and for fields the reader takes back as raw text; a
// field written escaped must be read through XMLUnescape or its entities stay in the value.
void AppendElement(QString& text, TListFileTag tag, const QString& value, bool escape = false)
{
    const QLatin1String name = TagNames[tag];
    text += ItemIndent;
    text += QLatin1Char('<');
    text += name;
    text += QLatin1Char('>');
    if (escape)
        AppendXMLEscaped(text, value);
    else
        text += value;
    text += QLatin1String("</");
    text += name;
    text += QLatin1String(">\r\n");
}

void AppendEscapedElement(QString& text, TListFileTag tag, const QString& value)
{
    AppendElement(text, tag, value, true);
}

// On failure value is left untouched, so the caller keeps what it held; blanks around the number
// are allowed, e.g. " 42 " reads as 42.
bool ReadInt64(QStringView text, std::int64_t& value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        value = v;
    return ok;
}

// Returns fallback for empty text, non-digits or a number outside int range.
int ReadInt(QStringView text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// One to maxDigits decimal digits.
bool ReadField(QStringView text, int maxDigits, int& value)
{
    // The length test comes first, so an empty field or one that is too long (e.g. "123" for a
    // two-digit month) fails before any digit is read; with at most four digits the value cannot
    // overflow.
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts, which sit above '9'; the bound keeps only
        // ASCII digits, so subtracting '0' gives 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

// "7:05" gives 7*3600 + 5*60 = 25500 and "07.05.09" gives 25509, while "7:05.09" fails because its
// second separator differs from the first.
bool ParseTime(QStringView text, int& seconds)
{
    // hours, minutes and optionally seconds joined by one separator that is not a digit
    int h = 0, m = 0, s = 0;
    qsizetype i = 0;
    auto field = [&](int& value) {
        const qsizetype start = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        return ReadField(text.mid(start, i - start), 2, value);
    };
    // A bare "12" has no character after the hours to serve as separator and is rejected.
    if (!field(h) || i >= text.size())
        return false;
    const QChar separator = text[i++];
    if (!field(m))
        return false;
    // Seconds are optional, but once a second separator appears the seconds must run to the end,
    // so trailing characters fail.
    if (i < text.size()) {
        if (text[i++] != separator || !field(s) || i != text.size())
            return false;
    }
    if (h > 23 || m > 59 || s > 59)
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

}

// "/data/list.xml" becomes "/data/list.~ml"; a name with no suffix, such as "/data/list", just
// gains ".~ml".
QString ReserveFileNameFor(const QString& listFileName)
{
    // Only the name's own extension goes; a folder named like "x.xml" keeps its name.
    const QString suffix = QFileInfo(listFileName).suffix();
    QString name = listFileName;
    if (!suffix.isEmpty())
        name.chop(suffix.size() + 1);
    return name + QStringLiteral(".~ml");
}

// Whole days from DayZero plus the time of day as a fraction, so noon on 31 December 1899 gives
// 1.5; date and time are used as they read, with no time-zone conversion.
double DateTimeToDays(const QDateTime& dateTime)
{
    const QTime time = dateTime.time();
    return double(DayZero.daysTo(dateTime.date())) + double(time.msecsSinceStartOfDay()) / double(MsecsPerDay);
}

QString FormatListFileDate(double days, QChar timeSeparator)
{
    // Written negated so NaN fails too; zero or a negative value means no date.
    if (!(days > 0 && days < LastWritableDay))
        return QString();
    // Rounding to whole milliseconds lets date and time come from one integer: 1.5 gives 129600000
    // ms, so day 1 plus 43200000 ms, written "12/31/1899 12:00:00".
    const qint64 totalMs = std::llround(days * double(MsecsPerDay));
    const QDate date = DayZero.addDays(totalMs / MsecsPerDay);
    const qint64 msOfDay = totalMs % MsecsPerDay;
    const int secondOfDay = int(msOfDay / 1000);
    if (!date.isValid())
        return QString();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text = two(date.month()) + QLatin1Char('/') + two(date.day()) + QLatin1Char('/')
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    if (msOfDay != 0)
        text += QLatin1Char(' ') + two(secondOfDay / 3600) + timeSeparator + two(secondOfDay / 60 % 60) + timeSeparator
            + two(secondOfDay % 60);
    return text;
}

// Splits at the first blank into a date and an optional time. A time that does not parse makes the
// whole result 0 rather than dropping just the time. "12/31/1899 12:00:00" gives 1 + 43200/86400 =
// 1.5.
double ParseListFileDate(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QStringView datePart = blank < 0 ? trimmed : trimmed.left(blank);
    int seconds = 0;
    if (blank >= 0 && !ParseTime(trimmed.mid(blank + 1).trimmed(), seconds))
        return 0;
    const qsizetype slash1 = datePart.indexOf(QLatin1Char('/'));
    // Both slashes are required. Month and day take one or two digits and the year up to four, so
    // "1/2/2020" also reads, month first as FormatListFileDate writes it.
    const qsizetype slash2 = slash1 < 0 ? -1 : datePart.indexOf(QLatin1Char('/'), slash1 + 1);
    int month = 0, day = 0, year = 0;
    if (slash2 < 0 || !ReadField(datePart.left(slash1), 2, month)
        || !ReadField(datePart.mid(slash1 + 1, slash2 - slash1 - 1), 2, day)
        || !ReadField(datePart.mid(slash2 + 1), 4, year))
        return 0;
    const QDate date(year, month, day);
    // QDate rejects impossible days such as 02/30, which return 0 like any other unreadable text.
    if (!date.isValid())
        return 0;
    return double(DayZero.daysTo(date)) + double(seconds) / 86400.0;
}

// Takes the character right after the first run of hour letters in the system's long time format,
// e.g. ':' for "HH:mm:ss". A letter, digit, blank or quote there, or no hour letter at all, falls
// back to ':'. Files written under different locales can therefore differ, which ParseTime
// tolerates.
QChar LocaleTimeSeparator()
{
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    auto isHour = [](QChar c) { return c == QLatin1Char('h') || c == QLatin1Char('H'); };
    qsizetype i = 0;
    while (i < format.size() && !isHour(format[i]))
        ++i;
    while (i < format.size() && isHour(format[i]))
        ++i;
    if (i < format.size() && !format[i].isLetterOrNumber() && !format[i].isSpace() && format[i] != QLatin1Char('\''))
        return format[i];
    return QLatin1Char(':');
}

// NextID is stored so that IDs keep rising across saves; the declared UTF-16 must match what
// EncodeListFileText produces.
void AppendListFileHeader(QString& text, int nextID)
{
    text += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                          "<DownloadList  Version=\"1\"\r\n"
                          "   NextID=\"");
    text += QString::number(nextID);
    text += QLatin1String("\">\r\n");
}

bool AppendListFileItem(QString& text, const TDownloadFileData& item, QChar timeSeparator)
{
    if (item.ID < 0 || item.URL.isEmpty() || item.State > 10)
        return false;
    text += QLatin1String(" <DownloadFile>\r\n");
    AppendElement(text, ltID, QString::number(item.ID));
    AppendEscapedElement(text, ltURL, item.URL);
    AppendEscapedElement(text, ltFileName, item.FileName());
    AppendEscapedElement(text, ltTitle, item.Title);
    AppendElement(text, ltState, QString::number(int(item.State)));
    AppendElement(text, ltSize, QString::number(item.Size));
    // Zero or negative optional values are left out entirely, and the reader's own defaults stand
    // in for the missing elements.
    if (item.DownloadedSize > 0)
        AppendElement(text, ltDownloadedSize, QString::number(item.DownloadedSize));
    if (item.DateAdded > 0) {
        const QString date = FormatListFileDate(item.DateAdded, timeSeparator);
        if (!date.isEmpty())
            AppendElement(text, ltDate, date);
    }
    if (item.DownloadTime > 0)
        AppendElement(text, ltDownloadTime, QString::number(item.DownloadTime));
    if (item.PlayedCnt > 0)
        AppendElement(text, ltPlayedCnt, QString::number(item.PlayedCnt));
    if (!item.SubtitleFileName.isEmpty())
        AppendEscapedElement(text, ltSubtitleFileName, item.SubtitleFileName);
    // These six are written unescaped, matching the reader, which takes them back as raw text;
    // empty ones are left out.
    const std::pair<TListFileTag, const QString*> asHeld[] = {
        { ltVideoTagIDs, &item.VideoTagIDs },
        { ltStoredOptions, &item.StoredOptionsForGetFormat },
        { ltVideoID, &item.VideoID },
        { ltImgVideoID, &item.ImgVideoID },
        { ltThumbnailURL, &item.ThumbnailURL },
        { ltSelectedSubTitle, &item.SelectedSubTitle },
    };
    for (const auto& [tag, value] : asHeld) {
        if (!value->isEmpty())
            AppendElement(text, tag, *value);
    }
    text += QLatin1String(" </DownloadFile>\r\n");
    return true;
}

void AppendListFileFooter(QString& text) { text += QLatin1String("</DownloadList>\r\n"); }

// On little-endian hosts the QString's UTF-16 code units are copied straight after the
// little-endian byte-order mark. Other hosts go through QStringEncoder, which writes the mark and
// swaps the bytes, so both paths give the same file.
QByteArray EncodeListFileText(const QString& text)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // the text already sits in memory as UTF-16 LE: a list of thousands is one copy away
        QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
        bytes[0] = '\xFF';
        bytes[1] = '\xFE';
        // size() counts UTF-16 code units of two bytes each, so a three-unit text fills bytes 2 to
        // 7.
        std::memcpy(bytes.data() + 2, text.utf16(), size_t(text.size()) * 2);
        return bytes;
    }
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The mark is cut off before decoding so no U+FEFF reaches the text; bytes with no mark are
// decoded as UTF-8 from the first byte.
QString DecodeListFileBytes(const QByteArray& bytes)
{
    auto decode = [&](QStringConverter::Encoding encoding, qsizetype bomSize) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(bomSize)));
    };
    if (bytes.startsWith("\xFF\xFE"))
        return decode(QStringConverter::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return decode(QStringConverter::Utf16BE, 2);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decode(QStringConverter::Utf8, 3);
    return decode(QStringConverter::Utf8, 0);
}

// Looks only between the first "<DownloadList" and the next "</DownloadList>". A missing start
// means the whole text is used, and a missing end runs to the text's end, so a file cut off
// mid-write still yields its complete items.
int ReadListFileText(const QString& text, const std::function<void(QStringView body)>& readItem)
{
    const QLatin1String listStart("<DownloadList");
    qsizetype from = text.indexOf(listStart);
    from = from < 0 ? 0 : from + listStart.size();
    qsizetype to = text.indexOf(QLatin1String("</DownloadList>"), from);
    if (to < 0)
        to = text.size();
    const QStringView body = QStringView(text).mid(from, to - from).trimmed();

    int nextID = 11;
    // A plain search: the first "NextID", then '=', a quote and the first "\">" after it. For
    // NextID="42"> the 42 between them is read; a gap anywhere in that chain keeps 11.
    const qsizetype name = body.indexOf(QLatin1String("NextID"));
    const qsizetype equals = name < 0 ? -1 : body.indexOf(QLatin1Char('='), name + 6);
    const qsizetype quote = equals < 0 ? -1 : body.indexOf(QLatin1Char('"'), equals + 1);
    const qsizetype close = quote < 0 ? -1 : body.indexOf(QLatin1String("\">"), quote + 1);
    if (close >= 0)
        nextID = ReadInt(body.mid(quote + 1, close - quote - 1), nextID);

    const QLatin1String itemStart("<DownloadFile>");
    const QLatin1String itemEnd("</DownloadFile>");
    qsizetype pos = 0;
    for (;;) {
        // Each search starts past the previous end tag, so items arrive in file order and text
        // between items is ignored.
        const qsizetype start = body.indexOf(itemStart, pos);
        if (start < 0)
            break;
        const qsizetype end = body.indexOf(itemEnd, start + itemStart.size());
        if (end < 0)
            break; // a cut-off last item is dropped
        readItem(body.mid(start + itemStart.size(), end - start - itemStart.size()));
        pos = end + itemEnd.size();
    }
    return nextID;
}

QLatin1String ListFileTagName(TListFileTag tag) { return TagNames[tag]; }

// Visits each '<' once and tries the name after it against every tag name. A name counts only when
// '>' follows it directly, so spaces or attributes inside a tag make it unseen. Only the first
// start and first end of each tag are kept.
TListFileItemTags::TListFileItemTags(QStringView body)
    : FBody(body)
{
    FStart.fill(-1);
    FEnd.fill(-1);
    for (qsizetype at = body.indexOf(QLatin1Char('<')); at >= 0; at = body.indexOf(QLatin1Char('<'), at + 1)) {
        const bool isEnd = at + 1 < body.size() && body[at + 1] == QLatin1Char('/');
        const QStringView rest = body.mid(at + (isEnd ? 2 : 1));
        for (int tag = 0; tag < ltTagCount; ++tag) {
            const QLatin1String name = TagNames[tag];
            if (rest.size() <= name.size() || rest[name.size()] != QLatin1Char('>') || !rest.startsWith(name))
                continue;
            qsizetype& found = isEnd ? FEnd[tag] : FStart[tag];
            if (found < 0)
                found = isEnd ? at : at + name.size() + 2;
            break;
        }
    }
}

QStringView TListFileItemTags::Value(TListFileTag tag) const
{
    const qsizetype start = FStart[tag];
    const qsizetype end = FEnd[tag];
    // A missing tag holds -1 in either slot and fails one of the two tests; end < start also
    // catches an end tag placed before its start.
    if (start < 0 || end < start)
        return QStringView();
    return FBody.mid(start, end - start);
}

TDownloadStates ListFileState(int number)
{
    // The int is first cut to one byte, so an out-of-range number such as 256 lands on the same
    // byte as 0.
    switch (std::uint8_t(number)) {
    case dsDownloaded:
        return dsDownloaded;
    case dsDownloading:
        return dsDownloading;
    case dsError:
    case dsErroring:
        return dsError;
    case dsQueue:
        return dsQueue;
    default:
        // pausing and converting end in a pause; numbers no state has are read the same way, since
        // they would index past every table of state texts
        return dsPause;
    }
}

// ID, address and the two format fields are read first, so an item that is to be dropped costs no
// further parsing.
bool ReadListFileItem(QStringView body, TDownloadFileData& item)
{
    const TListFileItemTags tags(body);
    auto text = [&](TListFileTag tag) { return tags.Value(tag).toString(); };
    auto unescaped = [&](TListFileTag tag) { return XMLUnescape(tags.Value(tag)); };

    item.ID = ReadInt(tags.Value(ltID), 0);
    const QString url = unescaped(ltURL);
    item.VideoTagIDs = text(ltVideoTagIDs);
    item.StoredOptionsForGetFormat = text(ltStoredOptions);
    if (item.ID <= 0 || url.isEmpty() || (item.VideoTagIDs.isEmpty() && item.StoredOptionsForGetFormat.isEmpty()))
        return false;

    const QString fileName = unescaped(ltFileName);
    item.SetFileName(fileName);
    item.Title = unescaped(ltTitle);
    item.SubtitleFileName = unescaped(ltSubtitleFileName);
    // The short name is the last path part, e.g. "/v/a.mp4" gives "a.mp4"; this is skipped for an
    // empty name.
    if (!fileName.isEmpty())
        item.SetShortFileName(QFileInfo(fileName).fileName());

    // A missing or non-numeric state reads as 0 before mapping.
    item.State = ListFileState(ReadInt(tags.Value(ltState), 0));

    const QStringView size = tags.Value(ltSize);
    // An absent size keeps the item's own value, but a present one that is not a number drops the
    // whole item.
    if (!size.isEmpty() && !ReadInt64(size, item.Size))
        return false;
    const QStringView downloadedSize = tags.Value(ltDownloadedSize);
    if (!downloadedSize.isEmpty() && !ReadInt64(downloadedSize, item.DownloadedSize))
        return false;
    // A finished item whose downloaded size was zero, and so was left out when written, gets its
    // full size back.
    if (item.State == dsDownloaded && item.DownloadedSize == 0)
        item.DownloadedSize = item.Size;

    const std::pair<TListFileTag, QString*> whenGiven[] = {
        { ltVideoID, &item.VideoID },
        { ltImgVideoID, &item.ImgVideoID },
        { ltThumbnailURL, &item.ThumbnailURL },
        { ltSelectedSubTitle, &item.SelectedSubTitle },
    };
    // Only non-empty values overwrite, so otherwise these fields keep what the fresh item already
    // held.
    for (const auto& [tag, field] : whenGiven) {
        if (!tags.Value(tag).isEmpty())
            *field = text(tag);
    }

    // The result tests the URL field as SetURL leaves it, not the parsed text, so the item is
    // dropped if that field ends up empty.
    item.SetURL(url);
    // An absent or unreadable date becomes 0, which the writer treats as no date.
    item.DateAdded = ParseListFileDate(text(ltDate));
    item.DownloadTime = ReadInt(tags.Value(ltDownloadTime), 0);
    // The play count falls back to the item's current value, not to 0.
    item.PlayedCnt = ReadInt(tags.Value(ltPlayedCnt), item.PlayedCnt);
    item.CanGetThumbnailImgAsync = true;
    return !item.URL.isEmpty();
}
