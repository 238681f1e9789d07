#pragma once

#include "model/DownloadFileData.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>

// The download list file: an XML-like text in UTF-16 LE with a byte-order mark, CR LF after every
// line, read and written by plain text handling so that older and hand-edited files keep loading.

// The reserve copy beside the list file: its extension replaced by ".~ml".
QString ReserveFileNameFor(const QString& listFileName);

// Dates are held as days since 30 December 1899, the fraction being the time of day.
double DateTimeToDays(const QDateTime& dateTime);
// "MM/dd/yyyy HH:mm:ss" with the locale's time separator; the time is left out only at exactly midnight
// (a value a fraction of a second past it still shows "00:00:00").
// Empty for a date that cannot be written.
QString FormatListFileDate(double days, QChar timeSeparator);
// Reads what FormatListFileDate writes (any one non-digit between the time fields); 0 when unreadable.
double ParseListFileDate(const QString& text);
// The time separator of the user's locale, ':' when it names none.
QChar LocaleTimeSeparator();

void AppendListFileHeader(QString& text, int nextID);
// Appends the item's element; false (and nothing appended) for an item that could never be read
// back: a negative ID, no address, or a state number beyond the known ones.
bool AppendListFileItem(QString& text, const TDownloadFileData& item, QChar timeSeparator);
void AppendListFileFooter(QString& text);
QByteArray EncodeListFileText(const QString& text);

// UTF-16 by its byte-order mark, otherwise UTF-8 (the system code page here is UTF-8).
QString DecodeListFileBytes(const QByteArray& bytes);

// Reads the file's NextID (11 unless it names a readable number) and hands the text inside each
// complete <DownloadFile> element to readItem, in file order.
int ReadListFileText(const QString& text, const std::function<void(QStringView body)>& readItem);

// The child elements of an item.
enum TListFileTag : std::uint8_t {
    ltID,
    ltURL,
    ltFileName,
    ltTitle,
    ltState,
    ltSize,
    ltDownloadedSize,
    ltDate,
    ltDownloadTime,
    ltPlayedCnt,
    ltSubtitleFileName,
    ltVideoTagIDs,
    ltStoredOptions,
    ltVideoID,
    ltImgVideoID,
    ltThumbnailURL,
    ltSelectedSubTitle,
    ltTagCount
};
QLatin1String ListFileTagName(TListFileTag tag);

// Every element's value found in one pass over an item's body, by the rule of GetXMLTagValue: the
// text between the first start tag and the first end tag, empty when either is missing or the end
// tag comes first. (An item has seventeen elements and a list thousands of items.)
class TListFileItemTags {
public:
    explicit TListFileItemTags(QStringView body);
    QStringView Value(TListFileTag tag) const;

private:
    QStringView FBody;
    std::array<qsizetype, ltTagCount> FStart;
    std::array<qsizetype, ltTagCount> FEnd;
};

// The state as stored in one byte, with the transient states read as the ones they end in.
TDownloadStates ListFileState(int number);

// Fills a fresh item (ID 0, owner and working folder set) from one element's body; false when the
// item is to be dropped (an unreadable size, or no ID, address or format choice).
bool ReadListFileItem(QStringView body, TDownloadFileData& item);
