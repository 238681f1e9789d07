/*
 * Turns version texts into lists of numbers and compares them part by part.
 */
#include "update/UpdateVersion.h"

namespace {

// More digits than this could overflow; no real version part has them.
constexpr int MaxDigitsPerPart = 18;

}

QList<quint64> VersionNumbers(const QString& text)
{
    QString rest = text.trimmed();
    // Only one lower-case prefix is dropped, so a git build's "N-..." still yields no numbers.
    if (rest.startsWith('n') || rest.startsWith('v'))
        rest.remove(0, 1);
    QList<quint64> numbers;
    quint64 part = 0;
    int digits = 0;
    for (const QChar c : rest) {
        if (c >= '0' && c <= '9') {
            // One overlong part empties the whole result, so the version counts as unreadable.
            if (++digits > MaxDigitsPerPart)
                return {};
            part = part * 10 + quint64(c.unicode() - '0');
        } else if (c == '.' && digits > 0) {
            numbers << part;
            part = 0;
            digits = 0;
        } else {
            break;
        }
    }
    if (digits > 0)
        numbers << part;
    return numbers;
}

std::optional<int> CompareVersions(const QString& a, const QString& b)
{
    const QList<quint64> left = VersionNumbers(a);
    const QList<quint64> right = VersionNumbers(b);
    if (left.isEmpty() || right.isEmpty())
        return std::nullopt;
    // With "2023.03.04" against "2023.3.10" the first two parts match, and 4 < 10 gives -1.
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const quint64 l = i < left.size() ? left[i] : 0;
        const quint64 r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
