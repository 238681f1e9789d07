#include "i18n/TextPattern.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char* pattern;
    QStringList arguments;
    const char* expected;
};

TEST(TextPattern, FillsPlaceholdersInOrderAndSurvivesHostileTexts)
{
    const PatternCase cases[] = {
        { "Speed: %s   Downloading: %d   Items: %d", { "1.00 MB/s", "2", "3" },
            "Speed: 1.00 MB/s   Downloading: 2   Items: 3" },
        { "Items: %d", { "0" }, "Items: 0" },
        { "100%% done %d", { "7" }, "100% done 7" },
        // an edited language file with more placeholders than arguments, or fewer
        { "%s %s %s", { "a" }, "a  " },
        { "no placeholder", { "a", "b" }, "no placeholder" },
        // a lone or unknown specifier stays as written; an argument is never read as a pattern
        { "50% %x %", { "%s" }, "50% %x %" },
        { "%s", { "%d%s" }, "%d%s" },
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FillTextPattern(QString::fromUtf8(c.pattern), c.arguments), QString::fromUtf8(c.expected));
    }
}

}
