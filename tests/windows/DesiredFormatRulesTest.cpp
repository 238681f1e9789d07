/*
 * Table tests for the desired-format rules, which work without any widgets: prefix lookup in the
 * combo item lists, the coupling of codec with container and frame rate, and reading option values
 * back out of item texts.
 */
#include "windows/DesiredFormatRules.h"

#include <gtest/gtest.h>

namespace {

TEST(FindComboItemByPrefix, FindsTheFirstItemThatBeginsWithTheText)
{
    // The match ignores letter case and picks the first prefix match, so "h264" finds item 1
    // before "h264 v&&a" at 2. A text that matches nothing falls back to a list-specific item: 2
    // for resolutions and frame rates, 0 for containers. An empty list gives −1.
    const struct {
        const char* name;
        QStringList items;
        QString text;
        int expected;
    } cases[] = {
        { "a resolution", DesiredResolutionItems(), "1080p", 2 },
        { "an audio bitrate", DesiredResolutionItems(), "256k", 8 },
        { "the whole item", DesiredResolutionItems(), "720p (HD)", 3 },
        { "letter case ignored", DesiredResolutionItems(), "2160P", 1 },
        { "an unknown resolution", DesiredResolutionItems(), "999p", 2 },
        { "an empty resolution (no empty item)", DesiredResolutionItems(), "", 2 },
        { "a frame rate", DesiredFpsItems(), "25", 0 },
        { "an unlisted frame rate", DesiredFpsItems(), "24", 2 },
        { "the empty codec", DesiredCodecItems(), "", 0 },
        { "the first of two codecs that match", DesiredCodecItems(), "h264", 1 },
        { "h264 with its audio", DesiredCodecItems(), "h264 v&&a", 2 },
        { "vp9.2", DesiredCodecItems(), "vp9.2", 6 },
        { "a container", DesiredExtItems(), "webm", 1 },
        { "an unknown container shows the first, mp4", DesiredExtItems(), "mkv", 0 },
        { "an empty container", DesiredExtItems(), "", 0 },
        { "an empty list", {}, "mp4", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindComboItemByPrefix(c.items, c.text), c.expected);
    }
}

TEST(DesiredFormatCoupling, ACodecChoiceBringsTheContainerAndFrameRateItNeeds)
{
    // Fields are listed as container, frame rate, codec. vp9.2 forces webm and 60Hz, but keeps
    // 50Hz; vp9 forces webm. h264 v&&a forces mp4 and caps 60Hz at 30Hz, keeping 25Hz. h264 and
    // both av1 forms force mp4. An empty codec changes nothing.
    const struct {
        TDesiredFormatSelection before;
        TDesiredFormatSelection after;
    } cases[] = {
        { { "mp4", "25Hz", "vp9.2" }, { "webm", "60Hz", "vp9.2" } },
        { { "mp4", "50Hz", "vp9.2" }, { "webm", "50Hz", "vp9.2" } },
        { { "mp4", "30Hz", "vp9" }, { "webm", "30Hz", "vp9" } },
        { { "webm", "60Hz", "h264 v&&a" }, { "mp4", "30Hz", "h264 v&&a" } },
        { { "mp4", "30Hz", "h264 v&&a" }, { "mp4", "30Hz", "h264 v&&a" } },
        { { "mp4", "25Hz", "h264 v&&a" }, { "mp4", "25Hz", "h264 v&&a" } },
        { { "webm", "60Hz", "h264" }, { "mp4", "60Hz", "h264" } },
        { { "webm", "50Hz", "av1" }, { "mp4", "50Hz", "av1" } },
        { { "webm", "25Hz", "av1 hbr" }, { "mp4", "25Hz", "av1 hbr" } },
        { { "webm", "25Hz", "" }, { "webm", "25Hz", "" } },
        { { "mp4", "", "vp9.2" }, { "webm", "60Hz", "vp9.2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.before.Codec + " " + c.before.Ext + " " + c.before.Fps).toStdString());
        EXPECT_EQ(SelectionAfterCodecChange(c.before), c.after);
    }
}

TEST(DesiredFormatCoupling, AContainerChoiceClearsACodecItCannotHold)
{
    // The container choice never changes itself or the frame rate; only a codec it cannot hold is
    // cleared. webm keeps vp9, mp4 keeps av1, and every other pair here is cleared.
    const struct {
        TDesiredFormatSelection before;
        QString codecAfter;
    } cases[] = {
        { { "webm", "25Hz", "av1" }, "" },
        { { "webm", "25Hz", "av1 hbr" }, "" },
        { { "webm", "25Hz", "h264" }, "" },
        { { "webm", "25Hz", "h264 v&&a" }, "" },
        { { "webm", "25Hz", "vp9" }, "vp9" },
        { { "mp4", "60Hz", "vp9.2" }, "" },
        { { "mp4", "25Hz", "vp9" }, "" },
        { { "mp4", "25Hz", "av1" }, "av1" },
        { { "mp4", "25Hz", "" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.before.Ext + " " + c.before.Codec).toStdString());
        const TDesiredFormatSelection after = SelectionAfterExtChange(c.before);
        EXPECT_EQ(after.Codec, c.codecAfter);
        EXPECT_EQ(after.Ext, c.before.Ext);
        EXPECT_EQ(after.Fps, c.before.Fps);
    }
}

TEST(DesiredFormatItems, ReadBackAsTheOptionsStoreThem)
{
    // An item is cut at its first space after the text, so "1080p (full HD)" gives "1080p". A
    // leading space makes " 720p" come back whole.
    const struct {
        QString item;
        QString resolution;
    } resolutions[] = {
        { "1080p (full HD)", "1080p" },
        { "480p", "480p" },
        { "256k (audio)", "256k" },
        { " 720p", " 720p" },
        { "", "" },
    };
    for (const auto& c : resolutions)
        EXPECT_EQ(DesiredResolutionOfItem(c.item), c.resolution) << c.item.toStdString();

    // DesiredFpsOfItem falls back to 25 when an item has no number. FpsOfItem gives 0 for the same
    // items, which marks them as carrying no rate.
    const struct {
        QString item;
        quint32 fps;
        int coupledFps;
    } rates[] = {
        { "25Hz", 25, 25 },
        { "60Hz", 60, 60 },
        { "Hz", 25, 0 },
        { "", 25, 0 },
        { "fast", 25, 0 },
    };
    for (const auto& c : rates) {
        EXPECT_EQ(DesiredFpsOfItem(c.item), c.fps) << c.item.toStdString();
        EXPECT_EQ(FpsOfItem(c.item), c.coupledFps) << c.item.toStdString();
    }
}

}
