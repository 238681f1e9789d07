#pragma once

#include <QString>

// The right-hand status bar text (the speed reads as a rate, like the rows' speeds). speedPattern and itemsPattern are
// the language's texts with their placeholders: speed, running count and item count; item count.
QString StatusBarText(
    const QString& speedPattern, const QString& itemsPattern, int runningCount, qint64 speedBytesSec, int itemCount);
