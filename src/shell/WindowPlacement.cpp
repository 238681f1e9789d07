/*
 * Turns the saved placement text into numbers, using the current size and a centred position where
 * a value is missing or not a number, then keeps the window's top-left corner within the screen
 * rectangle.
 */
#include "shell/WindowPlacement.h"

#include <cmath>

namespace {

int IntOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

int Centred(int screenStart, int screenLength, int windowLength)
{
    // Example: a screen starting at 0 that is 1920 wide and an 801-wide window give 0 + lround(960
    // - 400.5) = 560.
    return screenStart + int(std::lround(screenLength / 2.0 - windowLength / 2.0));
}

}

TPlacement ComputeWindowPlacement(const TSavedPlacement& saved, QSize currentSize, const QRect& screen)
{
    TPlacement placement;
    placement.Height = IntOr(saved.Height, currentSize.height());
    placement.Width = IntOr(saved.Width, currentSize.width());
    placement.Top = IntOr(saved.Top, Centred(screen.top(), screen.height(), placement.Height));
    placement.Left = IntOr(saved.Left, Centred(screen.left(), screen.width(), placement.Width));
    const int state = IntOr(saved.WindowState, -1);
    if (state >= wsNormal && state <= wsMaximized) {
        placement.HasWindowState = true;
        placement.WindowState = TWindowState(state);
    }
    // Only the corner is tested; an off-screen top goes to the screen's top edge, while an
    // off-screen left is centred.
    if (placement.Top < screen.top() || placement.Top > screen.top() + screen.height())
        placement.Top = screen.top();
    if (placement.Left < screen.left() || placement.Left > screen.left() + screen.width())
        placement.Left = Centred(screen.left(), screen.width(), placement.Width);
    return placement;
}
