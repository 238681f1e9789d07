#pragma once

#include <QRegularExpression>
#include <QString>

namespace test {

// The format placeholders of a text ("%s", "%d", ...) in the order they stand, run together.
inline QString Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[a-z]"));
    QString found;
    for (const auto& match : placeholder.globalMatch(text))
        found += match.captured();
    return found;
}

}
