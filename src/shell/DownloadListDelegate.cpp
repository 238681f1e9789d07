#include "shell/DownloadListDelegate.h"

#include "model/DownloadFileData.h"
#include "shell/DownloadListModel.h"
#include "util/Thumbnail.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int ThumbnailLeft = 1;
constexpr int ThumbnailTop = 1;
// The bar starts beside the thumbnail and leaves this much room for the button at its full width.
constexpr int BarLeft = ThumbnailLeft + ThumbnailWidth + 1;
constexpr int BarRightReserve = 100;
constexpr qreal BarRadius = 10;
constexpr int TextLeft = BarLeft + 8;
constexpr int TextMargin = 8;
constexpr int NameTop = 8;
// The button sits in the lower half of the row, its caption padded on either side.
constexpr int ButtonTop = 38;
constexpr int ButtonHeight = 26;
constexpr int ButtonRightMargin = 8;
constexpr int ButtonPadding = 12;
constexpr int ButtonMinWidth = 64;
constexpr int ButtonMaxWidth = BarRightReserve - ButtonRightMargin;

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

QFont StyledFont(QFont font, bool bold, bool italic)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Green on a light base, a lighter green on a dark one: both read well against their background.
QColor SearchMatchColor(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(0x00, 0x80, 0x00) : QColor(0x7c, 0xd8, 0x7c);
}

QColor BarColor(int state)
{
    switch (state) {
    case dsDownloading:
        return QColor(0x2e, 0xb0, 0x4c);
    case dsError:
        return QColor(0xd8, 0x3a, 0x3a);
    case dsConverting:
        return QColor(0xde, 0xb8, 0x87); // burlywood
    default:
        return QColor(0x8c, 0x8c, 0x8c);
    }
}

// Square on the left where the bar grows from, round on the right where it ends.
QPainterPath BarShape(const QRectF& bar)
{
    const qreal radius = std::min({ BarRadius, bar.width(), bar.height() / 2 });
    QPainterPath path;
    path.moveTo(bar.topLeft());
    path.lineTo(bar.right() - radius, bar.top());
    path.arcTo(QRectF(bar.right() - 2 * radius, bar.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(bar.right(), bar.bottom() - radius);
    path.arcTo(QRectF(bar.right() - 2 * radius, bar.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(bar.bottomLeft());
    path.closeSubpath();
    return path;
}

TListRow RowOf(const QModelIndex& index) { return index.data(TDownloadListModel::RowRole).value<TListRow>(); }

} // namespace

TDownloadListDelegate::TDownloadListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize TDownloadListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(BarLeft + BarRightReserve, RowHeight);
}

QRect TDownloadListDelegate::ButtonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return ButtonRect(option, RowOf(index));
}

QRect TDownloadListDelegate::ButtonRect(const QStyleOptionViewItem& option, const TListRow& row) const
{
    const QFontMetrics metrics(StyledFont(option.font, row.ButtonBold, row.ButtonItalic));
    const int width
        = std::clamp(metrics.horizontalAdvance(row.ButtonCaption) + 2 * ButtonPadding, ButtonMinWidth, ButtonMaxWidth);
    const QRect& r = option.rect;
    return QRect(r.right() - ButtonRightMargin - width + 1, r.top() + ButtonTop, width, ButtonHeight);
}

void TDownloadListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TListRow row = RowOf(index);
    const QRect buttonRect = ButtonRect(option, row);
    painter->save();
    QStyleOptionViewItem panel = option;
    panel.index = index;
    StyleOf(option)->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);
    PaintThumbnail(painter, option, index);
    PaintProgressBar(painter, option, index, row);
    PaintTexts(painter, option, index, row, buttonRect);
    PaintButton(painter, option, index, row, buttonRect);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(
            ColorGroupOf(option), option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
        StyleOf(option)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

void TDownloadListDelegate::PaintThumbnail(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect target(
        option.rect.left() + ThumbnailLeft, option.rect.top() + ThumbnailTop, ThumbnailWidth, ThumbnailHeight);
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!picture.isNull()) {
        painter->drawPixmap(target, picture);
        return;
    }
    // A quiet frame with a play mark, tinted from the text colour so that it suits light and dark themes.
    QColor tint = option.palette.color(ColorGroupOf(option), QPalette::Text);
    tint.setAlpha(28);
    painter->fillRect(target, tint);
    tint.setAlpha(90);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    const QPointF centre = QRectF(target).center();
    const QPointF mark[] = { centre + QPointF(-8, -11), centre + QPointF(-8, 11), centre + QPointF(12, 0) };
    painter->drawPolygon(mark, 3);
}

void TDownloadListDelegate::PaintProgressBar(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, const TListRow& row) const
{
    const QRect& r = option.rect;
    const int room = r.width() - BarLeft - BarRightReserve;
    const int width = room * row.BarPercent / 100;
    if (width <= 0)
        return;
    const QRectF bar(r.left() + BarLeft, r.top() + ThumbnailTop, width, ThumbnailHeight);
    // Faint where the bar starts and stronger where it ends, never so strong that the text above it fades.
    const QColor colour = BarColor(index.data(TDownloadListModel::StateRole).toInt());
    QColor start = colour;
    start.setAlpha(40);
    QColor end = colour;
    end.setAlpha(115);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawPath(BarShape(bar));
}

void TDownloadListDelegate::PaintTexts(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
    const TListRow& row, const QRect& buttonRect) const
{
    const QRect& r = option.rect;
    const QPalette::ColorGroup group = ColorGroupOf(option);
    QColor colour = option.palette.color(group, QPalette::Text);
    if (option.state & QStyle::State_Selected)
        colour = option.palette.color(group, QPalette::HighlightedText);
    else if (index.data(TDownloadListModel::SearchMatchRole).toBool())
        colour = SearchMatchColor(option.palette);
    painter->setPen(colour);

    const QFont nameFont = StyledFont(option.font, row.NameBold, row.NameItalic);
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameRect(
        r.left() + TextLeft, r.top() + NameTop, r.right() - TextMargin - (r.left() + TextLeft), nameMetrics.height());
    painter->setFont(nameFont);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(row.NameLine, Qt::ElideRight, nameRect.width()));

    const QFontMetrics statusMetrics(option.font);
    const QRect statusRect(
        r.left() + TextLeft, buttonRect.top(), buttonRect.left() - TextMargin - (r.left() + TextLeft), ButtonHeight);
    painter->setFont(option.font);
    painter->drawText(statusRect, Qt::AlignLeft | Qt::AlignVCenter,
        statusMetrics.elidedText(row.StatusLine, Qt::ElideRight, statusRect.width()));
}

void TDownloadListDelegate::PaintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
    const TListRow& row, const QRect& buttonRect) const
{
    const QFont font = StyledFont(option.font, row.ButtonBold, row.ButtonItalic);
    QStyleOptionButton button;
    button.rect = buttonRect;
    button.text = row.ButtonCaption;
    button.palette = option.palette;
    button.direction = option.direction;
    button.fontMetrics = QFontMetrics(font);
    button.state = QStyle::State_Enabled | (option.state & QStyle::State_Active);
    const bool pressed = FPressedInside && index == FPressedIndex;
    button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (FHoverOnButton && index == FHoveredIndex && (option.state & QStyle::State_MouseOver))
        button.state |= QStyle::State_MouseOver;
    painter->setFont(font);
    // No widget: the view is not a button, and styles must not take its looks for the button's.
    StyleOf(option)->drawControl(QStyle::CE_PushButton, &button, painter, nullptr);
}

bool TDownloadListDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return MouseEvent(event, option, index);
    default:
        return false;
    }
}

bool TDownloadListDelegate::MouseEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool onButton = ButtonRect(option, index).contains(mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        FPressedIndex = QPersistentModelIndex();
        if (mouse->button() != Qt::LeftButton || !onButton)
            return false;
        // Taken here, so the press neither selects the row nor starts a drag selection.
        FPressedIndex = index;
        FPressedInside = true;
        return true;
    case QEvent::MouseButtonDblClick:
        // The first click of the two already acted; a second action would undo or repeat it.
        return mouse->button() == Qt::LeftButton && onButton;
    case QEvent::MouseButtonRelease: {
        if (!FPressedIndex.isValid())
            return false;
        const bool clicked = mouse->button() == Qt::LeftButton && index == FPressedIndex && onButton;
        FPressedIndex = QPersistentModelIndex();
        FPressedInside = false;
        if (clicked)
            emit StartStopClicked(index);
        return true;
    }
    default:
        break;
    }

    // A move: while the button is held it belongs to the button; otherwise only its hover look changes.
    if (FPressedIndex.isValid()) {
        if (mouse->buttons() & Qt::LeftButton) {
            FPressedInside = index == FPressedIndex && onButton;
            return true;
        }
        // The release happened over another row and never reached this one.
        FPressedIndex = QPersistentModelIndex();
        FPressedInside = false;
    }
    // A drag that began elsewhere selects rows; it is the view's.
    if (mouse->buttons() != Qt::NoButton)
        return false;
    if (index == FHoveredIndex && onButton == FHoverOnButton)
        return false;
    FHoveredIndex = index;
    FHoverOnButton = onButton;
    // True asks the view to repaint the row with the button's new look.
    return true;
}
