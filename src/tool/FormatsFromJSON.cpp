/*
 * Reads the tool's JSON answer for one video into its title, thumbnail address, subtitle language
 * names and a list of quality lines "display|id", best first. Each format element is read once
 * into TFormatFields. A positive numeric id on YouTube goes through the itag tables in
 * YouTubeITagLine; every other id goes through the site rules of SiteFormatLine. Lines that repeat
 * a display or would not split into exactly two parts are dropped, and the rest are ordered by
 * FormatLineSortKey, highest first. GetJSONFieldText turns any scalar into text for all readers,
 * and HoldsSeveralJSONDocuments tells an answer of several documents from one.
 */
#include "tool/MediaInfo.h"

#include "i18n/SubtitleLanguages.h"
#include "sites/FormatTables.h"
#include "sites/SiteRules.h"
#include "util/TextFormat.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Below 2^53 every whole double is an exact integer, so 30.0 reads "30". Larger whole values are
// written without an exponent, and fractions such as 29.97 keep 15 significant digits with the
// locale's separator.
QString NumberText(double value)
{
    // Whole numbers within the exact range of a double are written as plain digits.
    if (std::trunc(value) == value && std::fabs(value) < 9.007199254740992e15)
        return QString::number(qint64(value));
    if (std::trunc(value) == value)
        return QString::number(value, 'f', 0);
    // Only the separator is the locale's: its own digits or minus sign (Arabic, Persian, Swedish)
    // would leave the readers below no number.
    return QString::number(value, 'g', 15).replace(u'.', QLocale().decimalPoint());
}

// A fraction such as "29,97" or "129.5" is not a whole number and gives 0.
int IntOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// The tool's numbers may come with either decimal separator, or the locale's own (see GetJSONFieldText).
qint64 WholePart(const QString& text)
{
    // The earliest separator found ends the whole part: "1234,5" gives 1234, and text with no
    // leading digits gives 0.
    qsizetype cut = text.size();
    for (const QString& separator : { QStringLiteral("."), QStringLiteral(","), QLocale().decimalPoint() }) {
        const qsizetype at = text.indexOf(separator);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    bool ok = false;
    const qint64 value = text.left(cut).toLongLong(&ok);
    return ok ? value : 0;
}

// Treats "none" like an empty field.
bool IsCodecPresent(const QString& codec) { return !codec.isEmpty() && codec != QLatin1String("none"); }

// The fields of one format element that the builders read, taken once.
struct TFormatFields {
    explicit TFormatFields(const simdjson::dom::object& format)
        : id(GetJSONFieldText(format, "format_id"))
        , ext(GetJSONFieldText(format, "ext"))
        , height(GetJSONFieldText(format, "height"))
        , fps(GetJSONFieldText(format, "fps"))
        , vcodec(GetJSONFieldText(format, "vcodec"))
        , acodec(GetJSONFieldText(format, "acodec"))
        , abr(GetJSONFieldText(format, "abr"))
        , tbr(GetJSONFieldText(format, "tbr"))
        , asr(GetJSONFieldText(format, "asr"))
        , resolution(GetJSONFieldText(format, "resolution"))
        , filesize(GetJSONFieldText(format, "filesize"))
        , filesizeApprox(GetJSONFieldText(format, "filesize_approx"))
    {
    }

    QString SizeColumnText() const
    {
        // The exact size wins. The approximate one may be a fraction, so only its whole part is
        // taken. A blank keeps the column when neither size is above zero.
        bool ok = false;
        qint64 size = filesize.toLongLong(&ok);
        if (!ok || size <= 0)
            size = WholePart(filesizeApprox);
        if (size <= 0)
            return QStringLiteral(" ");
        return FormatFileSize(2, 1, size);
    }

    QString id, ext, height, fps, vcodec, acodec, abr, tbr, asr, resolution, filesize, filesizeApprox;
};

QString YouTubeITagLine(const TFormatFields& f, int itag)
{
    QString label;
    QString container;
    QString kind;
    // A known itag takes its label, container and kind from the tables. Otherwise the element's
    // own height or bitrate decides, e.g. height 720 with an audio codec gives "720p" and kind
    // "va".
    if (!GetITagLabel(itag).isEmpty()) {
        label = GetITagLabel(itag);
        container = GetITagContainer(itag);
        kind = GetITagKind(itag);
    } else {
        const int height = IntOrZero(f.height);
        if (height > 0) {
            label = QString::number(height) + u'p';
            kind = IsCodecPresent(f.acodec) ? QStringLiteral("va") : QStringLiteral("v");
        } else {
            // A fractional abr reads as 0 here, so the whole part of tbr is used instead.
            qint64 bitrate = IntOrZero(f.abr);
            if (bitrate == 0)
                bitrate = WholePart(f.tbr);
            label = QString::number(bitrate) + u'k';
            kind = QStringLiteral("a");
        }
        container = f.ext;
    }

    QString codecText;
    if (kind == QLatin1String("a")) {
        codecText = QStringLiteral("audio");
        // Only the part before the first dot is shown, e.g. "mp4a.40.2" gives "mp4a".
        const QString codec = f.acodec.section(u'.', 0, 0);
        if (IsCodecPresent(codec))
            codecText += QStringLiteral(" (") + codec + u')';
    } else {
        codecText = f.fps + QStringLiteral("fps");
        // Only these itag ranges get the hdr and 3d marks.
        if (itag >= 330 && itag <= 337)
            codecText += QStringLiteral(" hdr");
        if (itag >= 82 && itag <= 102)
            codecText += QStringLiteral(" 3d");
        const QString codec = NormalizeCodecName(f.vcodec, kind, itag);
        if (!codec.isEmpty())
            codecText += QStringLiteral(" (") + codec + u')';
    }
    // The column widths are 16, 10, 26 and 16.
    return PadFormatColumn(label, 16) + PadFormatColumn(container, 10) + PadFormatColumn(codecText, 26)
        + PadFormatColumn(f.SizeColumnText(), 16);
}

// Sites whose lists hold formats that cannot be downloaded on their own, or streams that
// duplicate the direct files.
bool DroppedBySiteRules(const QString& host, const QString& id)
{
    const QString s = id.toLower();
    if (host == QLatin1String("vimeo.com")) {
        if (s.startsWith(QLatin1String("hls")))
            return true;
        return !(id.contains(QLatin1String("http")) || s.contains(QLatin1String("original"))
            || s.contains(QLatin1String("quic_sep-audio")));
    }
    if (host == QLatin1String(DailymotionDomain))
        return !(id.contains(QLatin1String("http")) || s.contains(QLatin1String("original"))
            || s.contains(QLatin1String("audio")));
    if (host == QLatin1String("vk.com"))
        return s.startsWith(QLatin1String("cache")) || s.startsWith(QLatin1String("hls"));
    if (host == QLatin1String(PornhubDomain))
        return s.startsWith(QLatin1String("hls"));
    if (host == QLatin1String("facebook.com") || host == QLatin1String("www.facebook.com"))
        return s.startsWith(QLatin1String("dash_"));
    // Only non-numeric or non-positive YouTube ids reach here, and of those only ids holding
    // "html" are kept.
    if (IsYouTubeHost(host))
        return !s.contains(QLatin1String("html"));
    return false;
}

// The display columns of a format of any other site; empty when the element gives no line. Its id
// is no itag even when it is a number, so no itag rule (such as YouTube's "hbr") applies.
QString SiteFormatLine(const QString& host, const TFormatFields& f)
{
    if (DroppedBySiteRules(host, f.id))
        return QString();

    // A height gives "p", or "v&&a" when an audio codec or rate comes with it. Otherwise abr, then
    // the whole part of tbr, gives "k". Failing those, a resolution such as "720p" gives 720 as
    // "v&&a", while "1280x720" does not read as a number.
    enum { kindP, kindK, kindVA } kind = kindP;
    qint64 v = IntOrZero(f.height);
    if (v > 0) {
        if (IsCodecPresent(f.acodec) || IsCodecPresent(f.asr))
            kind = kindVA;
    } else {
        v = IntOrZero(f.abr);
        if (v >= 1) {
            kind = kindK;
        } else {
            // A negative rate or height is no number at all: it would give a line labelled "-64p".
            v = std::max<qint64>(0, WholePart(f.tbr));
            if (v > 0)
                kind = kindK;
        }
    }
    if (v == 0) {
        QString resolution = f.resolution;
        const qsizetype p = resolution.indexOf(u'p');
        if (p >= 0)
            resolution.remove(p, 1);
        v = std::max(0, IntOrZero(resolution));
        if (v > 0)
            kind = kindVA;
    }

    QString label;
    if (v != 0) {
        label = QString::number(v) + (kind == kindK ? u'k' : u'p');
    } else if (f.ext == QLatin1String("mp4") && !f.id.isEmpty()) {
        label = f.id;
        // An HLS audio rendition comes without height or bitrate; it must not pass for a video,
        // which would also leave the video lines nothing to pair with.
        if (f.vcodec == QLatin1String("none") || f.resolution == QLatin1String("audio only"))
            kind = kindK;
    } else {
        // Any other element without a number gives no line.
        return QString();
    }

    QString codecText;
    switch (kind) {
    case kindP: {
        codecText = f.fps.isEmpty() ? QStringLiteral("video") : f.fps + QStringLiteral("fps");
        const QString codec = NormalizeCodecName(f.vcodec, QStringLiteral("p"), 0);
        if (!codec.isEmpty())
            codecText += QStringLiteral(" (") + codec + u')';
        break;
    }
    case kindK: {
        codecText = QStringLiteral("audio");
        const QString codec = NormalizeCodecName(f.acodec, QStringLiteral("k"), 0);
        if (!codec.isEmpty())
            codecText += QStringLiteral(" (") + codec + u')';
        break;
    }
    case kindVA:
        // A combined stream shows no codec name.
        codecText = QStringLiteral("v&&a");
        break;
    }
    // The column widths here are 16, 10, 16 and 10.
    return PadFormatColumn(label, 16) + PadFormatColumn(f.ext, 10) + PadFormatColumn(codecText, 16)
        + PadFormatColumn(f.SizeColumnText(), 10);
}

QString LabelOfLine(const QString& line)
{
    // The label is the text before the first blank, that is, the padded first column.
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? line : line.left(blank);
}

} // namespace

// Missing keys, booleans, null, arrays and objects give empty text. Strings are decoded from
// UTF-8, integers are written plainly and doubles go through NumberText.
QString GetJSONFieldText(const simdjson::dom::object& object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS)
        return QString();
    switch (value.type()) {
    case simdjson::dom::element_type::STRING: {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return QString();
        return FromUtf8(text);
    }
    case simdjson::dom::element_type::INT64: {
        int64_t number = 0;
        return value.get_int64().get(number) == simdjson::SUCCESS ? QString::number(number) : QString();
    }
    case simdjson::dom::element_type::UINT64: {
        uint64_t number = 0;
        return value.get_uint64().get(number) == simdjson::SUCCESS ? QString::number(number) : QString();
    }
    case simdjson::dom::element_type::DOUBLE: {
        double number = 0;
        return value.get_double().get(number) == simdjson::SUCCESS ? NumberText(number) : QString();
    }
    default:
        return QString();
    }
}

QString GetJSONFieldText(const simdjson::dom::element& element, std::string_view key)
{
    // An element that is not an object gives empty text.
    simdjson::dom::object object;
    if (element.get_object().get(object) != simdjson::SUCCESS)
        return QString();
    return GetJSONFieldText(object, key);
}

void GetFormatsFromJSON(const QString& host, const QString& jsonText, QString& SubtitleList, QString& Title,
    QString& ThumbnailURL, QString& FormatsList)
{
    // Only FormatsList is cleared up front. When the answer does not parse or lacks "title" or
    // "formats", the other outputs keep their earlier values.
    FormatsList.clear();
    QString h = host;
    if (h.startsWith(QLatin1String("www.")))
        h.remove(0, 4);

    const QByteArray utf8 = jsonText.toUtf8();
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    if (parser.parse(utf8.constData(), size_t(utf8.size())).get_object().get(root) != simdjson::SUCCESS)
        return;
    simdjson::dom::element titleValue;
    simdjson::dom::element formats;
    if (root.at_key("title").get(titleValue) != simdjson::SUCCESS
        || root.at_key("formats").get(formats) != simdjson::SUCCESS)
        return;
    Title = GetJSONFieldText(root, "title").trimmed();

    QStringList lines;
    QSet<QString> displays;
    simdjson::dom::array formatArray;
    // A "formats" value that is not an array gives no lines, while the title and subtitles are
    // still read.
    if (formats.get_array().get(formatArray) == simdjson::SUCCESS) {
        const bool youTube = IsYouTubeHost(h);
        const QString documentThumbnail = GetJSONFieldText(root, "thumbnail");
        for (simdjson::dom::element element : formatArray) {
            simdjson::dom::object format;
            if (element.get_object().get(format) != simdjson::SUCCESS)
                continue;
            const TFormatFields fields(format);
            const int n = IntOrZero(fields.id);
            QString display;
            QString idText;
            // YouTube's numeric ids are itags and are written back as plain numbers, e.g. "022" as
            // "22".
            if (n > 0 && youTube) {
                display = YouTubeITagLine(fields, n);
                idText = QString::number(n);
            } else {
                // The thumbnail is set only when an element goes the site way, so a document of
                // itag formats alone leaves ThumbnailURL as it was.
                ThumbnailURL = documentThumbnail;
                display = SiteFormatLine(h, fields);
                idText = fields.id;
            }
            // Two formats that look the same in the quality box would be one choice to the user.
            if (display.isEmpty() || displays.contains(display))
                continue;
            // A line must stay one line with one separator, whatever the document holds.
            const QString line = display + u'|' + idText;
            // Example: an id "a|b" would give three parts, so that line is dropped.
            if (line.count(u'|') != 1 || line.contains(u'\r') || line.contains(u'\n'))
                continue;
            displays.insert(display);
            lines.append(line);
        }
    }

    QString subtitles;
    simdjson::dom::object subtitleObject;
    if (root.at_key("subtitles").get_object().get(subtitleObject) == simdjson::SUCCESS) {
        for (const simdjson::dom::key_value_pair field : subtitleObject) {
            // Codes without a language name are skipped. Names are joined with CRLF, and the last
            // one is trimmed off.
            const QString name = GetSubtitleLangName(FromUtf8(field.key));
            if (!name.isEmpty())
                subtitles += name + CRLF;
        }
    }
    SubtitleList = subtitles.trimmed();

    std::vector<std::pair<qint64, QString>> keyed;
    keyed.reserve(size_t(lines.size()));
    for (const QString& line : std::as_const(lines))
        keyed.emplace_back(FormatLineSortKey(line), line);
    // Sorts descending by key; the sort is stable, so equal keys keep document order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [key, line] : keyed)
        FormatsList += line + CRLF;
}

// Examples: "1080p60" gives 100000 + 1080 + 60 = 101140, "720p" gives 100720, "128k" gives 128 and
// an id label gives 0. The 100000 offset puts heights above bitrates lower than that.
qint64 FormatLineSortKey(const QString& line)
{
    const QString label = LabelOfLine(line);
    // Only a number before the "p" makes a resolution: a format id such as "aud-Spanish" that
    // labels a line would otherwise rank above every real video.
    const qsizetype p = label.indexOf(u'p');
    bool isHeight = false;
    const qint64 height = p >= 0 ? label.left(p).trimmed().toInt(&isHeight) : 0;
    if (isHeight)
        return 100000 + height + IntOrZero(label.mid(p + 1));
    const qsizetype k = label.indexOf(u'k');
    if (k >= 0)
        return IntOrZero(label.left(k).trimmed());
    return 0;
}

// Returns -1 when line1 ranks higher, 1 when lower and 0 on equal keys, so ordering by it puts the
// best first.
int CompareFormatLines(const QString& line1, const QString& line2)
{
    const qint64 key1 = FormatLineSortKey(line1);
    const qint64 key2 = FormatLineSortKey(line2);
    if (key1 == key2)
        return 0;
    return key1 > key2 ? -1 : 1;
}

bool HoldsSeveralJSONDocuments(const QByteArray& answer)
{
    simdjson::dom::parser parser;
    // padded_string copies the answer with the padding simdjson needs.
    const simdjson::padded_string padded(answer.constData(), size_t(answer.size()));
    simdjson::dom::document_stream documents;
    // one batch holds the whole answer: a video's document alone may pass the default batch size
    const size_t batchSize = std::max(size_t(answer.size()), size_t(simdjson::dom::DEFAULT_BATCH_SIZE));
    if (parser.parse_many(padded, batchSize).get(documents) != simdjson::SUCCESS)
        return false;
    // Returns true as soon as a second object document is read. A single document, or any document
    // that fails or is not an object before that point, gives false.
    int count = 0;
    for (auto document : documents) {
        simdjson::dom::element element;
        if (document.get(element) != simdjson::SUCCESS || !element.is_object())
            return false;
        if (++count > 1)
            return true;
    }
    return false;
}
