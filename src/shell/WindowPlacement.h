#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The main window's saved size, position and state as the settings store holds them: text, empty
// when never written.
struct TSavedPlacement {
    QString Height;
    QString Width;
    QString Top;
    QString Left;
    QString WindowState; // "0" normal, "1" minimised, "2" maximised
};

enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct TPlacement {
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;
    bool HasWindowState = false;
    TWindowState WindowState = wsNormal;
};

// Where the window opens: the saved values, with defaults from the window's current size and
// centred on the screen for what is missing or not a number, and pulled back onto the screen
// when the saved position lies off it (a monitor that is gone, a resolution that shrank).
// A window state that is not a known number is ignored rather than letting it skip the
// corrections, so that the window never opens out of reach.
TPlacement ComputeWindowPlacement(const TSavedPlacement& saved, QSize currentSize, const QRect& screen);

// The cheap change detector of the periodic placement save.
inline int PlacementSum(const TPlacement& placement)
{
    return placement.Top + int(placement.WindowState) + placement.Height + placement.Width + placement.Left;
}
