/*
 * Builds the right-hand status text. With downloads running it fills the speed pattern with rate,
 * running count and item count; otherwise it fills the item pattern, indented by three spaces.
 */
#include "shell/StatusBarText.h"

#include "i18n/TextPattern.h"
#include "util/TextFormat.h"

QString StatusBarText(
    const QString& speedPattern, const QString& itemsPattern, int runningCount, qint64 speedBytesSec, int itemCount)
{
    if (runningCount > 0)
        return FillTextPattern(speedPattern,
            { FormatFileSize(2, 1, speedBytesSec) + QStringLiteral("/s"), QString::number(runningCount),
                QString::number(itemCount) });
    return QStringLiteral("   ") + FillTextPattern(itemsPattern, { QString::number(itemCount) });
}
