/*
 * Drives the main window's search window through its real actions, keys and buttons, over a
 * download list saved into a sandboxed home before the window is built. Open writes the titles,
 * builds the window with its heartbeat timer stopped and keeps its search form; Type, MarkedRows
 * and SelectRow then act on the form and read the list model. Each test checks what a user would
 * see: which rows are marked, the "n of m" count label, the current row and whether the search
 * window shows.
 */
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "shell/DownloadListModel.h"
#include "shell/MainF.h"
#include "util/HomeSandbox.h"
#include "windows/SearchF.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The search window of the real main window, over a list written before the window starts; the
// first title is the first row.
class SearchFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A sandbox that could not be set up ends the test here, before any file is written.
        ASSERT_TRUE(Home.IsValid());
        // /bin/true exits at once with success and no output, so any tool run during these tests
        // ends straight away.
        Home.SetVariable("CLIPWELL_YTDLP", QByteArray("/bin/true"));
    }

    void Open(const QStringList& titles)
    {
        // The lists folder is made first so that the save below has a folder to write into.
        QDir().mkpath(Home.AppDataDir() + QStringLiteral("lists"));
        {
            // The list lives only in this block, so it is destroyed before the window reads the
            // saved file.
            TDownloadFileList list(Home.AppDataDir());
            list.CanSaveFileListFlag = true;
            // Titles go in last first so that the first title ends up in row 0; for {"A", "B",
            // "C"} the adds are C, then B, then A.
            for (auto title = titles.rbegin(); title != titles.rend(); ++title)
                AddItem(list, *title);
            ASSERT_TRUE(list.SaveToXMLFile(Home.AppDataDir() + QStringLiteral("lists/default.xml")));
        }
        // The window is built only after the file is saved, so it starts with these rows.
        Window = std::make_unique<TMainForm>();
        // With the heartbeat stopped, no poll runs between the test's steps.
        Window->Timer->stop();
        Form = Window->SearchForm;
    }

    static void AddItem(TDownloadFileList& list, const QString& title)
    {
        TDownloadFileData* item = nullptr;
        // Each title gives its own address on the same host; AddDownloadFile hands the new item
        // back through the reference argument, which is checked below.
        list.AddDownloadFile(QStringLiteral("http://127.0.0.1:9/") + title, item, 0, 0, QStringLiteral("18"), QString(),
            false, title, QString());
        ASSERT_NE(item, nullptr);
        item->State = dsPause;
    }

    // keyClicks sends one key event per character, as a user typing would, so the form sees each
    // edit.
    void Type(const QString& text) { QTest::keyClicks(Form->SearchEdit, text); }

    int MarkedRows() const
    {
        const QAbstractItemModel* model = Window->ListBoxView()->model();
        int marked = 0;
        // A row without SearchMatchRole data counts as unmarked, because an invalid QVariant
        // converts to false.
        for (int row = 0; row < model->rowCount(); ++row)
            marked += model->index(row, 0).data(TDownloadListModel::SearchMatchRole).toBool() ? 1 : 0;
        return marked;
    }

    void SelectRow(int row)
    {
        QListView* view = Window->ListBoxView();
        // ClearAndSelect makes the row current and also the only selected row.
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    test::THomeSandbox Home;
    std::unique_ptr<TMainForm> Window;
    TSearchForm* Form = nullptr;
};

TEST_F(SearchFormTest, SearchNextWithTheWindowHiddenOpensItNearTheListsTopRightCorner)
{
    Open({ QStringLiteral("abc one") });
    ASSERT_FALSE(Form->isVisible());
    // With the window hidden, SearchNextAction opens it; with no text yet the label reads "0 of
    // 0".
    Window->SearchNextAction->trigger();
    ASSERT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->windowTitle(), "Search");
    EXPECT_EQ(Form->CountLabel->text(), "0 of 0");
    // The expected place is 125 pixels left of the main window's right edge less the form's width,
    // and 55 pixels below the top panel.
    const QPoint place(
        Window->x() + Window->width() - Form->width() - 125, Window->y() + Window->PanelTop->height() + 55);
    // the platform may add a frame of its own around the window
    EXPECT_LE((Form->pos() - place).manhattanLength(), 4) << Form->x() << "," << Form->y();
    // Focus lands in the search box so that typing can start at once.
    EXPECT_EQ(Form->focusWidget(), Form->SearchEdit);
}

TEST_F(SearchFormTest, TypingMarksAndCountsTheMatchesAndASelectedMatchBecomesCurrent)
{
    Open({ QStringLiteral("ABC one"), QStringLiteral("other"), QStringLiteral("abc two") });
    // Row 2 is selected before the search; it will be a match, so it must stay current.
    SelectRow(2);
    Window->SearchAction->trigger();
    // Matching ignores case: "aBc" marks "ABC one" and "abc two" but not "other", and the selected
    // row 2 is the second of two matches, hence "2 of 2".
    Type(QStringLiteral("aBc"));
    EXPECT_EQ(MarkedRows(), 2);
    EXPECT_EQ(Form->CountLabel->text(), "2 of 2");
    EXPECT_EQ(Window->CurrentRow(), 2);
}

TEST_F(SearchFormTest, EnterAndTheButtonStepToTheNextMatchWithoutTypingAndWrapRound)
{
    Open({ QStringLiteral("abc one"), QStringLiteral("other"), QStringLiteral("abc two"), QStringLiteral("abc 3") });
    // With row 0 selected, the first of the matches in rows 0, 2 and 3, the label starts at "1 of
    // 3".
    SelectRow(0);
    Window->SearchAction->trigger();
    Type(QStringLiteral("abc"));
    ASSERT_EQ(Form->CountLabel->text(), "1 of 3");

    struct TStep {
        const char* how;
        int row;
        const char* count;
    };
    // Each step names how it is taken, the row that must be current after it and the label then;
    // the third step wraps from row 3 back to row 0.
    const TStep steps[]
        = { { "Enter", 2, "2 of 3" }, { "button", 3, "3 of 3" }, { "Return", 0, "1 of 3" }, { "F3", 2, "2 of 3" } };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.how);
        const QString how = QString::fromUtf8(step.how);
        if (how == "Enter")
            QTest::keyClick(Form->SearchEdit, Qt::Key_Enter);
        else if (how == "Return")
            QTest::keyClick(Form->SearchEdit, Qt::Key_Return);
        else if (how == "F3")
            Window->SearchNextAction->trigger();
        else
            Form->DownButton->click();
        EXPECT_EQ(Window->CurrentRow(), step.row);
        EXPECT_EQ(Form->CountLabel->text(), QString::fromUtf8(step.count));
        // Stepping must never change the search text.
        EXPECT_EQ(Form->SearchEdit->text(), "abc");
    }
}

TEST_F(SearchFormTest, EscapeAndTheCloseBoxEndTheSearchButKeepTheText)
{
    // Both ways of closing run in one test, each pass with a fresh window built from the rewritten
    // list.
    for (const bool byEscape : { true, false }) {
        SCOPED_TRACE(byEscape ? "Escape" : "close box");
        Open({ QStringLiteral("abc one"), QStringLiteral("abc two") });
        Window->SearchAction->trigger();
        Type(QStringLiteral("abc"));
        ASSERT_EQ(MarkedRows(), 2);

        if (byEscape) {
            QTest::keyClick(Form->SearchEdit, Qt::Key_Escape);
        } else {
            // what the window manager's close box does
            Form->close();
        }
        EXPECT_FALSE(Form->isVisible());
        // Closing clears the marks and the result count but keeps the text for the next search.
        EXPECT_EQ(MarkedRows(), 0);
        EXPECT_EQ(Window->SearchResultCount(), 0);
        EXPECT_EQ(Form->SearchEdit->text(), "abc");
        // The window is destroyed at the end of each pass so that the next Open can build a new
        // one.
        Window.reset();
    }
}

TEST_F(SearchFormTest, ReopeningSearchesAgainAtOnceAndShowsTheNewCount)
{
    // Nothing is selected, so the typed search below shows "0 of 1".
    Open({ QStringLiteral("abc one"), QStringLiteral("other") });
    Window->SearchAction->trigger();
    Type(QStringLiteral("abc"));
    ASSERT_EQ(Form->CountLabel->text(), "0 of 1");
    Form->close();
    ASSERT_EQ(MarkedRows(), 0);

    // a new download arrives while the window is closed
    AddItem(*Window->DownloadList(), QStringLiteral("ABC new"));
    // UpdateAllListBox brings the added item into the view before the search window is reopened.
    Window->UpdateAllListBox();

    // Reopening runs the kept text at once: "ABC new" matches as well, giving two marks without
    // any typing.
    Window->SearchAction->trigger();
    EXPECT_EQ(MarkedRows(), 2);
    EXPECT_EQ(Form->CountLabel->text(), "0 of 2");
    EXPECT_EQ(Form->SearchEdit->text(), "abc");
}

}
