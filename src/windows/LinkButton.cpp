#include "windows/LinkButton.h"

#include <QPushButton>

QPushButton* NewLinkButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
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
