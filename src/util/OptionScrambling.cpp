/*
 * Scrambles text by XOR-ing each character's low byte with bytes drawn from a seeded generator and
 * then Base64-encoding the result. Decoding undoes the Base64 and XORs the same stream, so it
 * needs the same seed.
 */
#include "util/OptionScrambling.h"

#include <QByteArray>

namespace {

// A 32-bit linear congruential generator; each draw is a value from 0 to 254.
class TScrambleGenerator {
public:
    explicit TScrambleGenerator(quint32 seed)
        : FState(seed)
    {
    }

    quint8 Next()
    {
        FState = FState * 134775813u + 1u;
        // The high 32 bits of state * 255 fall in 0..254; a state of 2^31 gives 127.
        return static_cast<quint8>((static_cast<quint64>(FState) * 255u) >> 32);
    }

private:
    quint32 FState;
};

}

QString EncodeOptionString(const QString& text, quint32 seed)
{
    TScrambleGenerator generator(seed);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text)
        bytes.append(static_cast<char>(generator.Next() ^ static_cast<quint8>(ch.unicode() & 0xFF)));
    return QString::fromLatin1(bytes.toBase64());
}

QString DecodeOptionString(const QString& base64Text, quint32 seed)
{
    const QByteArray bytes = QByteArray::fromBase64(base64Text.toLatin1());
    TScrambleGenerator generator(seed);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.append(QChar(static_cast<char16_t>(generator.Next() ^ static_cast<quint8>(byte))));
    return text;
}
