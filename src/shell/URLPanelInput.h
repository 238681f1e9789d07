#pragma once

#include <QString>

class QMimeData;

// The most of a clipboard text the URL panel compares and keeps: a longer text counts as its start,
// so that a huge clipboard is not compared again on every tick.
inline constexpr int MaxClipboardChars = 100000;
QString ClippedClipboardText(const QString& text);

// The address a drag carries when the URL panel may take it: its text, or the one address of a
// URI list, when IsSupportedURL accepts it. Empty for local files, plain words and anything else.
QString DroppedAddress(const QMimeData& data);
