#pragma once

// The decisions behind the URL panel's quality and subtitle boxes, without widgets: the window
// fills its boxes from these results and passes the user's selection back.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class TMyProgramOptions;

// One line of the quality box, made from one line of an item's FormatsList ("display|id").
struct TQualityLine {
    QString Text; // the display part, trimmed: what the box shows
    int Tag = 0; // the id as a YouTube itag; 0 when the id is no itag
    QString FormatID; // the text after the first "|"
};

// The lines of a FormatsList, in order. A numeric id is an itag only on YouTube (host is the
// item's host or address); other sites' format ids may be numbers that mean nothing of the kind.
QList<TQualityLine> QualityLines(const QString& formatsList, const QString& host);

// The next lower rung of the video ladder (4320p ... 144p), or of the audio ladder (256k ... 48k)
// for a rung with "k"; empty after the last rung and for a text that is no rung ("1080p60").
QString NextLowerQuality(const QString& rung);

// The frame rate as a criterion for MatchQualityLine, with the rates that count as the same
// ("25/24/30"); empty for 0, which means no rate is known.
QString FpsCriterion(std::uint32_t fps);

// The first line (lines are best first) that meets every non-empty criterion, one criterion a
// line (LF between them). A criterion is found in the line's text as it stands, except a frame
// rate (digits, or digits and "/"), which is met when any of its rates followed by "fps" is.
// Lines with "hdr" never match unless allowHdr. With no match the last criterion is dropped and
// the match tried again, down to the first; -1 when even that one matches nothing.
int MatchQualityLine(const QList<TQualityLine>& lines, const QString& criteria, bool allowHdr);

// The line to preselect: the user's last line (by itag, then by format id) or the best match for
// the last or the desired quality, walking down the ladder; -1 when none fits (the window then
// selects line 0 and records no automatic choice).
int ChooseDefaultQuality(const QList<TQualityLine>& lines, const TMyProgramOptions& options);

// The subtitle box: its items top to bottom and the index to select, which is also its Tag.
struct TSubtitleChoices {
    QStringList Items;
    int Selected = 0;
};

// subtitleList: the item's SubtitleList (one language name a line); noSubtitlesText: the
// no-subtitles entry (MainForm 10130). Languages the site does not list are offered with " (auto)".
TSubtitleChoices FillSubtitleBox(
    const QString& subtitleList, const TMyProgramOptions& options, const QString& noSubtitlesText);

// What GO passes on to the list (TDownloadFileList::AddDownloadFile's arguments).
struct TChosenQuality {
    int itagV = 0;
    int itagA = 0;
    QString FormatID;
    QString FormatIDA;
    bool isExactAudio = false;
    QString SubTitle; // "not need" for none; empty while subtitles are off
};

// selected: the quality box's index (-1 for none, which gives an empty choice and records
// nothing); autoITag / autoFormatID: the automatic choice (AutoSelectITag, AutoSelectFormatID);
// subtitleIndex, subtitleTag, subtitleItems: the subtitle box's selection, Tag and items.
// A choice that differs from the automatic one becomes the user's last format in options, and a
// changed subtitle the last subtitle; the options are then saved.
TChosenQuality ReadChosenQuality(const QList<TQualityLine>& lines, int selected, int autoITag,
    const QString& autoFormatID, int subtitleIndex, int subtitleTag, const QStringList& subtitleItems,
    TMyProgramOptions& options);
