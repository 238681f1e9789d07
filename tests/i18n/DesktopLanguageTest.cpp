/*
 * Checks that LanguageForUiLanguages goes through the desktop's UI language tags in order and
 * returns the name of the first shipped language that matches, or an empty string when none does.
 */
#include "i18n/DesktopLanguage.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopLanguage, TheFirstDesktopLanguageWithAFileIsTaken)
{
    const QStringList shipped = { "Chinese", "English", "French", "German", "Russian", "Spanish" };
    struct TCase {
        const char* what;
        QStringList uiLanguages;
        QString expected;
    };
    // Tags may come with a hyphen or an underscore and with script or region parts. A later tag is
    // tried only when the earlier one has no file: pt-BR then fr-FR gives French.
    const TCase cases[] = {
        { "German desktop", { "de-DE" }, "German" },
        { "German as spoken in Austria", { "de-AT", "de" }, "German" },
        { "Simplified Chinese", { "zh-Hans-CN", "zh-CN", "zh" }, "Chinese" },
        { "Chinese written with an underscore", { "zh_CN" }, "Chinese" },
        { "Russian", { "ru-RU" }, "Russian" },
        { "Spanish of Mexico", { "es-MX" }, "Spanish" },
        { "French of Canada", { "fr-CA" }, "French" },
        { "English", { "en-US" }, "English" },
        { "no file for the first, the second wanted has one", { "pt-BR", "fr-FR" }, "French" },
        { "no file for any", { "pt-BR", "ja-JP" }, "" },
        { "the C locale", { "C" }, "" },
        { "nothing known", {}, "" },
        { "a tag that names no language", { "xx-YY" }, "" },
    };
    // All cases run in one test, so SCOPED_TRACE names the case that failed.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LanguageForUiLanguages(c.uiLanguages, shipped), c.expected);
    }
}

}
