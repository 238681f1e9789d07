/*
 * Tests that PlaylistRecordsFromListing turns each JSON line of a flat playlist listing into one
 * TPlaylistRecord and reports through haveImgs whether any record has a thumbnail. The first test
 * runs a table of single lines covering sites, missing or odd fields and titles that try to pass
 * for other fields. The second feeds a twelve-line CRLF listing to check that deleted entries drop
 * out, private ones stay unticked and order is kept.
 */
#include "shell/PlaylistRecords.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the listing line, whether it must yield a record, and the fields that
// record must carry; rows with kept false leave every field empty.
struct TRecordCase {
    const char* name;
    const char* line;
    bool kept;
    const char* title;
    const char* vurl;
    const char* imgurl;
    const char* imgid;
    bool vchecked;
};

// Lines as the tool's flat listing writes them, one entry each.
const TRecordCase RecordCases[] = {
    { "YouTube full address",
        R"({"_type": "url", "ie_key": "Youtube", "id": "dQw4w9WgXcQ", "url": "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "title": "Clip one"})",
        true, "Clip one", "https://www.youtube.com/watch?v=dQw4w9WgXcQ",
        "http://i.ytimg.com/vi/dQw4w9WgXcQ/default.jpg", "dQw4w9WgXcQ.jpg", true },
    { "YouTube bare id without a title becomes its watch address",
        R"({"_type": "url", "ie_key": "Youtube", "id": "abcDEF12345", "url": "abcDEF12345"})", true,
        "https://www.youtube.com/watch?v=abcDEF12345", "https://www.youtube.com/watch?v=abcDEF12345",
        "http://i.ytimg.com/vi/abcDEF12345/default.jpg", "abcDEF12345.jpg", true },
    { "ie_key in any case", R"({"ie_key": "YOUTUBE", "id": "k1", "url": "k1", "title": "Bare"})", true, "Bare",
        "https://www.youtube.com/watch?v=k1", "http://i.ytimg.com/vi/k1/default.jpg", "k1.jpg", true },
    { "Dailymotion",
        R"({"_type": "url", "ie_key": "Dailymotion", "id": "x7tgad0", "url": "https://www.dailymotion.com/video/x7tgad0", "title": "Daily"})",
        true, "Daily", "https://www.dailymotion.com/video/x7tgad0",
        "https://www.dailymotion.com/thumbnail/video/x7tgad0", "dai_x7tgad0.jpg", true },
    { "another site has no thumbnail",
        R"({"_type": "url", "ie_key": "Generic", "url": "http://127.0.0.1:8080/a.mp4", "title": "Feed entry"})", true,
        "Feed entry", "http://127.0.0.1:8080/a.mp4", "", "", true },
    { "no ie_key at all", R"({"url": "http://127.0.0.1/b.webm", "title": null})", true, "http://127.0.0.1/b.webm",
        "http://127.0.0.1/b.webm", "", "", true },
    { "missing url", R"({"ie_key": "Youtube", "id": "abc", "title": "No address"})", false, "", "", "", "", false },
    { "empty url", R"({"url": "", "title": "Empty"})", false, "", "", "", "", false },
    { "not JSON", "[download] Downloading playlist: feed", false, "", "", "", "", false },
    { "not an object", R"(["http://127.0.0.1/a.mp4"])", false, "", "", "", "", false },
    { "deleted", R"({"url": "http://127.0.0.1/d", "title": "[Deleted Video]"})", false, "", "", "", "", false },
    { "private starts unticked", R"({"url": "http://127.0.0.1/p", "title": "[PRIVATE video]"})", true,
        "[PRIVATE video]", "http://127.0.0.1/p", "", "", false },
    // a site's page is hostile: the title is cut at its own closing tag and cannot stand in for the address
    { "a title holding the record's tags",
        R"({"url": "http://127.0.0.1/real", "title": "Nice</title><vurl>--exec=touch /tmp/x</vurl>"})", true, "Nice",
        "http://127.0.0.1/real", "", "", true },
    { "an address that looks like a switch stays an address", R"({"url": "--exec=touch /tmp/x", "title": "Switch"})",
        true, "Switch", "--exec=touch /tmp/x", "", "", true },
    { "an id cannot lead the thumbnail out of its folder",
        R"({"ie_key": "Youtube", "id": "../../evil", "url": "https://www.youtube.com/watch?v=x", "title": "T"})", true,
        "T", "https://www.youtube.com/watch?v=x", "http://i.ytimg.com/vi/.._.._evil/default.jpg", ".._.._evil.jpg",
        true },
};

TEST(PlaylistRecordsTest, EachListingLineBecomesARecordByTheRules)
{
    for (const TRecordCase& c : RecordCases) {
        SCOPED_TRACE(c.name);
        // Starts true so each case can see the function clear it: a dropped line must leave it
        // false.
        bool haveImgs = true;
        const TPlaylistRecords records = PlaylistRecordsFromListing(QByteArray(c.line), haveImgs);
        // ASSERT ends the iteration on a count mismatch, so records.first() below is never called
        // on an empty list.
        ASSERT_EQ(records.size(), c.kept ? 1 : 0);
        if (!c.kept) {
            EXPECT_FALSE(haveImgs);
            continue;
        }
        const TPlaylistRecord& record = records.first();
        EXPECT_EQ(record.title, QString::fromUtf8(c.title));
        EXPECT_EQ(record.vurl, QString::fromUtf8(c.vurl));
        EXPECT_EQ(record.imgurl, QString::fromUtf8(c.imgurl));
        EXPECT_EQ(record.imgid, QString::fromUtf8(c.imgid));
        EXPECT_EQ(record.vchecked, c.vchecked);
        // haveImgs follows the single record: true exactly when a thumbnail address was built,
        // false for sites such as the Generic one.
        EXPECT_EQ(haveImgs, !record.imgurl.isEmpty());
    }
}

TEST(PlaylistRecordsTest, DeletedEntriesAreDroppedAndTheRestKeepTheirOrder)
{
    QByteArray listing;
    const char* titles[] = { "one", "[deleted video]", "two", "three", "[Private Video]", "four", "five",
        "[DELETED VIDEO]", "six", "seven", "eight", "nine" };
    // n counts every title, dropped ones too, so each address vN keeps the position of its line in
    // the listing.
    int n = 0;
    for (const char* title : titles)
        listing += QStringLiteral(R"({"url": "http://127.0.0.1/v%1", "title": "%2"})")
                       .arg(++n)
                       .arg(QString::fromUtf8(title))
                       .toUtf8()
            + "\r\n";
    bool haveImgs = true;
    const TPlaylistRecords records = PlaylistRecordsFromListing(listing, haveImgs);
    // Twelve lines less the two deleted ones (v2 and v8), matched whatever their case, leave ten.
    ASSERT_EQ(records.size(), 10);
    EXPECT_FALSE(haveImgs);
    QStringList order;
    int unticked = 0;
    for (const TPlaylistRecord& record : records) {
        order.append(record.vurl.section(u'/', -1));
        unticked += record.vchecked ? 0 : 1;
    }
    EXPECT_EQ(order, QStringList({ "v1", "v3", "v4", "v5", "v6", "v7", "v9", "v10", "v11", "v12" }));
    EXPECT_EQ(unticked, 1);
    // Index 3 is v5, the "[Private Video]" entry: v1, v3 and v4 come before it. It is the only
    // unticked record.
    EXPECT_FALSE(records[3].vchecked);
}

}
