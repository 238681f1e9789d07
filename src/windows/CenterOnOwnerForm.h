#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a secondary window of the given frame size goes: centred on the reference window's frame
// (halves rounded), then pulled inside the screen's available area so that a main window dragged
// half off the screen does not put its dialogs out of reach.
QPoint CenteredOnReference(const QRect& reference, QSize size, const QRect& screen);

// Centres the window on the window it belongs to (the main window for the options and about
// windows, the options window for the proxy window), keeping its size. Does nothing for a window
// without an owner.
void CenterOnOwnerForm(QWidget* form);
