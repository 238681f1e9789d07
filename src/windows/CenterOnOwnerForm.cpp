/*
 * Places a secondary window centred on its owner's frame and kept inside the available area of the
 * owner's screen. CenterOnOwnerForm gathers the geometry from the widgets, and CenteredOnReference
 * does the arithmetic on plain rectangles.
 */
#include "windows/CenterOnOwnerForm.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

int CentredStart(int referenceStart, int referenceLength, int length)
{
    // Rounding is half away from zero. A 600-wide reference and a 401-wide window give 99.5, which
    // becomes an offset of 100.
    return referenceStart + int(std::lround((referenceLength - length) / 2.0));
}

// Keeps [start, start + length) inside the screen's span; a window longer than the screen starts
// at the screen's start.
int Inside(int start, int length, int screenStart, int screenLength)
{
    // For example, a start of 1900 with length 600 on a screen from 0 of width 1920 gives
    // min(1900, 1320), so the start becomes 1320.
    return std::max(screenStart, std::min(start, screenStart + screenLength - length));
}

}

QPoint CenteredOnReference(const QRect& reference, QSize size, const QRect& screen)
{
    int left = CentredStart(reference.left(), reference.width(), size.width());
    int top = CentredStart(reference.top(), reference.height(), size.height());
    // An invalid rectangle, passed when the owner has no screen, leaves the centred position
    // unclamped.
    if (screen.isValid()) {
        left = Inside(left, size.width(), screen.left(), screen.width());
        top = Inside(top, size.height(), screen.top(), screen.height());
    }
    return { left, top };
}

void CenterOnOwnerForm(QWidget* form)
{
    if (!form || !form->parentWidget())
        return;
    const QWidget* owner = form->parentWidget()->window();
    const QScreen* screen = owner->screen();
    // Frame geometry is used on both sides, so title bars and borders count when centring.
    form->move(CenteredOnReference(
        owner->frameGeometry(), form->frameGeometry().size(), screen ? screen->availableGeometry() : QRect()));
}
