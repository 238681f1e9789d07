#pragma once

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <string_view>

// What an item's HaveError holds after its information request ended badly.
// The tool ran longer than the 40 polls allowed for an answer.
inline constexpr int GetFormatsTimeOutError = 504;
// No yt-dlp where the item looks for it: nothing was started; the URL panel says so.
inline constexpr int GetFormatsToolMissingError = 404;
// The command file could not be written or started.
inline constexpr int GetFormatsStartFailedError = 500;
// The tool ended without an answer: it refused the address or failed.
inline constexpr int GetFormatsNoAnswerError = 502;

// Polls of the information request's output before it counts as timed out (about 20 s at 500 ms).
inline constexpr int GetFormatsMaxPolls = 40;

// The value of a key as text: a string as it is, a whole number as its digits, a fraction with the
// locale's decimal separator; empty for null, booleans, objects, arrays and a missing key.
QString GetJSONFieldText(const simdjson::dom::object& object, std::string_view key);
// The same for any element; an element that is not an object gives the empty text.
QString GetJSONFieldText(const simdjson::dom::element& element, std::string_view key);

// Turns the tool's JSON answer for one video into its title, thumbnail address, subtitle language
// names (one a line) and format list (one "display|id" line each, best first). Title, thumbnail
// and subtitles keep their old values when the document is not usable; the format list is then empty.
void GetFormatsFromJSON(const QString& host, const QString& jsonText, QString& SubtitleList, QString& Title,
    QString& ThumbnailURL, QString& FormatsList);

// True when the tool's answer holds more than one JSON document, as it does for each video of a
// playlist, rather than the one document of a video.
bool HoldsSeveralJSONDocuments(const QByteArray& answer);

// The sort key of a format line: video by height and frame rate, then audio by bitrate, then the rest.
qint64 FormatLineSortKey(const QString& line);
// Negative when line1 comes before line2 in a format list, positive when after, 0 when equal.
int CompareFormatLines(const QString& line1, const QString& line2);
