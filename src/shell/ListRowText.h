#pragma once

#include <QString>

#include <array>

class TDownloadFileData;
class TLanguage;

// The language texts a download row shows, indexed by the item's state number 0-7.
struct TListRowTexts {
    std::array<QString, 8> StateWords;
    std::array<QString, 8> ButtonCaptions;
    QString PausedSizeUnknown;
    QString DownloadingSizeUnknown;
};

// Messages 12110-12117, 12120-12127, 12130 and 12131.
TListRowTexts ListRowTextsFromLanguage(const TLanguage& language);

// What one row of the download list shows, built on demand from its item.
struct TListRow {
    QString NameLine;
    QString StatusLine;
    // Whole percent of the known size, or -1 when the size is not known.
    int Percent = -1;
    bool NameBold = false;
    bool NameItalic = false;
    QString ButtonCaption;
    bool ButtonBold = false;
    bool ButtonItalic = false;
    // Width of the progress bar in percent of its room; 0 draws none.
    int BarPercent = 0;
};

// Whole percent of the item's known size, at most 100, or -1 when the size is not known.
int DownloadPercent(const TDownloadFileData& item);

// Reads the item only; storing Percent in the item's DownloadedPercent is the caller's choice.
TListRow DescribeListRow(const TDownloadFileData& item, const TListRowTexts& texts);
