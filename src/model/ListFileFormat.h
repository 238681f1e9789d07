#pragma once

#include "model/DownloadFileData.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The download list file: an XML-like text in UTF-16 LE with a byte-order mark, CR LF after every
// line, read and written by plain text handling so that older and hand-edited files keep loading.

// The reserve copy beside the list file: its extension replaced by ".~ml".
QString ReserveFileNameFor(const QString& listFileName);

// Dates are held as days since 30 December 1899, the fraction being the time of day.
double DateTimeToDays(const QDateTime& dateTime);
// "MM/dd/yyyy HH:mm:ss" with the locale's time separator; the time is left out at midnight.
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

struct TListFileContent {
    int NextID = 11; // 11 unless the file names a readable number
    QStringList ItemBodies; // the text inside each complete <DownloadFile> element, in file order
};
TListFileContent SplitListFileText(const QString& text);

// The state as stored in one byte, with the transient states read as the ones they end in.
TDownloadStates ListFileState(int number);

// Fills a fresh item (ID 0, owner and working folder set) from one element's body; false when the
// item is to be dropped (an unreadable size, or no ID, address or format choice).
bool ReadListFileItem(const QString& body, TDownloadFileData& item);
