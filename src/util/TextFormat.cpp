#include "util/TextFormat.h"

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
    if (!decimalsValid)
        return unchanged;

    // QLocale::toString would add group separators ("1,024.0"), so only the decimal point is localised.
    QString text = QString::number(value, 'f', decimals);
    const QString decimalPoint = QLocale().decimalPoint();
    if (decimalPoint != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text + QLatin1String(unit);
}

QString FormatDuration(double days)
{
    if (!std::isfinite(days))
        return QStringLiteral("00:00:00");

    qint64 hours, minutes, seconds;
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
    const qsizetype open = text.indexOf(QLatin1Char('<') + tagName + QLatin1Char('>'));
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(QLatin1String("</") + tagName + QLatin1Char('>'));
    const qsizetype start = open + tagName.size() + 2;
    if (close < start)
        return QString();
    return text.mid(start, close - start);
}

QString XMLEscape(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    result.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return result;
}

QString XMLUnescape(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result = text;
    result.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    result.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    result.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    result.replace(QLatin1String("&apos;"), QLatin1String("'"), Qt::CaseInsensitive);
    result.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return result;
}
