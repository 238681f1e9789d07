// Language files are edited by translators in any editor and in any encoding: whatever one holds,
// loading it must give lines a lookup can use, and a bad character must spoil no more than its line.

#include "i18n/Language.h"

#include "FuzzText.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString FileName()
{
    static const QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    return folder.filePath(QStringLiteral("Test.lng"));
}

TLanguage Load(const QByteArray& bytes, bool& allFound)
{
    QFile file(FileName());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();
    TLanguage language;
    allFound = language.LoadLanguage(FileName());
    return language;
}

QList<QStringList> Tables(const TLanguage& language)
{
    return { language.SLMainMenu, language.SLMainForm, language.SLMessages, language.SLOptionsForm,
        language.SLOtherForms };
}

void CheckTables(const TLanguage& language, bool allFound)
{
    for (const QStringList& table : Tables(language)) {
        // a section that was found holds at least one line
        FUZZ_CHECK(!allFound || !table.isEmpty());
        for (const QString& line : table) {
            FUZZ_CHECK(!line.isEmpty());
            FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
            FUZZ_CHECK(!line.contains(QLatin1String("//")));
        }
    }
}

enum TEncoding { enUtf8, enUtf8WithMark, enUtf16LE, enUtf16BE, enEncodingCount };

// UTF-16 is written unit by unit, so that lone surrogates reach the file as they stand.
QByteArray Encode(const QString& text, TEncoding encoding)
{
    switch (encoding) {
    case enUtf8:
        return text.toUtf8();
    case enUtf8WithMark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case enUtf16LE:
    case enUtf16BE: {
        const bool littleEndian = encoding == enUtf16LE;
        QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar unit : text) {
            const char low = char(unit.unicode() & 0xFF);
            const char high = char(unit.unicode() >> 8);
            bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
        }
        return bytes;
    }
    case enEncodingCount:
        break;
    }
    return QByteArray();
}

// Where a line may be put in: the start of the text or just after a line break.
qsizetype LineStartAtOrBefore(const QString& text, qsizetype at)
{
    while (at > 0 && text.at(at - 1) != QLatin1Char('\n') && text.at(at - 1) != QLatin1Char('\r'))
        --at;
    return at;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        // the file as it stands, byte for byte
        const std::string file = data.ConsumeRemainingBytesAsString();
        bool allFound = false;
        const TLanguage language = Load(QByteArray::fromStdString(file), allFound);
        CheckTables(language, allFound);
        return 0;
    }

    // The same text with a comment line put in, once clean and once with a character that is not
    // valid in the file's encoding: the two must load alike.
    const auto encoding = TEncoding(data.ConsumeIntegralInRange<int>(0, enEncodingCount - 1));
    const size_t insertAt = data.ConsumeIntegral<size_t>();
    const QString text = ConsumeRemainingText(data);
    const qsizetype at = LineStartAtOrBefore(text, qsizetype(insertAt % size_t(text.size() + 1)));

    const QString commentStart = QStringLiteral("// a comment ");
    const QString before = text.left(at) + commentStart;
    const QString after = QStringLiteral("x\n") + text.mid(at);
    const QByteArray clean = Encode(before + after, encoding);
    // a lone surrogate in UTF-16, a cut multi-byte sequence in UTF-8, in place of the "x"
    const qsizetype x = Encode(before, encoding).size();
    QByteArray spoiled = clean;
    switch (encoding) {
    case enUtf16LE:
        spoiled.replace(x, 2, QByteArray("\x00\xD8", 2));
        break;
    case enUtf16BE:
        spoiled.replace(x, 2, QByteArray("\xD8\x00", 2));
        break;
    default:
        spoiled.replace(x, 1, QByteArray("\xE2\x82"));
        break;
    }

    bool cleanFound = false;
    bool spoiledFound = false;
    const TLanguage cleanLanguage = Load(clean, cleanFound);
    const TLanguage spoiledLanguage = Load(spoiled, spoiledFound);
    CheckTables(cleanLanguage, cleanFound);
    CheckTables(spoiledLanguage, spoiledFound);
    FUZZ_CHECK(cleanFound == spoiledFound);
    FUZZ_CHECK(Tables(cleanLanguage) == Tables(spoiledLanguage));
    return 0;
}
