/*
 * Checks the subtitle language table and its three lookups. The table must hold 106 rows with the
 * expected first and last rows and unique codes. Code-to-name must match exactly, and name-to-code
 * must return the first row with that name. Every name in the joined list must turn back into
 * itself through both lookups.
 */
#include "i18n/SubtitleLanguages.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(SubtitleLangTable, HoldsEveryLanguageOnceByCode)
{
    const QList<TSubtitleLang>& table = SubtitleLangTable();
    ASSERT_EQ(table.size(), 106);
    // Row 0 is the "not use" row, whose name is a single blank, and it comes ahead of af.
    EXPECT_EQ(table.first().Code, QStringLiteral("not use"));
    EXPECT_EQ(table.first().Name, QStringLiteral(" "));
    EXPECT_EQ(table.at(1).Code, QStringLiteral("af"));
    EXPECT_EQ(table.last().Code, QStringLiteral("zu"));
    QSet<QString> codes;
    for (const TSubtitleLang& row : table) {
        EXPECT_FALSE(codes.contains(row.Code)) << row.Code.toStdString();
        codes.insert(row.Code);
        EXPECT_FALSE(row.Name.isEmpty());
    }
}

TEST(GetSubtitleLangName, ExactCodeOnly)
{
    struct Case {
        const char* code;
        const char* name;
    } const cases[] = {
        { "en", "English" },
        { "EN", "" },
        { "en-GB", "" },
        { "en-US", "" },
        { "\"de\"", "German" }, // a quoted JSON key
        { "\"de", "German" },
        { "zh-Hans", "Chinese (Simplified)" },
        { "zh-TW", "Chinese (Traditional)" },
        { "zh-Hant", "Chinese (Traditional)" },
        { "iw", "Hebrew" },
        { "fil", "Filipino" },
        { "zu", "Zulu" },
        { "not use", " " },
        { "", "" },
        { "\"", "" },
    };
    // Matching is exact and case-sensitive: EN and regional tags such as en-GB give an empty name.
    // Surrounding double quotes, as in a JSON key, are dropped, even a lone leading one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetSubtitleLangName(QString::fromUtf8(c.code)), QString::fromUtf8(c.name));
    }
}

TEST(GetSubtitleLangCode, ExactNameFirstRowWins)
{
    struct Case {
        const char* name;
        const char* code;
    } const cases[] = {
        { "English", "en" },
        { "Chinese (Traditional)", "zh-TW" },
        { " ", "not use" },
        { "english", "" },
        { "Western Frisian", "fy" },
        { "", "" },
    };
    // Two rows share the name Chinese (Traditional), and the first one's code, zh-TW, is returned.
    // Names also match case-sensitively.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetSubtitleLangCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code));
    }
}

TEST(GetSubtitleLangNames, EveryNameOnItsOwnLine)
{
    const QString names = GetSubtitleLangNames();
    ASSERT_TRUE(names.endsWith(QStringLiteral("Zulu\r\n")));
    QStringList lines = names.split(QStringLiteral("\r\n"));
    lines.removeLast();
    ASSERT_EQ(lines.size(), 106);
    EXPECT_EQ(lines.first(), QStringLiteral(" "));
    // Every name ends with CR LF, which leaves the empty last piece removed above. The shared name
    // appears twice, and the loop shows each name surviving the trip to a code and back.
    EXPECT_EQ(lines.count(QStringLiteral("Chinese (Traditional)")), 2);
    for (const QString& name : lines)
        EXPECT_EQ(GetSubtitleLangName(GetSubtitleLangCode(name)), name);
}

} // namespace
