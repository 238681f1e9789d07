#pragma once

#include <QString>
#include <QStringView>

// Byte count as "KB", "MB" or "GB" with the locale's decimal separator. mbDecimals (1 to 3) applies to MB
// and GB, kbDecimals (0 to 3) to KB; with any other decimals value the result is `unchanged`.
// Exactly 1 MiB is still written in KB and exactly 1 GiB in MB.
QString FormatFileSize(int mbDecimals, int kbDecimals, qint64 bytes, const QString& unchanged = QString());

// A duration in days as "hh:mm:ss"; from one day on the hours go beyond 24 ("36:00:00").
QString FormatDuration(double days);

// The text between the first "<tagName>" and the first "</tagName>"; empty when either is missing
// or the closing tag comes first. No nesting, attributes or entities.
QString GetXMLTagValue(const QString& text, const QString& tagName);

QString XMLEscape(const QString& text);
// Appends the escaped text to out without building it apart first (a list file of thousands of
// items is written this way).
void AppendXMLEscaped(QString& out, QStringView text);
// Undoes XMLEscape exactly: "&amp;" is replaced last, so "&amp;lt;" gives "&lt;".
QString XMLUnescape(QStringView text);
