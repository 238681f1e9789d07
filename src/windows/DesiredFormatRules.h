#pragma once

#include <QString>
#include <QStringList>

// The choices of the options window's desired-format group, as fixed item texts, and the rules
// that keep codec, container and frame rate from contradicting each other. Widget-free, so that
// the window only forwards its selections.

QStringList DesiredResolutionItems();
QStringList DesiredFpsItems();
QStringList DesiredExtItems();
// The first item is empty (no codec preferred); "h264 v&&a" is written so on purpose.
QStringList DesiredCodecItems();
QStringList DesiredHDRItems();

// The index of the first item that begins with text (letter case ignored); for an empty text the
// first empty item. When nothing matches, the third item, or the first in a list of fewer than
// three (so that an unknown container shows the default "mp4"); -1 for an empty list.
int FindComboItemByPrefix(const QStringList& items, const QString& text);

// The selected item texts of the coupled boxes; an empty text when nothing is selected.
struct TDesiredFormatSelection {
    QString Ext;
    QString Fps;
    QString Codec;

    bool operator==(const TDesiredFormatSelection&) const = default;
};

// After the user picked a codec: vp9 codecs need webm, h264 and av1 need mp4; vp9.2 (HDR) needs at
// least 50 frames a second, and h264 with its own audio has none above 30.
TDesiredFormatSelection SelectionAfterCodecChange(const TDesiredFormatSelection& selection);
// After the user picked a container: a codec that the container cannot hold is cleared.
TDesiredFormatSelection SelectionAfterExtChange(const TDesiredFormatSelection& selection);

// The frame rate of an item such as "60Hz": the number before its "H", 0 when there is none.
int FpsOfItem(const QString& item);

// What the options store for a chosen item.
// "1080p (full HD)" gives "1080p", "480p" stays "480p".
QString DesiredResolutionOfItem(const QString& item);
// The number before "Hz", 25 when there is none.
quint32 DesiredFpsOfItem(const QString& item);
