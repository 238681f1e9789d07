/*
 * Turns numbers into the short texts the lists show, and handles the small amount of XML the
 * program reads and writes. FormatFileSize picks the unit from the byte count. FormatDuration
 * reads a day count either as a clock time or as a running total of hours. GetXMLTagValue finds
 * one tag's text by plain string search. XMLEscape builds on AppendXMLEscaped, and XMLUnescape
 * reverses the same five entities in one pass.
 */
#include "util/TextFormat.h"

#include <utility>

#include <QLocale>

#include <algorithm>
#include <cmath>

QString FormatFileSize(int mbDecimals, int kbDecimals, qint64 bytes, const QString& unchanged)
{
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = KiB * 1024;
    constexpr qint64 GiB = MiB * 1024;

    double value;
    int decimals;
    const char* unit;
    bool decimalsValid;
    // Both tests are strict. So 1048576 bytes takes the KB branch and gives "1024.0 KB" with
    // kbDecimals 1, while 1048577 bytes gives "1.0 MB" with mbDecimals 1.
    if (bytes > MiB) {
        const bool inGiB = bytes > GiB;
        value = double(bytes) / double(inGiB ? GiB : MiB);
        decimals = mbDecimals;
        unit = inGiB ? " GB" : " MB";
        decimalsValid = decimals >= 1 && decimals <= 3;
    } else {
        value = double(bytes) / double(KiB);
        decimals = kbDecimals;
        unit = " KB";
        decimalsValid = decimals >= 0 && decimals <= 3;
    }
    // A decimals value out of range is not clamped; the whole formatting is skipped.
    if (!decimalsValid)
        return unchanged;

    // QLocale::toString would add group separators ("1,024.0"), so only the decimal point is localised.
    QString text = QString::number(value, 'f', decimals);
    const QString decimalPoint = QLocale().decimalPoint();
    // Only the "." written by QString::number is replaced, so 1.5 becomes "1,5" in a locale with a
    // comma decimal point; no group separator ever appears.
    if (decimalPoint != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text + QLatin1String(unit);
}

QString FormatDuration(double days)
{
    if (!std::isfinite(days))
        return QStringLiteral("00:00:00");

    qint64 hours, minutes, seconds;
    // Below one day the whole part is dropped and the absolute fraction is used. So -0.25 gives
    // 21600000 ms and "06:00:00", and 0.5 gives "12:00:00".
    if (days < 1) {
        // time of day of the fraction, as a clock shows it
        const double fraction = std::fabs(days - std::trunc(days));
        const qint64 ms = qint64(std::llround(fraction * 86400000.0));
        hours = ms / 3600000;
        minutes = ms / 60000 % 60;
        seconds = ms / 1000 % 60;
    } else {
        // far beyond any real duration; keeps the conversion to an integer defined
        constexpr double maxDays = 1e12;
        // The divisor is one second expressed in days (1/86400). So 1.5 days gives 129600 seconds,
        // split into 36 hours, 0 minutes and 0 seconds.
        const qint64 total = qint64(std::llround(std::min(days, maxDays) / 1.15740740740741e-5));
        hours = total / 3600;
        minutes = total % 3600 / 60;
        seconds = total % 60;
    }
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString GetXMLTagValue(const QString& text, const QString& tagName)
{
    // Both searches start at the beginning of the text. A "</tag>" that comes before "<tag>", or a
    // missing one (-1), leaves close below start and gives an empty result.
    const qsizetype open = text.indexOf(QLatin1Char('<') + tagName + QLatin1Char('>'));
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(QLatin1String("</") + tagName + QLatin1Char('>'));
    // start is the first character after "<", the name and ">". For "<a>x</a>", open is 0, start
    // is 3 and close is 4, giving "x".
    const qsizetype start = open + tagName.size() + 2;
    if (close < start)
        return QString();
    return text.mid(start, close - start);
}

QString XMLEscape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    AppendXMLEscaped(result, text);
    return result;
}

void AppendXMLEscaped(QString& out, QStringView text)
{
    // One pass is the same as replacing "&" first and then the other four: no entity written
    // here is looked at again.
    qsizetype plainStart = 0;
    // plainStart marks the first character not yet copied. Each run of ordinary characters is
    // appended in one piece when a special character or the end is reached.
    for (qsizetype at = 0; at < text.size(); ++at) {
        QLatin1String entity;
        switch (text[at].unicode()) {
        case '&':
            entity = QLatin1String("&amp;");
            break;
        case '"':
            entity = QLatin1String("&quot;");
            break;
        case '<':
            entity = QLatin1String("&lt;");
            break;
        case '>':
            entity = QLatin1String("&gt;");
            break;
        case '\'':
            entity = QLatin1String("&apos;");
            break;
        default:
            // Ordinary characters are not copied here; they stay in the pending plain run.
            continue;
        }
        out += text.mid(plainStart, at - plainStart);
        out += entity;
        plainStart = at + 1;
    }
    out += text.mid(plainStart);
}

QString XMLUnescape(QStringView text)
{
    // One pass, entities in any letter case. It equals replacing "&quot;", "&lt;", "&gt;" and
    // "&apos;" and then "&amp;" in turn: what a replacement writes is never read again, so
    // "&amp;lt;" gives "&lt;".
    static const std::pair<QLatin1String, QChar> entities[] = {
        { QLatin1String("&quot;"), QLatin1Char('"') },
        { QLatin1String("&lt;"), QLatin1Char('<') },
        { QLatin1String("&gt;"), QLatin1Char('>') },
        { QLatin1String("&apos;"), QLatin1Char('\'') },
        { QLatin1String("&amp;"), QLatin1Char('&') },
    };
    QString result;
    result.reserve(text.size());
    qsizetype plainStart = 0;
    // After a "&" that starts no entity, the search resumes one character later. After a match it
    // resumes right after the entity, so no produced character is scanned again.
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0; at = text.indexOf(QLatin1Char('&'), at)) {
        const QStringView rest = text.mid(at);
        qsizetype length = 0;
        // Every entity differs from the others within its first three characters, so at most one
        // can match at a given position and the table order does not change the result.
        for (const auto& [entity, character] : entities) {
            if (rest.startsWith(entity, Qt::CaseInsensitive)) {
                result += text.mid(plainStart, at - plainStart);
                result += character;
                length = entity.size();
                break;
            }
        }
        // An unknown sequence such as "&nbsp;" is left as it is; its "&" stays part of the next
        // plain run.
        if (length == 0) {
            ++at;
            continue;
        }
        at += length;
        plainStart = at;
    }
    result += text.mid(plainStart);
    return result;
}
