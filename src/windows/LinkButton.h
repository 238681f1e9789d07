#pragma once

class QPushButton;
class QWidget;

// A button that looks like a link (bold, underlined, in the palette's link colour, hand cursor)
// for the windows' "open something" captions. Being a button, it is reached with Tab, pressed
// with Space or Enter, and offered to screen readers as something to press.
QPushButton* NewLinkButton(QWidget* parent);
