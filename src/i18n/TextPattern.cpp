/*
 * Scans the pattern once, copying characters and replacing each "%s" or "%d" with the next
 * argument. For example, "%d of %s%%" with the one argument "3" gives "3 of %". A "%" at the very
 * end, or before any other character, is kept as it is.
 */
#include "i18n/TextPattern.h"

QString FillTextPattern(const QString& pattern, const QStringList& arguments)
{
    QString result;
    result.reserve(pattern.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            result += c;
            continue;
        }
        const QChar kind = pattern[i + 1];
        if (kind == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
            if (next < arguments.size())
                result += arguments[next];
            ++next;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
