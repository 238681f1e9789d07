#include "FuzzText.h"
#include "sites/URL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const QString paramName = ConsumeText(data, 16);
    const QString text = ConsumeRemainingText(data);

    TURL url(text);
    if (url.isDownloadURL) {
        FUZZ_CHECK(!url.Host.isEmpty());
        FUZZ_CHECK(url.OriginURL.contains(QLatin1String("://")));
        FUZZ_CHECK(url.Port != 0);
        FUZZ_CHECK(!url.FileName().isEmpty());
    }
    FUZZ_CHECK(url.URI.isEmpty() || url.URI.startsWith(QLatin1Char('/')) || url.Protocol == QLatin1String("ftp"));
    // Qt lower-cases a lone trailing surrogate differently for a temporary, so compare through a named copy.
    const QString fileName = url.FileName();
    FUZZ_CHECK(url.FileNameLC == fileName.toLower());

    (void)url.GetURLFromStruct();
    (void)url.GetUTF8EncodedURLFromStruct();
    (void)url.GetParamValue(paramName);
    const QString uriBefore = url.URI;
    if (url.DeleteParamFromURI(paramName))
        FUZZ_CHECK(url.URI.size() < uriBefore.size());
    else
        FUZZ_CHECK(url.URI == uriBefore);

    // Encoding and decoding again gives the UTF-8 bytes, one character each ("+" stands for a blank).
    const QString encoded = PercentEncodeUTF8(text);
    if (!text.contains(QLatin1Char(' ')))
        FUZZ_CHECK(PercentDecode(encoded) == QString::fromLatin1(text.toUtf8()));
    (void)PercentDecode(text);
    return 0;
}
