/*
 * Checks the list model that shows a download list as one column of rows, newest item first. Tests
 * build items with the fixture's Add, hand the list to SetList and read each row through data()
 * roles. Rebuild brings the rows in line with a changed list, and RefreshRow redraws one row.
 * Pictures are read from files into the model's thumbnail cache rather than kept in the items.
 */
#include "shell/DownloadListModel.h"

#include "shell/DownloadListTestFixture.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class DownloadListModel : public test::TDownloadListFixture {
protected:
    void SetUp() override
    {
        TDownloadListFixture::SetUp();
        Model.SetTexts(test::EnglishRowTexts());
    }

    // Three items; row 0 is the newest.
    void AddThree()
    {
        Oldest = Add(QStringLiteral("oldest"), dsDownloaded, 2048, 2048);
        // A size of 4096 with 1024 downloaded, which the rows show as 25 percent.
        Middle = Add(QStringLiteral("middle"), dsPause, 4096, 1024);
        Newest = Add(QStringLiteral("newest"), dsQueue);
        Model.SetList(List.get());
    }

    QVariant Data(int row, int role) const { return Model.data(Model.index(row), role); }
    QColor PictureColour(int row) const
    {
        const QPixmap picture = Data(row, Qt::DecorationRole).value<QPixmap>();
        // Returns the colour of one pixel near the corner, or an invalid colour when the row has
        // no picture.
        return picture.isNull() ? QColor() : picture.toImage().pixelColor(10, 10);
    }

    TDownloadListModel Model;
    TDownloadFileData* Oldest = nullptr;
    TDownloadFileData* Middle = nullptr;
    TDownloadFileData* Newest = nullptr;
};

TEST_F(DownloadListModel, RowsAreTheListPositionsAndTellTheItemsTheirRow)
{
    AddThree();
    ASSERT_EQ(Model.rowCount(), 3);
    // The items were added oldest first, so the rows run in reverse order of adding.
    const TDownloadFileData* expected[] = { Newest, Middle, Oldest };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Model.ItemAt(row), expected[row]);
        EXPECT_EQ(Data(row, TDownloadListModel::ItemRole).value<TDownloadFileData*>(), expected[row]);
        // The model writes the row number into both index fields of each item.
        EXPECT_EQ(expected[row]->ListBoxIndex, row);
        EXPECT_EQ(expected[row]->ListIndex, row);
    }
    // Rows outside the list give no item and no data.
    EXPECT_EQ(Model.ItemAt(-1), nullptr);
    EXPECT_EQ(Model.ItemAt(3), nullptr);
    EXPECT_FALSE(Data(3, Qt::DisplayRole).isValid());
}

TEST_F(DownloadListModel, RowShowsItsTextsAndAddressAndIsNeverDragged)
{
    AddThree();
    EXPECT_EQ(Data(1, Qt::DisplayRole).toString(), "middle");
    // The line shows the state word, the percent, the 1024 downloaded bytes as 1.0 KB and the 4096
    // total bytes as 4.0 KB.
    EXPECT_EQ(Data(1, TDownloadListModel::StatusLineRole).toString(), "Paused  25%     1.0 KB    з    4.0 KB");
    // The description appends the button caption, and the accessible text puts the name before the
    // status line.
    EXPECT_EQ(Data(1, Qt::AccessibleDescriptionRole).toString(),
        Data(1, TDownloadListModel::StatusLineRole).toString() + ". Start");
    EXPECT_EQ(Data(1, Qt::AccessibleTextRole).toString(),
        "middle, " + Data(1, TDownloadListModel::StatusLineRole).toString());
    EXPECT_EQ(Data(1, Qt::ToolTipRole).toString(), "http://127.0.0.1:9/v/middle");
    EXPECT_EQ(Data(1, TDownloadListModel::StateRole).toInt(), int(dsPause));
    EXPECT_EQ(Data(1, TDownloadListModel::PercentRole).toInt(), 25);
    EXPECT_EQ(Data(1, TDownloadListModel::ButtonTextRole).toString(), "Start");
    // Row 2 is the finished oldest item.
    EXPECT_TRUE(Data(2, TDownloadListModel::ButtonBoldRole).toBool());
    EXPECT_FALSE(Data(2, TDownloadListModel::ButtonItalicRole).toBool());

    // Rows can be selected but not dragged or edited.
    const Qt::ItemFlags flags = Model.flags(Model.index(1));
    EXPECT_TRUE(flags & Qt::ItemIsSelectable);
    EXPECT_FALSE(flags & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(flags & Qt::ItemIsEditable);
}

TEST_F(DownloadListModel, RebuildFollowsTheListAndKeepsTheSelectionByRow)
{
    AddThree();
    QItemSelectionModel selection(&Model);
    selection.select(Model.index(1), QItemSelectionModel::Select);
    selection.setCurrentIndex(Model.index(2), QItemSelectionModel::NoUpdate);
    QSignalSpy inserted(&Model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&Model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&Model, &QAbstractItemModel::modelReset);

    // The new item is the newest, so it becomes row 0 and pushes the others down. The selection
    // stays on row 1 and the current index on row 2, although other items now sit there.
    TDownloadFileData* added = Add(QStringLiteral("added"));
    EXPECT_TRUE(Model.Rebuild());
    EXPECT_EQ(Model.rowCount(), 4);
    EXPECT_EQ(Model.ItemAt(0), added);
    EXPECT_EQ(Oldest->ListBoxIndex, 3);
    // The change arrives as one insertion, not as a model reset.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_TRUE(selection.isRowSelected(1));
    EXPECT_EQ(selection.currentIndex().row(), 2);

    // Items are named by their IDs, each followed by a blank.
    EXPECT_TRUE(List->DeleteDownloadSelected(QStringLiteral("%1 %2 ").arg(added->ID).arg(Newest->ID), false, false));
    EXPECT_TRUE(Model.Rebuild());
    EXPECT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Model.ItemAt(0), Middle);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(selection.isRowSelected(1));
    EXPECT_EQ(reset.count(), 0);

    // With nothing changed, Rebuild reports false, and a changed state alone makes it report true.
    EXPECT_FALSE(Model.Rebuild());
    Middle->State = dsQueue;
    EXPECT_TRUE(Model.Rebuild());
}

TEST_F(DownloadListModel, RowsPastAShrunkListShowNothingUntilTheRebuild)
{
    AddThree();
    EXPECT_TRUE(List->DeleteDownloadSelected(QString::number(Oldest->ID) + u' ', false, false));
    // Until a Rebuild the model still reports three rows, but row 2 now lies past the shrunk list
    // and yields nothing.
    EXPECT_EQ(Model.rowCount(), 3);
    EXPECT_EQ(Model.ItemAt(2), nullptr);
    EXPECT_FALSE(Data(2, TDownloadListModel::RowRole).isValid());
    EXPECT_FALSE(Model.RefreshRow(2));
}

TEST_F(DownloadListModel, RefreshRedrawsThatRowOnlyAndReportsAStateChange)
{
    AddThree();
    QSignalSpy changed(&Model, &QAbstractItemModel::dataChanged);
    // Each refresh of a valid row sends dataChanged for that row alone, and returns true only when
    // the state differs from the last refresh.
    EXPECT_FALSE(Model.RefreshRow(1));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);

    Middle->State = dsDownloading;
    EXPECT_TRUE(Model.RefreshRow(1));
    EXPECT_FALSE(Model.RefreshRow(1));
    EXPECT_FALSE(Model.RefreshRow(0));
    // One signal from the first refresh plus three more.
    EXPECT_EQ(changed.count(), 4);

    EXPECT_FALSE(Model.RefreshRow(-1));
    // Rows outside the list send nothing.
    EXPECT_FALSE(Model.RefreshRow(3));
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(DownloadListModel, RefreshStoresTheKnownPercentInTheItem)
{
    AddThree();
    Middle->DownloadedSize = 2048;
    Model.RefreshRow(1);
    // 2048 of 4096 bytes gives 50.
    EXPECT_EQ(Middle->DownloadedPercent, 50);
    // An unknown size keeps the percent the tool last reported.
    Middle->Size = 0;
    Model.RefreshRow(1);
    EXPECT_EQ(Middle->DownloadedPercent, 50);
}

TEST_F(DownloadListModel, LanguageSwitchRenamesEveryRow)
{
    AddThree();
    QSignalSpy changed(&Model, &QAbstractItemModel::dataChanged);
    TListRowTexts german = test::EnglishRowTexts();
    german.StateWords[dsPause] = QStringLiteral("Angehalten");
    german.ButtonCaptions[dsPause] = QStringLiteral("Starten");
    // A single dataChanged covers rows 0 to 2.
    Model.SetTexts(german);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
    EXPECT_TRUE(Data(1, TDownloadListModel::StatusLineRole).toString().startsWith("Angehalten  25%"));
    EXPECT_EQ(Data(1, TDownloadListModel::ButtonTextRole).toString(), "Starten");
}

TEST_F(DownloadListModel, SearchMatchesTheLowerCasedShortName)
{
    Add(QStringLiteral("Fresh ABC clip"));
    Add(QStringLiteral("abd"));
    Add(QStringLiteral("ÄBC Über"));
    // Because of the order of adding, the rows are "ÄBC Über", "abd" and "Fresh ABC clip", and the
    // match arrays follow that order.
    Model.SetList(List.get());
    struct Case {
        const char* search;
        bool matches[3];
    } const cases[] = {
        { "abc", { false, false, true } },
        { "über", { true, false, false } },
        { "ab", { false, true, true } },
        { "äbc", { true, false, false } },
        { "", { false, false, false } },
    };
    // The name is lowercased before matching, non-ASCII letters included, so "abc" misses "ÄBC
    // Über" and an empty search matches no row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        Model.SetSearchString(QString::fromUtf8(c.search));
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Data(row, TDownloadListModel::SearchMatchRole).toBool(), c.matches[row]) << "row " << row;
    }
}

TEST_F(DownloadListModel, NoListNoRows)
{
    AddThree();
    // Setting no list empties the model, even though the list still holds its items.
    Model.SetList(nullptr);
    EXPECT_EQ(Model.rowCount(), 0);
    EXPECT_EQ(Model.ItemAt(0), nullptr);
    EXPECT_FALSE(Model.Rebuild());
    EXPECT_FALSE(Model.RefreshRow(0));
}

TEST_F(DownloadListModel, PictureIsReadFromItsFileAndTheItemKeepsNoCopy)
{
    AddThree();
    GivePicture(Middle, Qt::red);
    EXPECT_EQ(PictureColour(1), QColor(Qt::red));
    // The picture goes to the model's cache, and the item's own bitmap stays empty.
    EXPECT_TRUE(Middle->VideoBitmap.isNull());
    // Painted again from memory: the file is not read once more.
    ASSERT_TRUE(QFile::remove(AppDataDir + "img/" + Middle->ImgVideoID));
    // The picture is still red with its file gone, so it comes from the cache.
    EXPECT_EQ(PictureColour(1), QColor(Qt::red));
}

TEST_F(DownloadListModel, PictureTheItemLoadedReplacesTheCachedOneAtItsRefresh)
{
    AddThree();
    GivePicture(Middle, Qt::red);
    EXPECT_EQ(PictureColour(1), QColor(Qt::red));
    // What the item does when its media information arrives: it loads its picture itself.
    QImage loaded(120, 68, QImage::Format_RGB32);
    loaded.fill(Qt::blue);
    Middle->VideoBitmap = loaded;
    // At the refresh the model takes the item's bitmap into its cache and clears it in the item.
    Model.RefreshRow(1);
    EXPECT_TRUE(Middle->VideoBitmap.isNull());
    EXPECT_EQ(PictureColour(1), QColor(Qt::blue));
}

TEST_F(DownloadListModel, FetchedPictureShowsAfterTheRowIsRefreshed)
{
    AddThree();
    Middle->ImgVideoID = QStringLiteral("later.png");
    // The named file does not exist yet, so there is no picture.
    EXPECT_FALSE(Data(1, Qt::DecorationRole).isValid());
    GivePicture(Middle, Qt::green, QStringLiteral("later.png"));
    // The fetcher's report redraws the row; only then is the new file looked for.
    EXPECT_FALSE(Data(1, Qt::DecorationRole).isValid());
    // Only a refresh makes the model look for the file again.
    Model.RefreshRow(1);
    EXPECT_EQ(PictureColour(1), QColor(Qt::green));
}

TEST_F(DownloadListModel, PictureOfAnotherFileNameIsReadAnew)
{
    AddThree();
    GivePicture(Middle, Qt::red);
    EXPECT_EQ(PictureColour(1), QColor(Qt::red));
    GivePicture(Middle, Qt::yellow, QStringLiteral("renamed.png"));
    // A different file name is read at once, without a refresh.
    EXPECT_EQ(PictureColour(1), QColor(Qt::yellow));
}

TEST_F(DownloadListModel, RowWithoutPictureAsksItsItemForOne)
{
    AddThree();
    ASSERT_TRUE(Middle->ThumbnailURL.isEmpty());
    // Asking for the picture of an item that has no picture address puts that item in the list's
    // info queue.
    EXPECT_FALSE(Data(1, Qt::DecorationRole).isValid());
    // An item that knows no picture address yet queues itself for its media information.
    EXPECT_TRUE(List->GetInfoQueue().contains(Middle));
}

}
