/*
 * Holds every shipped .lng file in the source Languages folder against English.lng. Each file must
 * be named after a QLocale language name. It must carry every English ID, with the same
 * placeholders in the same order and no IDs of its own. It must have no "//" on an entry line. A
 * file with any non-ASCII byte must begin with a byte-order mark. The fixture loads English before
 * each test. Sections ties each section's enum value to its TLanguage member list, so one loop
 * covers all five.
 */
#include "Placeholders.h"

#include "i18n/Language.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// The language files the program ships, each held against the English one.

namespace {

using test::Placeholders;

const QString LanguageFolder = QStringLiteral(CLIPWELL_SOURCE_DIR "/Languages/");

struct TSection {
    TLanguageSection section;
    const char* name;
    // Pointer to the TLanguage member that holds this section's loaded lines, read as
    // language.*section.lines.
    QStringList TLanguage::*lines;
};

const TSection Sections[] = {
    { lsMainMenu, "MainMenu", &TLanguage::SLMainMenu },
    { lsMainForm, "MainForm", &TLanguage::SLMainForm },
    { lsMessages, "Messages", &TLanguage::SLMessages },
    { lsOptionsForm, "OptionsForm", &TLanguage::SLOptionsForm },
    { lsOtherForms, "OtherForms", &TLanguage::SLOtherForms },
};

// An entry is exactly five digits, then "=", then the rest of the line. A blank before "=" or a
// sixth digit means the line is not an entry.
const QRegularExpression EntryLine(QStringLiteral("^(\\d{5})=(.*)$"));

// The entries of a loaded section by ID.
std::map<QString, QString> Entries(const QStringList& lines)
{
    // std::map keeps the IDs sorted, and emplace leaves the first text in place when an ID comes
    // again.
    std::map<QString, QString> entries;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = EntryLine.match(line);
        if (match.hasMatch())
            entries.emplace(match.captured(1), match.captured(2));
    }
    return entries;
}

QStringList ShippedFiles() { return QDir(LanguageFolder).entryList({ QStringLiteral("*.lng") }, QDir::Files); }

class ShippedLanguages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FEnglish.LoadLanguage(LanguageFolder + QStringLiteral("English.lng"))); }

    TLanguage FEnglish;
};

}

// The first run picks a file by the English name of the desktop's language, as QLocale spells it.
TEST_F(ShippedLanguages, EachLanguageIsShippedUnderItsEnglishName)
{
    QStringList languageNames;
    // Gathers every QLocale language name after AnyLanguage up to LastLanguage. A file's base name
    // must equal one of them exactly.
    for (int language = QLocale::AnyLanguage + 1; language <= QLocale::LastLanguage; ++language)
        languageNames << QLocale::languageToString(QLocale::Language(language));
    const QStringList files = ShippedFiles();
    for (const char* expected : { "Chinese", "English", "French", "German", "Russian", "Spanish" })
        EXPECT_TRUE(files.contains(QLatin1String(expected) + QStringLiteral(".lng"))) << expected;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(languageNames.contains(QFileInfo(file).completeBaseName()));
    }
}

TEST_F(ShippedLanguages, EveryFileHasEveryEnglishTextWithItsPlaceholdersInOrder)
{
    for (const QString& file : ShippedFiles()) {
        SCOPED_TRACE(file.toStdString());
        TLanguage language;
        // LoadLanguage returns true only when all five sections were found, so a false result
        // points to a missing or malformed section.
        EXPECT_TRUE(language.LoadLanguage(LanguageFolder + file)) << "all five sections";
        for (const TSection& section : Sections) {
            SCOPED_TRACE(section.name);
            const std::map<QString, QString> english = Entries(FEnglish.*section.lines);
            const std::map<QString, QString> translated = Entries(language.*section.lines);
            for (const auto& [id, englishText] : english) {
                SCOPED_TRACE(id.toStdString());
                // Reads the text through Get rather than from the parsed map, so the check covers
                // what the program itself will receive.
                const QString text = language.Get(section.section, id);
                EXPECT_FALSE(text.isEmpty());
                EXPECT_EQ(text.toStdString(), text.trimmed().toStdString()) << "no blanks around the text";
                // Placeholders runs the %x codes together, so "%s%d" against "%d%s" fails: order
                // counts as well as number.
                EXPECT_EQ(Placeholders(text).toStdString(), Placeholders(englishText).toStdString());
            }
            // The reverse direction: any ID in the translation that English lacks fails.
            for (const auto& entry : translated)
                EXPECT_TRUE(english.count(entry.first))
                    << "an ID the program does not know: " << entry.first.toStdString();
        }
    }
}

// The loader cuts a line at "//", so such a text would lose its end without a word.
TEST_F(ShippedLanguages, NoTextHoldsTheCommentMarker)
{
    for (const QString& file : ShippedFiles()) {
        SCOPED_TRACE(file.toStdString());
        // Reads the raw bytes, because the loader would already have cut the text at "//" and
        // hidden it.
        const QString content = QStringDecoder(QStringDecoder::Utf8).decode(test::ReadBytes(LanguageFolder + file));
        for (const QString& line : content.split(QLatin1Char('\n'))) {
            // Only entry lines are checked, after trimming. Comment lines may hold "//".
            if (EntryLine.match(line.trimmed()).hasMatch()) {
                EXPECT_FALSE(line.contains(QLatin1String("//"))) << line.toStdString();
            }
        }
    }
}

// Without a byte-order mark a file is read in the system's code page where that is not UTF-8
// (Windows), so every file with more than ASCII in it carries one.
TEST_F(ShippedLanguages, FilesBeyondAsciiCarryAByteOrderMarkAndDecodeCleanly)
{
    for (const QString& file : ShippedFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = test::ReadBytes(LanguageFolder + file);
        ASSERT_FALSE(bytes.isEmpty());
        // A file made only of bytes below 0x80 reads the same in any code page, so it needs no
        // mark.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (ascii)
            continue;
        const auto encoding = QStringConverter::encodingForData(bytes);
        // No value from encodingForData is taken to mean the file has no byte-order mark.
        ASSERT_TRUE(encoding.has_value()) << "no byte-order mark";
        QStringDecoder decoder(*encoding);
        const QString text = decoder.decode(bytes);
        EXPECT_FALSE(decoder.hasError());
        // The decoder built for the found encoding must drop the mark rather than return it as a
        // leading U+FEFF.
        EXPECT_FALSE(text.startsWith(QChar(0xFEFF))) << "the mark is not read as text";
    }
}
