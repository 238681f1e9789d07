/*
 * Checks ComputeWindowPlacement, which turns saved text values for size, position and window state
 * into a placement on a screen rectangle. Missing or non-numeric values fall back to the given
 * size and a centred position. Positions off the screen are pulled back, and a state counts only
 * when it is a known number.
 */
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// With this screen and the design size, centring gives top (1080 - 632) / 2 = 224 and left (1920 -
// 900) / 2 = 510. These are the values expected whenever nothing usable is saved.
const QRect Screen1080(0, 0, 1920, 1080);
const QSize DesignSize(900, 632);

struct PlacementCase {
    const char* name;
    // Saved text in the order height, width, top, left and state, as the 'saved values' case
    // shows.
    TSavedPlacement saved;
    int top;
    int left;
    int height;
    int width;
    // Whether a state was taken from the saved text; when it was not, state stays wsNormal.
    bool hasState;
    TWindowState state;
};

TEST(WindowPlacement, SavedValuesAreUsedAndPulledBackOntoTheScreen)
{
    // A top below the screen or above it goes to 0, while a left outside the screen is centred,
    // using a saved width if there is one: (1920 - 1000) / 2 = 460. The edges 1080 and 1920
    // themselves count as on the screen.
    const PlacementCase cases[] = {
        { "nothing saved: current size, centred", {}, 224, 510, 632, 900, false, wsNormal },
        { "saved values", { "500", "700", "40", "60", "0" }, 40, 60, 500, 700, true, wsNormal },
        { "top far below the screen goes to the top", { "500", "700", "5000", "60", "" }, 0, 60, 500, 700, false,
            wsNormal },
        { "top above the screen goes to the top", { "", "", "-3", "60", "" }, 0, 60, 632, 900, false, wsNormal },
        { "left off the screen is centred", { "", "", "40", "-20", "" }, 40, 510, 632, 900, false, wsNormal },
        { "left beyond the width is centred with the saved width", { "", "1000", "40", "1921", "" }, 40, 460, 632, 1000,
            false, wsNormal },
        { "the screen edges themselves are on it", { "", "", "1080", "1920", "" }, 1080, 1920, 632, 900, false,
            wsNormal },
        { "words are no numbers", { "tall", "wide", "up", "left", "" }, 224, 510, 632, 900, false, wsNormal },
        { "maximised", { "", "", "", "", "2" }, 224, 510, 632, 900, true, wsMaximized },
        { "minimised", { "", "", "", "", "1" }, 224, 510, 632, 900, true, wsMinimized },
        // an unknown state is ignored and the corrections still run
        { "unknown state", { "", "", "5000", "-20", "x" }, 0, 510, 632, 900, false, wsNormal },
        { "state out of range", { "", "", "", "", "7" }, 224, 510, 632, 900, false, wsNormal },
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TPlacement placement = ComputeWindowPlacement(c.saved, DesignSize, Screen1080);
        EXPECT_EQ(placement.Top, c.top);
        EXPECT_EQ(placement.Left, c.left);
        EXPECT_EQ(placement.Height, c.height);
        EXPECT_EQ(placement.Width, c.width);
        EXPECT_EQ(placement.HasWindowState, c.hasState);
        EXPECT_EQ(placement.WindowState, c.state);
    }
}

TEST(WindowPlacement, ScreensThatDoNotStartAtTheOriginKeepTheirOffsets)
{
    // a desktop whose left screen lies at negative coordinates
    const QRect desktop(-1280, 0, 3200, 1080);
    // -1000 lies between -1280 and 1920, so it is kept as it is.
    const TPlacement kept = ComputeWindowPlacement({ "", "", "100", "-1000", "" }, DesignSize, desktop);
    EXPECT_EQ(kept.Left, -1000);
    // -1400 lies left of the desktop, so the window is centred in it: -1280 + 3200 / 2 - 900 / 2 =
    // -130.
    const TPlacement centred = ComputeWindowPlacement({ "", "", "100", "-1400", "" }, DesignSize, desktop);
    EXPECT_EQ(centred.Left, -1280 + 1600 - 450);
}

}
