/*
 * Tests the format tables: the packed ITagTable string, the lookups of a format number's label,
 * container and kind, and two text helpers for the format list. The first test walks the whole
 * table and ties each entry to the lookups. The other tests pin single cases, including numbers
 * the table lacks and the edges of codec shortening and column padding.
 */
#include "sites/FormatTables.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(ITagTable, EntriesAreWellFormedAndAscending)
{
    // The table is one comma-separated string with a comma at both ends and no blanks, so every
    // entry has a comma on each side.
    const QString table = QLatin1String(ITagTable);
    ASSERT_TRUE(table.startsWith(QLatin1Char(',')));
    ASSERT_TRUE(table.endsWith(QLatin1Char(',')));
    EXPECT_FALSE(table.contains(QLatin1Char(' ')));
    // Each entry is a number, '-', a label such as 720p, 1080p60 or 128k, '=', a number, '+', and
    // one of -2, 0, 1, 3, 5 or 6.
    const QRegularExpression entry(QStringLiteral("^(\\d+)-(\\d+p(60)?|\\d+k)=(\\d+)\\+(-2|0|1|3|5|6)$"));
    // The outer commas are cut off before splitting so that no empty entries appear; 92 entries
    // are expected.
    const QStringList entries = table.mid(1, table.size() - 2).split(QLatin1Char(','));
    EXPECT_EQ(entries.size(), 92);
    int previous = 0;
    for (const QString& e : entries) {
        SCOPED_TRACE(e.toStdString());
        const QRegularExpressionMatch match = entry.match(e);
        ASSERT_TRUE(match.hasMatch());
        const int itag = match.captured(1).toInt();
        // Numbers must rise strictly, so a duplicate fails as well.
        EXPECT_GT(itag, previous);
        previous = itag;
        // every entry is reachable through the lookups
        EXPECT_EQ(GetITagLabel(itag), match.captured(2));
        EXPECT_FALSE(GetITagContainer(itag).isEmpty());
    }
}

TEST(GetITagLabel, FindsWholeItagOnly)
{
    // 0, -2 and 1 appear after '+' in entries but are not format numbers. Like 616 and 171, which
    // have no entry, they must give an empty label.
    struct Case {
        int itag;
        const char* label;
    } const cases[] = {
        { 5, "240p" }, // not the label of 35 or 85
        { 35, "480p" },
        { 85, "1080p" },
        { 138, "2160p60" },
        { 140, "128k" },
        { 702, "4320p" },
        { 616, "" },
        { 171, "" },
        { 0, "" },
        { -2, "" },
        { 1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itag);
        EXPECT_EQ(GetITagLabel(c.itag), QString::fromLatin1(c.label));
    }
}

TEST(GetITagContainer, MapsContainerCodes)
{
    // A number without an entry, such as 171 or 7, gives an empty container.
    struct Case {
        int itag;
        const char* container;
    } const cases[] = {
        { 92, "hls" },
        { 139, "m4a" },
        { 17, "3gp" },
        { 5, "flv" },
        { 18, "mp4" },
        { 43, "webm" },
        { 38, "mp4" }, // two-digit rank
        { 272, "webm" },
        { 702, "mp4" }, // last entry
        { 171, "" },
        { 0, "" },
        { 7, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itag);
        EXPECT_EQ(GetITagContainer(c.itag), QString::fromLatin1(c.container));
    }
}

TEST(GetITagKind, ClassifiesByNumber)
{
    // The kind comes from the number, not from the table: 171 has no entry yet gives 'a', and 0
    // falls to 'va'.
    struct Case {
        int itag;
        const char* kind;
    } const cases[] = {
        { 18, "va" },
        { 132, "va" },
        { 133, "v" },
        { 138, "v" },
        { 139, "a" },
        { 141, "a" },
        { 142, "v" },
        { 151, "va" },
        { 171, "a" },
        { 248, "v" },
        { 249, "a" },
        { 251, "a" },
        { 252, "v" },
        { 702, "v" },
        { 0, "va" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itag);
        EXPECT_EQ(GetITagKind(c.itag), QString::fromLatin1(c.kind));
    }
}

TEST(NormalizeCodecName, ShortNamesWithKindAndBitrateMarks)
{
    // Known names are shortened, so avc1.42001E becomes h264, vp09 becomes vp9 and av01 becomes
    // av1. Kind 'va' adds ' v&&a', and format number 601 adds ' hbr' while 600 does not. An empty
    // name, 'none' and '.x' give nothing, and other names are cut to 10 characters.
    struct Case {
        const char* codec;
        const char* kind;
        int itag;
        const char* expected;
    } const cases[] = {
        { "", "va", 18, "" },
        { "none", "va", 18, "" },
        { "none", "v", 700, "" },
        { "avc1.42001E", "va", 18, "h264 v&&a" },
        { "vp9", "v", 248, "vp9" },
        { "avc1.640028", "v", 699, "h264 hbr" },
        { "mp4a.40.2", "a", 140, "mp4a" },
        { "vp09.00.40.08", "v", 0, "vp9" },
        { "av01.0.08M.08", "v", 0, "av1" },
        { "opus", "a", 251, "opus" },
        { "H.264", "va", 0, "H.264 v&&a" },
        { "h.264.x", "v", 0, "h.264.x" },
        { "vp09.2", "v", 0, "vp9.2" },
        { "vp9.2", "v", 0, "vp9.2" },
        { "vp09.2.00", "v", 0, "vp09.2.00" },
        { "averyveryverylongcodec", "v", 0, "averyveryv" },
        { "avc1", "va", 601, "h264 v&&a hbr" },
        { "avc1", "va", 600, "h264 v&&a" },
        { ".x", "v", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        EXPECT_EQ(NormalizeCodecName(QString::fromLatin1(c.codec), QString::fromLatin1(c.kind), c.itag),
            QString::fromLatin1(c.expected));
    }
}

TEST(PadFormatColumn, PadsShortTextsMoreAndCutsLongOnes)
{
    // The result is always longer than the width, and texts under half the width get extra
    // padding. For example, '12345678' at width 16 gives 17 and '1234567' gives 18. A text longer
    // than the width is cut to width + 1, so 30 x's at width 26 give 27.
    struct Case {
        QString text;
        int width;
        qsizetype length;
    } const cases[] = {
        { QStringLiteral("1080p"), 16, 20 },
        { QStringLiteral("128k"), 16, 21 },
        { QStringLiteral("mp4"), 10, 14 },
        { QStringLiteral("3gpp"), 10, 14 },
        { QStringLiteral("webm"), 10, 12 },
        { QStringLiteral("m4a"), 10, 13 },
        { QStringLiteral(" "), 16, 24 },
        { QStringLiteral("117.74 MB"), 16, 17 },
        { QStringLiteral("12345678"), 16, 17 }, // exactly half the width: no extra
        { QStringLiteral("1234567"), 16, 18 },
        { QStringLiteral("vp9 v&&a"), 26, 32 },
        { QString(), 10, 16 },
        { QString(30, QLatin1Char('x')), 26, 27 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.width));
        const QString padded = PadFormatColumn(c.text, c.width);
        EXPECT_EQ(padded.size(), c.length);
        // Only blanks are added, so trimming gives back the text cut to width + 1.
        EXPECT_EQ(padded.trimmed(), c.text.left(c.width + 1).trimmed());
        EXPECT_TRUE(padded.startsWith(c.text.left(c.length)));
    }
    // A negative width gives an empty string.
    EXPECT_EQ(PadFormatColumn(QStringLiteral("x"), -5), QString());
}

} // namespace
