/*
 * Checks the item delegate that draws download rows and turns mouse clicks on a row's button into
 * StartStopClicked. The fixture builds a download list with Add, and the model shows that list.
 * The helpers fake what a list view would pass: a style option whose rect stacks rows RowHeight
 * apart in a RowWidth-wide strip, mouse events fed straight into editorEvent, and a painting of
 * every row into one image whose pixels are then checked.
 */
#include "shell/DownloadListDelegate.h"

#include "shell/DownloadListModel.h"
#include "shell/DownloadListTestFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

constexpr int RowWidth = 900;

class DownloadListDelegate : public test::TDownloadListFixture {
protected:
    void SetUp() override
    {
        TDownloadListFixture::SetUp();
        Model.SetTexts(test::EnglishRowTexts());
    }

    QStyleOptionViewItem Option(int row) const
    {
        QStyleOptionViewItem option;
        // Row n starts at n times RowHeight, as in a view with no scrolling or spacing.
        option.rect = QRect(0, row * TDownloadListDelegate::RowHeight, RowWidth, TDownloadListDelegate::RowHeight);
        option.font = QApplication::font();
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        return option;
    }

    bool Send(QEvent::Type type, Qt::MouseButton button, int row, QPoint at)
    {
        // Qt reports the buttons held after the event, so a release holds none while a press or
        // double click holds its own button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
        // Returns whether the delegate took the event.
        return Delegate.editorEvent(&event, &Model, Option(row), Model.index(row));
    }
    QPoint ButtonCentre(int row) const { return Delegate.ButtonRect(Option(row), Model.index(row)).center(); }
    // Going 300 pixels in and 20 down lands on the row's text, away from the button at the right
    // edge.
    QPoint TextPoint(int row) const { return Option(row).rect.topLeft() + QPoint(300, 20); }

    QImage PaintRows()
    {
        QImage image(
            RowWidth, Model.rowCount() * TDownloadListDelegate::RowHeight, QImage::Format_ARGB32_Premultiplied);
        // A white background lets the tests tell tinted pixels from untouched ones.
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int row = 0; row < Model.rowCount(); ++row)
            Delegate.paint(&painter, Option(row), Model.index(row));
        return image;
    }

    TDownloadListModel Model;
    TDownloadListDelegate Delegate;
};

TEST_F(DownloadListDelegate, RowsAreSeventyPixelsHigh)
{
    Add(QStringLiteral("one"));
    Model.SetList(List.get());
    EXPECT_EQ(Delegate.sizeHint(Option(0), Model.index(0)).height(), 70);
}

TEST_F(DownloadListDelegate, ButtonSitsInTheLowerHalfAtTheRightEdge)
{
    Add(QStringLiteral("one"));
    // The second row is in another state, so the button's place is checked for more than one
    // state.
    Add(QStringLiteral("two"), dsDownloaded);
    Model.SetList(List.get());
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect row_rect = Option(row).rect;
        const QRect button = Delegate.ButtonRect(Option(row), Model.index(row));
        EXPECT_TRUE(row_rect.contains(button));
        EXPECT_GE(button.top(), row_rect.center().y());
        EXPECT_GT(button.right(), row_rect.right() - 40);
        // Inside the room the progress bar leaves free at its full width.
        EXPECT_GT(button.left(), row_rect.right() - 100);
    }
}

TEST_F(DownloadListDelegate, OnlyALeftClickOnTheButtonOfOneRowStartsOrStopsIt)
{
    Add(QStringLiteral("one"));
    Add(QStringLiteral("two"));
    Add(QStringLiteral("three"));
    Model.SetList(List.get());
    // Each case gives the mouse button, where press and release land, whether editorEvent takes
    // the press, and how many signals must follow. Only a left press and release on the same row's
    // button count, and a press on a button is taken even when the release misses it.
    struct Case {
        const char* what;
        Qt::MouseButton button;
        int pressRow;
        bool pressOnButton;
        int releaseRow;
        bool releaseOnButton;
        bool pressTaken;
        int clicks;
    } const cases[] = {
        { "click on the button", Qt::LeftButton, 1, true, 1, true, true, 1 },
        { "click beside the button", Qt::LeftButton, 1, false, 1, false, false, 0 },
        { "pressed on the button, released beside it", Qt::LeftButton, 1, true, 1, false, true, 0 },
        { "pressed on one row's button, released on another's", Qt::LeftButton, 1, true, 2, true, true, 0 },
        { "pressed beside, released on the button", Qt::LeftButton, 1, false, 1, true, false, 0 },
        { "right click on the button", Qt::RightButton, 1, true, 1, true, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh spy per case keeps one case's signals out of the next case's count.
        QSignalSpy clicked(&Delegate, &TDownloadListDelegate::StartStopClicked);
        const QPoint pressAt = c.pressOnButton ? ButtonCentre(c.pressRow) : TextPoint(c.pressRow);
        const QPoint releaseAt = c.releaseOnButton ? ButtonCentre(c.releaseRow) : TextPoint(c.releaseRow);
        EXPECT_EQ(Send(QEvent::MouseButtonPress, c.button, c.pressRow, pressAt), c.pressTaken);
        Send(QEvent::MouseButtonRelease, c.button, c.releaseRow, releaseAt);
        ASSERT_EQ(clicked.count(), c.clicks);
        if (c.clicks == 1) {
            // The signal carries the row that was pressed.
            EXPECT_EQ(clicked[0][0].toModelIndex().row(), c.pressRow);
        }
    }
}

TEST_F(DownloadListDelegate, DoubleClickOnTheButtonActsOnce)
{
    Add(QStringLiteral("one"));
    Model.SetList(List.get());
    QSignalSpy clicked(&Delegate, &TDownloadListDelegate::StartStopClicked);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, 0, ButtonCentre(0));
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, 0, ButtonCentre(0));
    // The double click is taken, yet neither it nor its release adds a second signal to the one
    // from the first click.
    EXPECT_TRUE(Send(QEvent::MouseButtonDblClick, Qt::LeftButton, 0, ButtonCentre(0)));
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, 0, ButtonCentre(0));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(DownloadListDelegate, ClickOnAButtonInTheViewLeavesTheSelectionAlone)
{
    Add(QStringLiteral("one"));
    Add(QStringLiteral("two"));
    Add(QStringLiteral("three"));
    Model.SetList(List.get());
    QListView view;
    view.setModel(&Model);
    view.setItemDelegate(&Delegate);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.resize(RowWidth, 400);
    view.show();
    view.selectionModel()->select(Model.index(0), QItemSelectionModel::ClearAndSelect);
    QSignalSpy clicked(&Delegate, &TDownloadListDelegate::StartStopClicked);

    // Built from the view's own rect and font so that ButtonRect matches where the view draws the
    // button.
    QStyleOptionViewItem option = Option(2);
    option.rect = view.visualRect(Model.index(2));
    option.font = view.font();
    const QPoint at = Delegate.ButtonRect(option, Model.index(2)).center();
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // Sent through the viewport, so the view's own mouse handling also runs and could change
        // the selection.
        QApplication::sendEvent(view.viewport(), &event);
    }
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toModelIndex().row(), 2);
    const QModelIndexList selected = view.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // Row 0, selected before the click, is still the only selected row.
    EXPECT_EQ(selected[0].row(), 0);
    view.setItemDelegate(nullptr);
}

TEST_F(DownloadListDelegate, PaintsEveryStateWithAndWithoutPicture)
{
    // Covers every state from dsPause to dsConverting, each once without and once with a picture,
    // and each item stands at half downloaded.
    for (int state = dsPause; state <= dsConverting; ++state) {
        for (bool withPicture : { false, true }) {
            TDownloadFileData* item
                = Add(QStringLiteral("item %1 %2").arg(state).arg(withPicture), TDownloadStates(state), 4096, 2048);
            item->DownloadedPercent = 50;
            item->SpeedBytesSec = 1000;
            if (withPicture)
                GivePicture(item, Qt::red);
        }
    }
    Model.SetList(List.get());
    Model.SetSearchString(QStringLiteral("item 3"));
    const QImage image = PaintRows();

    for (int row = 0; row < Model.rowCount(); ++row) {
        const TDownloadFileData* item = Model.ItemAt(row);
        // Whether a picture is expected depends on whether its file exists under the fixture's
        // data folder.
        const bool hasPicture = QFileInfo::exists(AppDataDir + "img/" + item->ImgVideoID);
        SCOPED_TRACE(testing::Message() << "state " << int(item->State) << ", picture " << hasPicture);
        const int top = row * TDownloadListDelegate::RowHeight;
        // The picture, given in red, is drawn in the row's left part, checked at 60 pixels in and
        // at mid-height.
        EXPECT_EQ(image.pixelColor(60, top + 35) == QColor(Qt::red), hasPicture);
        // Above the text: the bar's first quarter is tinted, the room past its half is not.
        const int barLeft = 122;
        // For example, 900 - 122 - 100 leaves 678 pixels, so the tinted test point is at x = 122 +
        // 169 = 291 and the untinted one at x = 122 + 508 = 630.
        const int room = RowWidth - barLeft - 100;
        // Only these four states draw a bar, and all others leave the strip above the text white.
        const bool barShown = item->State == dsPause || item->State == dsDownloading || item->State == dsError
            || item->State == dsConverting;
        EXPECT_EQ(image.pixelColor(barLeft + room / 4, top + 3) != QColor(Qt::white), barShown);
        // Past the half, the strip stays white in every state, since each item stands at 50
        // percent.
        EXPECT_EQ(image.pixelColor(barLeft + room * 3 / 4, top + 3), QColor(Qt::white));
    }
}

TEST_F(DownloadListDelegate, PicturesOfManyPaintedRowsStayWithinTheCacheBound)
{
    // Creates sixty rows more than the cache holds by default, all naming one picture file that
    // only the first item is given.
    const int rows = TThumbnailCache::DefaultCapacity + 60;
    for (int i = 0; i < rows; ++i)
        Add(QStringLiteral("item %1").arg(i))->ImgVideoID = QStringLiteral("shared.png");
    GivePicture(List->Item(0), Qt::red, QStringLiteral("shared.png"));
    Model.SetList(List.get());
    PaintRows();
    // After every row is painted, the cache is full but not past its capacity, and no item keeps a
    // bitmap of its own.
    EXPECT_EQ(Model.Thumbnails().Count(), Model.Thumbnails().Capacity());
    for (int i = 0; i < rows; ++i)
        ASSERT_TRUE(List->Item(i)->VideoBitmap.isNull()) << i;
}

}
