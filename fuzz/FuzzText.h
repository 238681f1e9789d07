/*
 * Turns fuzzer bytes into the texts the program meets, either decoded as UTF-8 or taken as raw
 * UTF-16 units, and gives a check that reports its failed condition and aborts, so the fuzzer
 * keeps the input as a crash.
 */
#pragma once

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Byte pairs become QChar units in host byte order without decoding, so lone surrogates survive;
// an odd last byte is dropped, so 5 bytes give 2 units.
inline QString FromRawUTF16(const std::string& bytes)
{
    QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), size_t(text.size()) * sizeof(QChar));
    return text;
}

// Texts as they reach the program: UTF-8 from the clipboard or a file, or raw UTF-16 that may hold
// lone surrogates.
inline QString ConsumeText(FuzzedDataProvider& data, size_t maxBytes)
{
    const std::string bytes = data.ConsumeRandomLengthString(maxBytes);
    if (data.ConsumeBool())
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return FromRawUTF16(bytes);
}

inline QString ConsumeRemainingText(FuzzedDataProvider& data)
{
    // The choice is taken before the bytes, since taking the remaining bytes leaves nothing for
    // it.
    const bool utf8 = data.ConsumeBool();
    const std::string bytes = data.ConsumeRemainingBytesAsString();
    if (utf8)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return FromRawUTF16(bytes);
}

// The do-while wrapper lets the macro stand as one statement after an unbraced if.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
