#include "windows/LinkButton.h"

#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Flat buttons draw no focus frame in most styles, so a keyboard user would not see which link
// Space opens: the frame is drawn here.
class TLinkButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
};

}

QPushButton* NewLinkButton(QWidget* parent)
{
    auto* button = new TLinkButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setBold(true);
    font.setUnderline(true);
    button->setFont(font);
    // the link colour of the palette in use stays readable on dark themes, where a fixed blue does not
    QPalette palette = button->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::Link));
    button->setPalette(palette);
    return button;
}
