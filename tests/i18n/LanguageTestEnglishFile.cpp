/*
 * Loads the shipped English.lng and checks it against every ID range in ProgramTexts. Each ID must
 * have a text that is not blank and has no blanks around it. Its placeholders must equal the ones
 * FormatTexts lists for it, or be empty when it is not listed.
 */
#include "Placeholders.h"

#include "i18n/Language.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::Placeholders;

// An inclusive range of IDs within one section. When first equals last, it names a single ID.
struct TTextId {
    TLanguageSection section;
    int first;
    int last;
};

// Every text the program looks up.
const TTextId ProgramTexts[] = {
    { lsMainForm, 10110, 10123 },
    { lsMainForm, 10130, 10130 },
    { lsMainForm, 10150, 10150 },
    { lsMainForm, 10160, 10166 },
    { lsMainMenu, 11150, 11152 },
    { lsMainMenu, 11154, 11154 },
    { lsMainMenu, 11160, 11163 },
    { lsMainMenu, 11310, 11320 },
    { lsMainMenu, 11330, 11330 },
    { lsMainMenu, 11350, 11353 },
    { lsMessages, 12110, 12117 },
    { lsMessages, 12120, 12127 },
    { lsMessages, 12130, 12131 },
    { lsMessages, 12220, 12220 },
    { lsMessages, 12230, 12230 },
    { lsOptionsForm, 13120, 13120 },
    { lsOptionsForm, 13130, 13145 },
    { lsOtherForms, 14110, 14110 },
    { lsOtherForms, 14120, 14122 },
    { lsOtherForms, 15110, 15115 },
    { lsOtherForms, 16110, 16110 },
    { lsOtherForms, 16112, 16112 },
    { lsOtherForms, 16120, 16122 },
    { lsOtherForms, 17110, 17110 },
    { lsOtherForms, 17120, 17120 },
};

// The arguments the program fills into its format texts, in order; every other text has none.
struct TFormatText {
    TLanguageSection section;
    int id;
    const char* placeholders;
};

// The checking loop takes the last matching row, so a repeated ID here would override the earlier
// one.
const TFormatText FormatTexts[] = {
    { lsMainForm, 10117, "%d" },
    { lsMainForm, 10120, "%d" },
    { lsMainForm, 10121, "%s%d%d" },
    { lsMainForm, 10122, "%d" },
    { lsMainMenu, 11330, "%s" },
    { lsMessages, 12220, "%s%s" },
    { lsOtherForms, 16110, "%s" },
    { lsOtherForms, 16121, "%s" },
    { lsOtherForms, 17120, "%d%d" },
};

class EnglishLanguageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FLanguage.LoadLanguage(QStringLiteral(CLIPWELL_SOURCE_DIR "/Languages/English.lng")));
    }

    TLanguage FLanguage;
};

}

TEST_F(EnglishLanguageFile, HasATextForEveryId)
{
    for (const TTextId& range : ProgramTexts) {
        for (int id = range.first; id <= range.last; ++id) {
            SCOPED_TRACE(id);
            // IDs are looked up by their decimal text, so 10110 becomes "10110".
            const QString text = FLanguage.Get(range.section, QString::number(id));
            // Trimming first makes a text of blanks alone fail too. The next check forbids blanks
            // around a real text.
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_EQ(text, text.trimmed());
        }
    }
}

TEST_F(EnglishLanguageFile, FormatTextsHaveThePlaceholdersTheProgramFills)
{
    for (const TTextId& range : ProgramTexts) {
        for (int id = range.first; id <= range.last; ++id) {
            SCOPED_TRACE(id);
            QString expected;
            for (const TFormatText& format : FormatTexts) {
                if (format.section == range.section && format.id == id)
                    expected = QLatin1String(format.placeholders);
            }
            // An ID missing from FormatTexts expects an empty string, so a stray %s or %d in any
            // other text fails.
            EXPECT_EQ(Placeholders(FLanguage.Get(range.section, QString::number(id))), expected);
        }
    }
}
