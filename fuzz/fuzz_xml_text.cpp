/*
 * Checks the text helpers on arbitrary input. File-size formatting need only not fail, and a
 * duration always has two colons. The one-pass XMLUnescape must equal replacing each entity in
 * turn, and escaping then unescaping gives the text back. An escaped value wrapped in a tag made
 * only of letters and digits is read back unchanged by GetXMLTagValue.
 */
#include "FuzzText.h"
#include "util/TextFormat.h"

#include <cstring>

namespace {

// The plain definition the one-pass unescaping must agree with: each entity replaced in turn,
// "&amp;" last.
QString UnescapeInTurn(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&apos;"), QLatin1String("'"), Qt::CaseInsensitive);
    // Replacing "&amp;" last turns "&amp;lt;" into "&lt;" and not "<", so an ampersand produced
    // here never starts a further entity.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return text;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const int mbDecimals = data.ConsumeIntegralInRange<int>(-1, 4);
    const int kbDecimals = data.ConsumeIntegralInRange<int>(-1, 4);
    const qint64 byteCount = data.ConsumeIntegral<qint64>();
    double days;
    const auto dayBytes = data.ConsumeBytes<uint8_t>(sizeof days);
    // With too few bytes left, days stays zero and the copy never reads past the input. Otherwise
    // any bit pattern reaches FormatDuration, NaN and infinity included.
    if (dayBytes.size() == sizeof days)
        std::memcpy(&days, dayBytes.data(), sizeof days);
    else
        days = 0;
    const QString tagName = ConsumeText(data, 12);
    const QString text = ConsumeRemainingText(data);

    (void)FormatFileSize(mbDecimals, kbDecimals, byteCount);
    FUZZ_CHECK(FormatDuration(days).count(QLatin1Char(':')) == 2);

    (void)GetXMLTagValue(text, tagName);
    FUZZ_CHECK(XMLUnescape(text) == UnescapeInTurn(text));

    const QString escaped = XMLEscape(text);
    FUZZ_CHECK(XMLUnescape(escaped) == text);

    // A value written between its tags comes back as written.
    bool plainTag = !tagName.isEmpty();
    // Only letters and digits are allowed, so no "<", ">" or "/" can enter the tags built below.
    for (const QChar c : tagName)
        plainTag = plainTag && c.isLetterOrNumber();
    if (plainTag) {
        const QString record = QLatin1Char('<') + tagName + QLatin1Char('>') + escaped + QLatin1String("</") + tagName
            + QLatin1Char('>');
        FUZZ_CHECK(GetXMLTagValue(record, tagName) == escaped);
    }
    return 0;
}
