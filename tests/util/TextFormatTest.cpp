/*
 * Tests FormatFileSize, FormatDuration and the XML helpers. The fixture sets the default locale to
 * US English so decimal separators are dots, and restores the system locale afterwards so the
 * setting does not leak into later tests. One test switches to German inside the fixture and is
 * undone the same way.
 */
#include "util/TextFormat.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class TextFormatTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Up to 1 MiB a size shows in KB with the KB decimals, up to 1 GiB in MB, and above that in GB,
// both with the MB decimals; there is no larger unit. For example 123456789 / 1048576 = 117.737…,
// rounded to 117.74 MB, and 5 TiB shows as 5120.00 GB.
TEST_F(TextFormatTest, FormatFileSizePicksUnitAboveEachBoundary)
{
    struct Case {
        qint64 bytes;
        const char* expected;
    } const cases[] = {
        { 0, "0.0 KB" },
        { 1536, "1.5 KB" },
        { 1048576, "1024.0 KB" }, // exactly 1 MiB stays in KB
        { 1048577, "1.00 MB" },
        { 123456789, "117.74 MB" },
        { 1073741824, "1024.00 MB" }, // exactly 1 GiB stays in MB
        { 1073741825, "1.00 GB" },
        { 2147483648LL, "2.00 GB" },
        { 5LL * 1024 * 1024 * 1024 * 1024, "5120.00 GB" },
        { -2048, "-2.0 KB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatFileSize(2, 1, c.bytes), QString::fromLatin1(c.expected));
    }
}

TEST_F(TextFormatTest, FormatFileSizeHonoursEachDecimalsCount)
{
    struct Case {
        int mbDecimals;
        int kbDecimals;
        qint64 bytes;
        const char* expected;
    } const cases[] = {
        { 1, 0, 1536, "2 KB" },
        { 1, 3, 1536, "1.500 KB" },
        { 1, 0, 123456789, "117.7 MB" },
        { 3, 0, 123456789, "117.738 MB" },
        { 3, 0, 2147483648LL, "2.000 GB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatFileSize(c.mbDecimals, c.kbDecimals, c.bytes), QString::fromLatin1(c.expected));
    }
}

TEST_F(TextFormatTest, FormatFileSizeLeavesTextUnchangedForDecimalsOutsideTheLists)
{
    // KB decimals are accepted from 0 to 3; a count out of range returns the previous text
    // unchanged.
    const QString previous = QStringLiteral("previous");
    EXPECT_EQ(FormatFileSize(0, 1, 123456789, previous), previous); // MB needs 1 to 3
    EXPECT_EQ(FormatFileSize(4, 1, 2147483648LL, previous), previous);
    EXPECT_EQ(FormatFileSize(2, 4, 1536, previous), previous);
    EXPECT_EQ(FormatFileSize(2, -1, 1536, previous), previous);
    // only the decimals of the unit in use count
    EXPECT_EQ(FormatFileSize(0, 1, 1536, previous), QStringLiteral("1.5 KB"));
}

TEST_F(TextFormatTest, FormatFileSizeUsesTheLocaleDecimalSeparatorWithoutGrouping)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFileSize(2, 1, 2147483648LL), QStringLiteral("2,00 GB"));
    // No digit grouping: 1024 stays one run of digits before the comma.
    EXPECT_EQ(FormatFileSize(2, 1, 1048576), QStringLiteral("1024,0 KB"));
}

TEST_F(TextFormatTest, FormatDuration)
{
    struct Case {
        double days;
        const char* expected;
    } const cases[] = {
        { 0, "00:00:00" },
        { 0.5, "12:00:00" },
        { 1.0 / 86400, "00:00:01" },
        { (3600.0 + 2 * 60 + 3) / 86400, "01:02:03" },
        { 0.999999999, "24:00:00" }, // rounds up to the full day
        { 1, "24:00:00" },
        { 1.5, "36:00:00" },
        { 10, "240:00:00" },
        { 1 + 61.0 / 86400, "24:01:01" },
        { 1000, "24000:00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatDuration(c.days), QString::fromLatin1(c.expected));
    }
}

TEST_F(TextFormatTest, FormatDurationStaysWellFormedOnAbsurdInput)
{
    // NaN and infinity give zero, a huge value only needs the right shape, and a negative value
    // drops its sign.
    EXPECT_EQ(FormatDuration(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("00:00:00"));
    EXPECT_EQ(FormatDuration(std::numeric_limits<double>::infinity()), QStringLiteral("00:00:00"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+:\\d\\d:\\d\\d$")).match(FormatDuration(1e300)).hasMatch());
    EXPECT_EQ(FormatDuration(-0.5), QStringLiteral("12:00:00"));
}

// The value is the raw text between the opening and closing tag, nested markup included; letter
// case must match, and a missing or misplaced tag gives an empty result.
TEST(GetXMLTagValue, TakesFirstOpeningAndFirstClosingTag)
{
    struct Case {
        const char* text;
        const char* tag;
        const char* expected;
    } const cases[] = {
        { "<a><ID>5</ID></a>", "ID", "5" },
        { "<a><ID>5</ID></a>", "a", "<ID>5</ID>" },
        { "<a><ID>5</ID></a>", "name", "" },
        { "<x></x>", "x", "" },
        { "<id>1</id><id>2</id>", "id", "1" },
        { "<ID>5</ID>", "id", "" }, // letter case counts
        { "<id>unterminated", "id", "" },
        { "</id><id>7", "id", "" }, // closing tag before the opening one
        { "only</id>", "id", "" }, // no opening tag
        { "<t>a &amp; b</t>", "t", "a &amp; b" }, // entities are the caller's business
        { "<state>success</state><id>12</id>", "state", "success" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 / %2").arg(QString::fromLatin1(c.text), QString::fromLatin1(c.tag)).toStdString());
        EXPECT_EQ(
            GetXMLTagValue(QString::fromLatin1(c.text), QString::fromLatin1(c.tag)), QString::fromLatin1(c.expected));
    }
}

TEST(XMLEscape, ReplacesTheFiveSpecialCharacters)
{
    EXPECT_EQ(XMLEscape(QStringLiteral("a&b\"c<d>e'f")), QStringLiteral("a&amp;b&quot;c&lt;d&gt;e&apos;f"));
    // An existing entity gets its ampersand escaped again, so entities in the input are treated as
    // plain text.
    EXPECT_EQ(XMLEscape(QStringLiteral("&lt;")), QStringLiteral("&amp;lt;"));
    EXPECT_EQ(XMLEscape(QString()), QString());
}

// Entity names match in any case, and &amp; is replaced last so &amp;lt; yields &lt; rather than
// <; unknown entities and bare ampersands pass through.
TEST(XMLUnescape, ReplacesAmpersandLastAndIgnoresCase)
{
    struct Case {
        const char* text;
        const char* expected;
    } const cases[] = {
        { "a&amp;b&quot;c&lt;d&gt;e&apos;f", "a&b\"c<d>e'f" },
        { "&amp;lt;", "&lt;" },
        { "&AMP;&LT;&Quot;", "&<\"" },
        { "no entities", "no entities" },
        { "&unknown; &", "&unknown; &" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XMLUnescape(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected));
    }
}

// The round trip must give back the original even for text that already looks escaped or
// percent-encoded, and for non-ASCII characters.
TEST(XMLEscape, UnescapeUndoesEscapeForEveryText)
{
    const char* const texts[] = {
        "",
        "plain",
        "&lt;",
        "&amp;amp;",
        "&AMP;",
        "<a href=\"x\">it's</a>",
        "&&&;;;",
        "&quot&quot;",
        "%26amp%3B",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString original = QString::fromUtf8(text);
        EXPECT_EQ(XMLUnescape(XMLEscape(original)), original);
    }
    const QString unicode = QStringLiteral("Привет & «ü» <ok>");
    EXPECT_EQ(XMLUnescape(XMLEscape(unicode)), unicode);
}

} // namespace
