#pragma once

#include <QList>
#include <QString>

#include <optional>

// The numbers of a version text, read up to the first character that is neither a digit nor a
// dot: "2023.03.04" -> 2023, 3, 4; "5.1.4-0+deb12u1" -> 5, 1, 4; "n7.1" -> 7, 1 (ffmpeg's release
// tags). Empty when the text does not start with a number ("N-113000-g1a2b", git builds).
QList<quint64> VersionNumbers(const QString& text);

// Negative, 0 or positive as a is older than, the same as or newer than b, part by part, a missing
// part counting as 0 ("7.1" is "7.1.0"); nothing when either cannot be read.
std::optional<int> CompareVersions(const QString& a, const QString& b);
