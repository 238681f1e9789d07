/*
 * Checks how WithMnemonics gives each text an access letter not yet used by an earlier text or by
 * the letters passed as taken.
 */
#include "windows/Mnemonics.h"

#include <gtest/gtest.h>

namespace {

TEST(WithMnemonics, GivesEachTextALetterNoEarlierTextTook)
{
    // Worked case: "Quality" takes Q, so "Quit" cannot use its word start and takes the next free
    // letter, u. In the three "ab" texts, the third finds a and b both used and stays unmarked. A
    // literal "&" is doubled so it is shown rather than taken as a mnemonic.
    const struct {
        const char* name;
        QStringList texts;
        QString taken;
        QStringList expected;
    } cases[] = {
        { "word starts first", { "Save downloads to", "Simultaneous downloads", "Start with the system" }, {},
            { "&Save downloads to", "Simultaneous &downloads", "Start &with the system" } },
        { "any free letter when the word starts are taken", { "Quality", "Quit" }, {}, { "&Quality", "Q&uit" } },
        { "letter case counts as one letter", { "save", "Save" }, {}, { "&save", "S&ave" } },
        { "letters taken elsewhere", { "Codec" }, "c", { "C&odec" } },
        { "no free letter", { "ab", "ab", "ab" }, {}, { "&ab", "a&b", "ab" } },
        { "an ampersand is shown as written", { "Tom & Jerry" }, {}, { "&Tom && Jerry" } },
        { "digits count", { "4K", "4k only" }, {}, { "&4K", "4k &only" } },
        { "an empty text", { "" }, {}, { "" } },
        { "letters beyond ASCII", { "Übersicht", "übrig" }, {}, { "&Übersicht", "ü&brig" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithMnemonics(c.texts, c.taken), c.expected);
    }
}

}
