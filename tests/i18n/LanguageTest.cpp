/*
 * Drives TLanguage::LoadLanguage with small .lng files written into a temporary folder. It checks
 * through Get and the section lists how the five tagged sections are found and how entry lines,
 * comments, repeated IDs, encodings and line ends are read. It also checks what stays from the
 * previous language when a load fails. The last test writes files beside the program to see how
 * LanguageNames and LanguageFileName find language files. Each case writes its file, loads it and
 * then only looks up IDs.
 */
#include "i18n/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The smallest file that loads fully: the five sections with one entry each. Tests replace or
// splice parts of it.
const char* const FiveSections = "<MainMenu>\n11150=Tools\n</MainMenu>\n"
                                 "<MainForm>\n10110=Paste a link\n</MainForm>\n"
                                 "<Messages>\n12110=Paused\n</Messages>\n"
                                 "<OptionsForm>\n13120=Options\n</OptionsForm>\n"
                                 "<OtherForms>\n17110=Search\n</OtherForms>\n";

class LanguageFile : public ::testing::Test {
protected:
    // Writes the bytes under the given name in the temporary folder and returns the full path.
    // Writing the same name again replaces the file, because WriteOnly truncates it.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("Test.lng"))
    {
        const QString fileName = FDir.path() + '/' + name;
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return fileName;
    }

    // Lets tests pass string literals. The text is taken as raw bytes, with no encoding applied.
    QString Write(const char* text, const QString& name = QStringLiteral("Test.lng"))
    {
        return Write(QByteArray(text), name);
    }

    // Each test gets its own fixture, so each starts with a new, empty folder that is removed
    // afterwards.
    QTemporaryDir FDir;
    TLanguage FLanguage;
};

}

TEST_F(LanguageFile, AllFiveSectionsLoad)
{
    EXPECT_TRUE(FLanguage.LoadLanguage(Write(FiveSections)));
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("Tools"));
    EXPECT_EQ(FLanguage.Get(lsMainForm, QStringLiteral("10110")), QStringLiteral("Paste a link"));
    EXPECT_EQ(FLanguage.Get(lsMessages, QStringLiteral("12110")), QStringLiteral("Paused"));
    EXPECT_EQ(FLanguage.Get(lsOptionsForm, QStringLiteral("13120")), QStringLiteral("Options"));
    EXPECT_EQ(FLanguage.Get(lsOtherForms, QStringLiteral("17110")), QStringLiteral("Search"));
    // Lookups stay within their section.
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("12110")), QString());
}

TEST_F(LanguageFile, EntryLineRules)
{
    struct Case {
        const char* what;
        const char* line;
        const char* id;
        const char* expected;
    };
    // The line is trimmed first. Everything from "//" on is then cut without trimming again, which
    // keeps "Options ". The ID must stand right before the first "=", and only that "=" splits the
    // line. 111510 does not answer for 11151.
    const Case cases[] = {
        { "blanks and tabs around the entry", " \t 11151=Options...  \t", "11151", "Options..." },
        { "comment after a blank keeps the blank", "11151=Options //the options menu", "11151", "Options " },
        { "comment right after the text", "11151=Options//x", "11151", "Options" },
        { "blank before the equals sign", "11151 =Options", "11151", "" },
        { "equals signs inside the text", "11151=a=b=c", "11151", "a=b=c" },
        { "empty text", "11151=", "11151", "" },
        { "IDs are matched as text", "111510=Long", "11151", "" },
        { "percent placeholders stay", "11330=About %s", "11330", "About %s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = QByteArray("<MainMenu>\n") + c.line + "\n</MainMenu>\n";
        TLanguage language;
        // The result is ignored: the file has only MainMenu, so the load reports failure, yet the
        // MainMenu it found is still read.
        language.LoadLanguage(Write(file));
        EXPECT_EQ(language.Get(lsMainMenu, QLatin1String(c.id)), QLatin1String(c.expected));
    }
}

TEST_F(LanguageFile, FirstEntryOfAnIdWins)
{
    // When 11150 appears twice, the earlier line answers and the later one is never reached.
    FLanguage.LoadLanguage(Write("<MainMenu>\n11150=First\n11151=Other\n11150=Second\n</MainMenu>\n"));
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("First"));
}

TEST_F(LanguageFile, EarlierTextContainingAnotherIdAnswersForIt)
{
    // Get answers with the first "11151=" it meets in line order, even in the middle of an earlier
    // text. That yields x, not Options.
    FLanguage.LoadLanguage(Write("<MainMenu>\n11150=Tools 11151=x\n11151=Options\n</MainMenu>\n"));
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11151")), QStringLiteral("x"));
}

TEST_F(LanguageFile, CommentsEmptyLinesAndStrayLinesAreHarmless)
{
    // A line starting with "//" after leading blanks is a comment, even if it holds an entry.
    // Empty lines and text outside sections do no harm.
    EXPECT_TRUE(FLanguage.LoadLanguage(Write("// header\n\n   \n"
                                             "<MainMenu>\n"
                                             "   // indented comment 11150=Wrong\n"
                                             "\n"
                                             "some stray words\n"
                                             "11150=Tools\n"
                                             "</MainMenu>\n"
                                             "text between sections\n"
                                             "<MainForm>\n10110=x\n</MainForm>\n"
                                             "<Messages>\n12110=x\n</Messages>\n"
                                             "<OptionsForm>\n13120=x\n</OptionsForm>\n"
                                             "<OtherForms>\n17110=x\n</OtherForms>\n")));
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("Tools"));
    // The section list keeps stray lines that are neither empty nor comments, in file order. Get
    // simply finds no ID in them.
    EXPECT_EQ(
        FLanguage.SLMainMenu, (QStringList { QStringLiteral("some stray words"), QStringLiteral("11150=Tools") }));
}

TEST_F(LanguageFile, MissingSectionKeepsThePreviousLanguageThere)
{
    ASSERT_TRUE(FLanguage.LoadLanguage(Write(FiveSections, QStringLiteral("First.lng"))));
    const char* withoutOtherForms = "<MainMenu>\n11150=Extras\n</MainMenu>\n"
                                    "<MainForm>\n10110=Link\n</MainForm>\n"
                                    "<Messages>\n12110=Pause\n</Messages>\n"
                                    "<OptionsForm>\n13120=Optionen\n</OptionsForm>\n";
    // A file without OtherForms reports failure, yet its four sections replace those of First.lng.
    // OtherForms keeps Search from the earlier load.
    EXPECT_FALSE(FLanguage.LoadLanguage(Write(withoutOtherForms, QStringLiteral("Second.lng"))));
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("Extras"));
    EXPECT_EQ(FLanguage.Get(lsOptionsForm, QStringLiteral("13120")), QStringLiteral("Optionen"));
    EXPECT_EQ(FLanguage.Get(lsOtherForms, QStringLiteral("17110")), QStringLiteral("Search"));
}

TEST_F(LanguageFile, MalformedSectionsAreNotFound)
{
    struct Case {
        const char* what;
        const char* mainMenu;
    };
    // Each case breaks only MainMenu and must leave it as the first load had it. A section needs
    // both tags in the right order and in exact case, and at least one line that is not a comment.
    // Nothing may follow the opening tag after a blank.
    const Case cases[] = {
        { "nothing between the tags", "<MainMenu>\n</MainMenu>\n" },
        { "only a comment between the tags", "<MainMenu>\n// nothing yet\n</MainMenu>\n" },
        { "closing tag only", "11150=Extras\n</MainMenu>\n" },
        { "opening tag only", "<MainMenu>\n11150=Extras\n" },
        { "closing tag before the opening tag", "</MainMenu>\n<MainMenu>\n11150=Extras\n</MainMenu>\n" },
        { "comment after the opening tag", "<MainMenu> // menus\n11150=Extras\n</MainMenu>\n" },
        { "tag in another letter case", "<mainmenu>\n11150=Extras\n</mainmenu>\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLanguage language;
        ASSERT_TRUE(language.LoadLanguage(Write(FiveSections)));
        // The rest is FiveSections from <MainForm> on, so only the MainMenu part differs from the
        // first load.
        const QByteArray rest = QByteArray(FiveSections).mid(QByteArray(FiveSections).indexOf("<MainForm>"));
        EXPECT_FALSE(language.LoadLanguage(Write(QByteArray(c.mainMenu) + rest)));
        EXPECT_EQ(language.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("Tools"));
    }
}

TEST_F(LanguageFile, CommentBehindTheOpeningTagWithoutABlankStillOpensIt)
{
    // Cutting at "//" leaves exactly "<MainMenu>" here. With a blank before "//", the kept blank
    // spoils the tag, as the malformed cases show.
    FLanguage.LoadLanguage(Write("<MainMenu>// menus\n11150=Tools\n</MainMenu>\n"));
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("Tools"));
}

TEST_F(LanguageFile, MissingFileChangesNothing)
{
    ASSERT_TRUE(FLanguage.LoadLanguage(Write(FiveSections)));
    // A path that does not exist returns false and leaves all five sections from the earlier load
    // in place.
    EXPECT_FALSE(FLanguage.LoadLanguage(FDir.path() + QStringLiteral("/Nowhere.lng")));
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("Tools"));
}

TEST_F(LanguageFile, NothingAnswersBeforeTheFirstLoad)
{
    // A fresh TLanguage answers every lookup with an empty QString.
    EXPECT_EQ(FLanguage.Get(lsMainMenu, QStringLiteral("11150")), QString());
    EXPECT_EQ(FLanguage.Get(lsOtherForms, QStringLiteral("17110")), QString());
}

TEST_F(LanguageFile, EncodingsAndLineEnds)
{
    const QString text = QString::fromUtf16(u"<Messages>\n12110=Pausiert \u00fc\u00df \u6682\u505c\n</Messages>\n");
    const QString expected = QString::fromUtf16(u"Pausiert \u00fc\u00df \u6682\u505c");
    // Encodes the whole file with the chosen line end. WriteBom puts the byte-order mark in front
    // when it is asked for.
    auto encode = [&](QStringConverter::Encoding encoding, bool bom, const QString& lineEnd) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        QString withEnds = text;
        withEnds.replace(QStringLiteral("\n"), lineEnd);
        return QByteArray(encoder.encode(withEnds));
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // UTF-8 with or without a mark and UTF-16 in either byte order with a mark must all give the
    // same text. CR LF and a lone CR must end lines as LF does.
    const Case cases[] = {
        { "UTF-8 without mark, LF", encode(QStringConverter::Utf8, false, QStringLiteral("\n")) },
        { "UTF-8 with mark, CR LF", encode(QStringConverter::Utf8, true, QStringLiteral("\r\n")) },
        { "UTF-16 LE with mark, CR", encode(QStringConverter::Utf16LE, true, QStringLiteral("\r")) },
        { "UTF-16 BE with mark, CR LF", encode(QStringConverter::Utf16BE, true, QStringLiteral("\r\n")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLanguage language;
        // The result is ignored because only Messages is present.
        language.LoadLanguage(Write(c.bytes));
        EXPECT_EQ(language.Get(lsMessages, QStringLiteral("12110")), expected);
    }
}

TEST_F(LanguageFile, ALoneSurrogateSpoilsOnlyItsOwnLine)
{
    // UTF-16 with a byte-order mark, written unit by unit so that the lone surrogate stays
    auto utf16WithLoneSurrogate = [](QString text) {
        // 0xD800 is a high surrogate with no low one after it, which is invalid UTF-16.
        text.replace(QStringLiteral("@"), QChar(0xD800));
        // FF FE is the little-endian UTF-16 mark, and every unit after it is written low byte
        // first.
        QByteArray bytes("\xFF\xFE");
        for (const QChar unit : text)
            bytes.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
        return bytes;
    };
    struct Case {
        const char* where;
        const char* line;
    };
    const Case cases[] = {
        { "in a comment line", "// a bad @ character" },
        { "in an entry", "11199=bad @ text" },
        { "alone on a line", "@" },
    };
    // The bad unit goes just after the MainMenu tag. The load must still find all five sections
    // and answer both from MainMenu and from the last section.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TLanguage language;
        QString text = QLatin1String(FiveSections);
        text.replace(QStringLiteral("<MainMenu>\n"), QStringLiteral("<MainMenu>\n") + QLatin1String(c.line) + '\n');
        EXPECT_TRUE(language.LoadLanguage(Write(utf16WithLoneSurrogate(text))));
        EXPECT_EQ(language.Get(lsMainMenu, QStringLiteral("11150")), QStringLiteral("Tools"));
        EXPECT_EQ(language.Get(lsOtherForms, QStringLiteral("17110")), QStringLiteral("Search"));
    }
}

TEST(LanguageFolders, FilesBesideTheProgramAreFoundByName)
{
    // Uses the real Languages folder beside the test binary and creates it only if it is absent.
    // It is removed at the end only in that case.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Languages");
    const bool madeFolder = !QDir(folder).exists();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList files = { QStringLiteral("Zz Test One.lng"), QStringLiteral("Zz Test Two.lng"),
        QStringLiteral("Zz Test Three.LNG"), QStringLiteral("Zz Test Four.txt") };
    for (const QString& name : files) {
        QFile file(folder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Only a lower-case ".lng" counts, so "Three.LNG" and the .txt file are left out. Names come
    // without the extension, and One comes before Two.
    const QStringList names = LanguageNames();
    EXPECT_TRUE(names.contains(QStringLiteral("Zz Test One")));
    EXPECT_TRUE(names.contains(QStringLiteral("Zz Test Two")));
    EXPECT_FALSE(names.contains(QStringLiteral("Zz Test Three")));
    EXPECT_FALSE(names.contains(QStringLiteral("Zz Test Four")));
    EXPECT_LT(names.indexOf(QStringLiteral("Zz Test One")), names.indexOf(QStringLiteral("Zz Test Two")));
    // LanguageFileName builds the path from the name alone, whether or not the file exists.
    EXPECT_EQ(LanguageFileName(QStringLiteral("Zz Test One")), folder + QStringLiteral("/Zz Test One.lng"));
    EXPECT_EQ(LanguageFileName(QStringLiteral("Zz Nowhere")), folder + QStringLiteral("/Zz Nowhere.lng"));

    // Removes only the files it wrote; rmdir leaves a folder that still holds other files.
    for (const QString& name : files)
        QFile::remove(folder + '/' + name);
    if (madeFolder)
        QDir().rmdir(folder);
}
