#include "windows/PlayListF.h"

#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "windows/ModalResponder.h"
#include "windows/PlaylistDelegate.h"
#include "windows/PlaylistModel.h"
#include "windows/WindowTestFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// count records titled "Entry N" at loopback addresses; the rows listed in unticked start unticked
TPlaylistRecords MakeRecords(int count, const QList<int>& unticked = {})
{
    TPlaylistRecords records;
    for (int i = 0; i < count; ++i) {
        TPlaylistRecord record;
        record.title = QStringLiteral("Entry ") + QString::number(i + 1);
        record.vurl = QStringLiteral("http://127.0.0.1:9/v/") + QString::number(i + 1);
        record.vchecked = !unticked.contains(i);
        records.append(record);
    }
    return records;
}

QStringList Titles(const TPlaylistRecords& records)
{
    QStringList titles;
    for (const TPlaylistRecord& record : records)
        titles.append(record.title);
    return titles;
}

class PlayListFormTest : public test::TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        ASSERT_TRUE(AppData.isValid());
        Form = new TPlaylistForm(&Owner);
    }

    // Shows the records; the action runs inside the window and should close it.
    int Show(TPlaylistRecords& records, bool haveImgs, const std::function<void()>& action)
    {
        test::TModalResponder responder(Form, action);
        const int result = Form->ShowFormForSelection(records, AppData.path() + u'/', haveImgs, Language, QString());
        EXPECT_TRUE(responder.Opened());
        return result;
    }

    QString Caption(int ticked, int all) const
    {
        return Text(lsOtherForms, 14110) + QStringLiteral(" [%1 - %2]").arg(ticked).arg(all);
    }

    void Select(const QList<int>& rows) const
    {
        QItemSelectionModel* selection = Form->ListBox->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(Form->Rows()->index(row), QItemSelectionModel::Select);
    }

    QTemporaryDir AppData;
    TPlaylistForm* Form = nullptr;
};

TEST_F(PlayListFormTest, CaptionAndOKCountTheTickedEntriesAndCancelChangesNothing)
{
    struct TCountCase {
        const char* name;
        int count;
        QList<int> unticked;
    };
    const TCountCase cases[] = { { "300 ticked", 300, {} }, { "one private", 12, { 4 } } };
    for (const TCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPlaylistRecords records = MakeRecords(c.count, c.unticked);
        const TPlaylistRecords before = records;
        const int ticked = c.count - int(c.unticked.size());
        const int result = Show(records, false, [&] {
            EXPECT_EQ(Form->windowTitle(), Caption(ticked, c.count));
            EXPECT_EQ(Form->OKButton->text(), QStringLiteral("OK [%1]").arg(ticked));
            EXPECT_EQ(Form->CancelButton->text(), "Cancel");
            for (int row : c.unticked) {
                EXPECT_FALSE(Form->Rows()->IsTicked(row));
            }
            EXPECT_EQ(Form->ListBox->currentIndex().row(), 0);
            EXPECT_EQ(Form->focusWidget(), Form->ListBox);
            Form->CancelButton->click();
        });
        EXPECT_EQ(result, PlaylistSelectionCancel);
        EXPECT_EQ(Titles(records), Titles(before));
        EXPECT_EQ(Form->Rows()->rowCount(), 0);
    }
}

TEST_F(PlayListFormTest, SpaceInvertsEverySelectedTickAndOKKeepsTheTickedInOrder)
{
    TPlaylistRecords records = MakeRecords(10, { 2 });
    const int result = Show(records, false, [&] {
        Select({ 1, 2, 3, 4, 5 });
        QTest::keyClick(Form->ListBox, Qt::Key_Space);
        // rows 1, 3, 4 and 5 were ticked and 2 was not
        EXPECT_EQ(Form->windowTitle(), Caption(6, 10));
        EXPECT_EQ(Form->OKButton->text(), "OK [6]");
        EXPECT_TRUE(Form->Rows()->IsTicked(2));

        // a click on one box: the caption follows within the timer's half second, once
        Form->Rows()->setData(Form->Rows()->index(0), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(Form->OKButton->text(), "OK [6]");
        EXPECT_TRUE(Form->Timer->isActive());
        EXPECT_TRUE(test::WaitUntil([this] { return Form->OKButton->text() == "OK [5]"; }, 3000));
        EXPECT_FALSE(Form->Timer->isActive());
        QTest::keyClick(Form->ListBox, Qt::Key_Return);
    });
    EXPECT_EQ(result, PlaylistSelectionOK);
    EXPECT_EQ(Titles(records), QStringList({ "Entry 3", "Entry 7", "Entry 8", "Entry 9", "Entry 10" }));
}

TEST_F(PlayListFormTest, TheMenuTicksUnticksAndSelectsAll)
{
    TPlaylistRecords records = MakeRecords(6);
    const int result = Show(records, false, [&] {
        Form->SelectAllMenuItem->trigger();
        EXPECT_EQ(Form->ListBox->selectionModel()->selectedIndexes().size(), 6);
        Form->UnCheckMenuItem->trigger();
        Select({ 4 });
        Form->CheckMenuItem->trigger();
        EXPECT_TRUE(test::WaitUntil([this] { return Form->OKButton->text() == "OK [1]"; }, 3000));
        EXPECT_EQ(Form->CheckMenuItem->text(), Text(lsOtherForms, 14120));
        Form->OKButton->click();
    });
    EXPECT_EQ(result, PlaylistSelectionOK);
    EXPECT_EQ(Titles(records), QStringList { "Entry 5" });
}

TEST_F(PlayListFormTest, OKWithNothingTickedEmptiesTheListAndClosingCancels)
{
    TPlaylistRecords records = MakeRecords(3, { 0, 1, 2 });
    EXPECT_EQ(Show(records, false, [&] { Form->OKButton->click(); }), PlaylistSelectionOK);
    EXPECT_TRUE(records.isEmpty());

    records = MakeRecords(3);
    EXPECT_EQ(Show(records, false, [&] { QTest::keyClick(Form->ListBox, Qt::Key_Escape); }), PlaylistSelectionCancel);
    EXPECT_EQ(records.size(), 3);
}

TEST_F(PlayListFormTest, RowsMakeRoomForThumbnailsOnlyWhenTheListingHasThem)
{
    for (const bool haveImgs : { false, true }) {
        SCOPED_TRACE(haveImgs);
        TPlaylistRecords records = MakeRecords(2);
        Show(records, haveImgs, [&] {
            const QRect row = Form->ListBox->visualRect(Form->Rows()->index(1));
            EXPECT_EQ(
                row.height(), haveImgs ? TPlaylistDelegate::ThumbnailRowHeight : TPlaylistDelegate::PlainRowHeight);
            EXPECT_EQ(Form->Rows()->data(Form->Rows()->index(1), Qt::DisplayRole).toString(), "2.  Entry 2");
            Form->CancelButton->click();
        });
    }
}

TEST_F(PlayListFormTest, ThumbnailsArriveInTheBackgroundIntoTheListingFolder)
{
    QTemporaryDir served;
    ASSERT_TRUE(served.isValid());
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(served.filePath(QStringLiteral("thumb.png"))));
    test::TTestHttpServer server(test::TTestHttpServer::TOptions { served.path() });
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();

    TPlaylistRecords records = MakeRecords(3);
    records[0].imgurl = server.Url(QStringLiteral("/thumb.png"));
    records[0].imgid = QStringLiteral("first.png");
    records[1].imgurl = server.Url(QStringLiteral("/status/404"));
    records[1].imgid = QStringLiteral("missing.png");
    const QString fetched = AppData.path() + QStringLiteral("/temp/pl/first.png");
    Show(records, true, [&] {
        // the window is open before any picture is there
        EXPECT_EQ(Form->Rows()->LoadPlaylistThumbnail(0), nullptr);
        EXPECT_TRUE(test::WaitUntil([&] { return Form->Rows()->LoadPlaylistThumbnail(0) != nullptr; }));
        EXPECT_TRUE(QFileInfo::exists(fetched));
        EXPECT_EQ(Form->Rows()->LoadPlaylistThumbnail(0)->size(), QSize(120, 68));
        // a failed fetch is not tried again at every paint
        EXPECT_TRUE(test::WaitUntil([&] { return server.Requests().count(QStringLiteral("GET /status/404")) >= 1; }));
        Form->Rows()->LoadPlaylistThumbnail(1);
        Form->Rows()->LoadPlaylistThumbnail(1);
        EXPECT_EQ(server.Requests().count(QStringLiteral("GET /status/404")), 1);
        EXPECT_EQ(Form->Rows()->LoadPlaylistThumbnail(2), nullptr);
        Form->CancelButton->click();
    });
}

}
