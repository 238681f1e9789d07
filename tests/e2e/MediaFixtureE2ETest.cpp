#include "MediaFixture.h"

#include "util/WorkingFolders.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using test::TMediaFixture;
namespace media = test::media;

// The playlist listing the program runs, straight through the tool: one JSON object a line.
QList<QByteArray> FlatPlaylist(const QString& url)
{
    QProcess tool;
    tool.start(ToolProgramPath(QString(), "yt-dlp"), { "-j", "--flat-playlist", "--", url });
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    QList<QByteArray> lines = tool.readAllStandardOutput().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// Later tests build on what the served media look like to the tool; this pins it down.
TEST(MediaFixtureE2E, PlaylistPageAndFeedAreListedEntryByEntry)
{
    const TMediaFixture& fixture = TMediaFixture::Get();
    ASSERT_TRUE(fixture.Ready()) << fixture.Error.toStdString();

    const QList<QByteArray> page = FlatPlaylist(fixture.Url(media::PlaylistPage));
    ASSERT_EQ(page.size(), media::PlaylistPageEntries);
    for (int index = 0; index < page.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(page[index].contains(QString("\"id\": \"page-%1\"").arg(index + 1).toUtf8()))
            << page[index].left(300).toStdString();
        EXPECT_TRUE(page[index].contains(QString("\"title\": \"Test videos (%1)\"").arg(index + 1).toUtf8()));
    }

    const QList<QByteArray> feed = FlatPlaylist(fixture.Url(media::PlaylistFeed));
    ASSERT_EQ(feed.size(), 3);
    EXPECT_TRUE(feed[0].contains("\"title\": \"First clip\""));
    EXPECT_TRUE(feed[0].contains(fixture.Url(media::DirectMp4).toUtf8()));
}

}
