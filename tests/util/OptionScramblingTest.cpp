/*
 * Tests for EncodeOptionString and DecodeOptionString, which scramble option strings with a
 * numeric seed. Fixed expected outputs pin the encoding. The tests then check round trips over
 * every Latin-1 character, empty text, a wrong seed, characters above 255, and input that is not
 * valid encoded text.
 */
#include "util/OptionScrambling.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Returns the 256 characters with codes 0 to 255, in order.
QString AllLatin1Characters()
{
    QString text;
    for (int code = 0; code < 256; ++code)
        text.append(QChar(code));
    return text;
}

}

// Values already stored in users' settings must keep decoding: these pin the generator.
TEST(OptionScrambling, EncodesToTheKnownValues)
{
    struct Case {
        const char16_t* text;
        quint32 seed;
        const char* encoded;
    };
    const Case cases[] = {
        { u"proxy-user", 418263, "Yd8rieET7tEJDw==" },
        { u"S3cret pass!", 759134, "wK6pm08sQPNgRV2a" },
        { u"\u00e9t\u00e9", 123456, "4+Lx" },
    };
    // Each case is checked in both directions: encoding must match the stored value, and decoding
    // it must give back the text.
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(EncodeOptionString(text, c.seed), QLatin1String(c.encoded));
        EXPECT_EQ(DecodeOptionString(QLatin1String(c.encoded), c.seed), text);
    }
}

TEST(OptionScrambling, EveryLatin1CharacterComesBackWithItsSeed)
{
    const QString text = AllLatin1Characters();
    for (const quint32 seed : { 0u, 1u, 418263u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(seed);
        const QString encoded = EncodeOptionString(text, seed);
        // Even with seed 0 the encoded form must differ from the text itself.
        EXPECT_NE(encoded, text);
        EXPECT_EQ(DecodeOptionString(encoded, seed), text);
    }
}

TEST(OptionScrambling, EmptyTextStaysEmpty)
{
    EXPECT_EQ(EncodeOptionString(QString(), 418263), QString());
    EXPECT_EQ(DecodeOptionString(QString(), 418263), QString());
}

TEST(OptionScrambling, AnotherSeedDoesNotGiveBackTheText)
{
    const QString text = QStringLiteral("secret password");
    // A round trip is only expected with the same seed; decoding with another seed must not give
    // the text back.
    EXPECT_NE(DecodeOptionString(EncodeOptionString(text, 418263), 759134), text);
}

TEST(OptionScrambling, CharactersAbove255KeepOnlyTheirLowByte)
{
    // U+0141 and U+0441 share the low byte 0x41 with "A".
    const QString text = QString::fromUtf16(u"\u0141x\u0441");
    EXPECT_EQ(DecodeOptionString(EncodeOptionString(text, 759134), 759134), QStringLiteral("AxA"));
}

TEST(OptionScrambling, TextThatIsNotBase64DecodesToSomeTextWithoutHarm)
{
    for (const char* junk : { "not base64 at all!", "====", "\xff\xfe", "Zm9v" }) {
        SCOPED_TRACE(junk);
        const QString decoded = DecodeOptionString(QString::fromLatin1(junk), 418263);
        // Decoding junk may give any text, but never more characters than the input had.
        EXPECT_LE(decoded.size(), qsizetype(std::strlen(junk)));
    }
}
