/*
 * Drives the main window in a sandboxed home, checking first-run setup, language switching, window
 * placement, the periodic timer, list commands, deleting with the file, and search. Each test
 * points the download tool at /bin/true through an environment variable. A test may write a list
 * file before opening the window so it loads known rows. Results are read back through the
 * settings store, the list model, the window's actions and labels, and files on disk. The timer is
 * driven by calling TimerTimer by hand, so tick counts, not real time, decide when saving happens.
 */
#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "platform/Autostart.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "shell/DownloadListModel.h"
#include "shell/MainF.h"
#include "util/HomeSandbox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One planned row for WriteList: title, state, and whether a finished 1000-byte file should exist
// for it.
struct TListItemPlan {
    const char* title;
    TDownloadStates state;
    bool withFile = false;
};

// Each test runs the window in a home of its own, with a yt-dlp that does nothing.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.IsValid());
        // /bin/true exits at once with success, so any run of the tool does nothing.
        home.SetVariable("CLIPWELL_YTDLP", QByteArray("/bin/true"));
    }

    // Settings are read and written under the program's key, the store the window is expected to
    // use.
    QString Setting(const QString& name) const { return TWorkRegistry(QStringLiteral("Clipwell")).ReadStringPar(name); }
    void SetSetting(const QString& name, const QString& value)
    {
        TWorkRegistry(QStringLiteral("Clipwell")).WriteStringPar(name, value);
    }
    QString DownloadsFolder() const { return home.Home() + QStringLiteral("/Downloads/Clipwell/"); }

    // Writes the list file the window will load: the first plan ends up in the first row.
    void WriteList(const std::vector<TListItemPlan>& plans)
    {
        QDir().mkpath(home.AppDataDir() + QStringLiteral("lists"));
        QDir().mkpath(DownloadsFolder());
        TDownloadFileList list(home.AppDataDir());
        list.CanSaveFileListFlag = true;
        // Walks the plans backwards because AddDownloadFile puts each new item at row 0; adding
        // the last plan first leaves plans[0] in row 0.
        for (auto plan = plans.rbegin(); plan != plans.rend(); ++plan) {
            TDownloadFileData* item = nullptr;
            const QString title = QString::fromUtf8(plan->title);
            list.AddDownloadFile(QStringLiteral("http://127.0.0.1:9/") + title, item, 0, 0, QStringLiteral("18"),
                QString(), false, title, QString());
            ASSERT_NE(item, nullptr);
            item->State = plan->state;
            item->FormatsList = QStringLiteral("mp4 360p |18");
            const QString file = DownloadsFolder() + title + QStringLiteral(".mp4");
            item->SetFileName(file);
            item->SetShortFileName(title + QStringLiteral(".mp4"));
            if (plan->withFile) {
                QFile data(file);
                ASSERT_TRUE(data.open(QIODevice::WriteOnly));
                // The file and the item's sizes both say 1000 bytes, so the row counts as a
                // complete download with its file present.
                data.write(QByteArray(1000, 'x'));
                item->Size = 1000;
                item->DownloadedSize = 1000;
            }
        }
        ASSERT_TRUE(list.SaveToXMLFile(home.AppDataDir() + QStringLiteral("lists/default.xml")));
    }

    // Each call builds a new window; a caller that drops the pointer destroys it at once, which
    // lets one test open the window twice.
    std::unique_ptr<TMainForm> Open() { return std::make_unique<TMainForm>(); }

    static void Select(TMainForm& window, int row)
    {
        QListView* view = window.ListBoxView();
        // ClearAndSelect makes the row both current and the only selected one, as a click would.
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    static QString RowStatus(TMainForm& window, int row)
    {
        QAbstractItemModel* model = window.ListBoxView()->model();
        // Reads the status text the model gives for that row under the custom status role.
        return model->data(model->index(row, 0), TDownloadListModel::StatusLineRole).toString();
    }

    test::THomeSandbox home;
};

// raic counts starts: 1 after the first and 2 after the second. The autostart entry is only
// created on the first run, so removing it before the second start must keep it gone.
TEST_F(MainFormTest, FirstRunCountsTheStartAndCreatesTheAutostartEntry)
{
    Open();
    EXPECT_EQ(Setting(QStringLiteral("raic")), "1");
    const QString entry = AutostartEntryFileName();
    ASSERT_TRUE(QFileInfo::exists(entry));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(" -autorun"));
    EXPECT_TRUE(QFileInfo(home.Home() + QStringLiteral("/Downloads/Clipwell")).isDir());

    // later starts leave the user's choice alone
    QFile::remove(entry);
    Open();
    EXPECT_EQ(Setting(QStringLiteral("raic")), "2");
    EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST_F(MainFormTest, TheInstallersLanguageIsTakenOnTheFirstRunWhenItsFileExists)
{
    struct LanguageCase {
        const char* installLanguage;
        const char* expected;
    };
    // A language whose file exists is taken as is; "Klingon" has no file, so English is expected
    // instead.
    for (const LanguageCase& c : { LanguageCase { "Pseudo", "Pseudo" }, LanguageCase { "Klingon", "English" } }) {
        SCOPED_TRACE(c.installLanguage);
        // A fresh sandbox per case makes each Open a first run, when the installer's language is
        // considered.
        test::THomeSandbox freshHome;
        freshHome.SetVariable("CLIPWELL_YTDLP", QByteArray("/bin/true"));
        SetSetting(QStringLiteral("InstallLanguage"), QString::fromUtf8(c.installLanguage));
        const auto window = Open();
        EXPECT_EQ(ProgramOptions().Language, c.expected);
        TLanguage expected;
        ASSERT_TRUE(expected.LoadLanguage(LanguageFileName(QString::fromUtf8(c.expected))));
        // The title is compared with the loaded language's own string, so the test holds for any
        // wording.
        EXPECT_EQ(window->TitleLabel->text(), expected.Get(lsMainForm, QStringLiteral("10110")));
    }
}

TEST_F(MainFormTest, ChoosingALanguageRenamesTheWindowAndTheRowsAtOnce)
{
    WriteList({ { "first", dsPause }, { "second", dsDownloaded, true } });
    const auto window = Open();
    const QList<QAction*> languages = window->LanguageMenu->actions();
    QStringList names;
    for (const QAction* language : languages)
        names << language->text();
    EXPECT_EQ(names, LanguageNames());
    ASSERT_TRUE(names.contains("English"));
    EXPECT_TRUE(languages[names.indexOf("English")]->isChecked());
    EXPECT_TRUE(RowStatus(*window, 0).startsWith("Paused"));

    ASSERT_TRUE(names.contains("Pseudo"));
    // Triggering the menu item must retitle existing rows and actions at once and store the
    // choice; the Pseudo language's words show in brackets.
    languages[names.indexOf("Pseudo")]->trigger();
    EXPECT_EQ(ProgramOptions().Language, "Pseudo");
    EXPECT_TRUE(RowStatus(*window, 0).startsWith("[Paused]")) << RowStatus(*window, 0).toStdString();
    EXPECT_TRUE(RowStatus(*window, 1).startsWith("[Downloaded]")) << RowStatus(*window, 1).toStdString();
    EXPECT_EQ(window->StartAction->text(), "[Start]");
    EXPECT_EQ(Setting(QStringLiteral("Language")), "Pseudo");
}

TEST_F(MainFormTest, TheWindowOpensWhereItWasAndComesBackOntoTheScreen)
{
    struct PlacementCase {
        const char* top;
        const char* left;
        int expectedTop;
        int expectedLeft;
    };
    // the offscreen screen is 800 x 600
    const PlacementCase cases[] = { { "40", "60", 40, 60 }, { "5000", "60", 0, 60 }, { "40", "-20", 40, 100 } };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.top);
        SetSetting(QStringLiteral("MainFormHeight"), QStringLiteral("500"));
        SetSetting(QStringLiteral("MainFormWidth"), QStringLiteral("600"));
        SetSetting(QStringLiteral("MainFormTop"), QString::fromUtf8(c.top));
        SetSetting(QStringLiteral("MainFormLeft"), QString::fromUtf8(c.left));
        const auto window = Open();
        EXPECT_EQ(window->y(), c.expectedTop);
        EXPECT_EQ(window->x(), c.expectedLeft);
        EXPECT_EQ(window->size(), QSize(600, 500));
    }
}

TEST_F(MainFormTest, TheTimerSavesAMovedWindowWithinTenSecondsAndAMinimisedOneOnlyByState)
{
    const auto window = Open();
    window->move(30, 40);
    window->resize(640, 480);
    // Until the tick count reaches 19 the moved position must not be saved; the very next call
    // saves left, top, width and a normal state of 0.
    while (window->TickCount() < 19)
        window->TimerTimer();
    EXPECT_NE(Setting(QStringLiteral("MainFormLeft")), "30");
    window->TimerTimer();
    EXPECT_EQ(Setting(QStringLiteral("MainFormLeft")), "30");
    EXPECT_EQ(Setting(QStringLiteral("MainFormTop")), "40");
    EXPECT_EQ(Setting(QStringLiteral("MainFormWidth")), "640");
    EXPECT_EQ(Setting(QStringLiteral("MainFormWindowState")), "0");

    // While minimised only the state is saved: after twenty more ticks it reads 1, but the left
    // edge keeps the last normal value, 30.
    window->setWindowState(Qt::WindowMinimized);
    window->move(70, 80);
    for (int i = 0; i < 20; ++i)
        window->TimerTimer();
    EXPECT_EQ(Setting(QStringLiteral("MainFormWindowState")), "1");
    EXPECT_EQ(Setting(QStringLiteral("MainFormLeft")), "30");
}

TEST_F(MainFormTest, TheReserveCopyIsTakenFiveMinutesAfterStart)
{
    WriteList({ { "first", dsPause } });
    const auto window = Open();
    const QString reserve = home.AppDataDir() + QStringLiteral("lists/default.~ml");
    // The reserve copy default.~ml must appear on the call after tick 599 and not before.
    while (window->TickCount() < 599)
        window->TimerTimer();
    EXPECT_FALSE(QFileInfo::exists(reserve));
    window->TimerTimer();
    EXPECT_TRUE(QFileInfo::exists(reserve));
}

TEST_F(MainFormTest, ListCommandsFollowTheCurrentRowAndGroupCommandsCountTheList)
{
    WriteList({ { "paused", dsPause }, { "failed", dsError }, { "finished", dsDownloaded, true } });
    const auto window = Open();
    window->TimerTimer();
    struct RowCase {
        int row;
        bool start, stop, play, deleteWithFile;
    };
    for (const RowCase& c : { RowCase { 0, true, false, false, false }, RowCase { 1, true, false, false, false },
             RowCase { 2, false, false, true, true } }) {
        SCOPED_TRACE(c.row);
        Select(*window, c.row);
        EXPECT_EQ(window->StartAction->isEnabled(), c.start);
        EXPECT_EQ(window->StopAction->isEnabled(), c.stop);
        EXPECT_EQ(window->PlayAction->isEnabled(), c.play);
        EXPECT_EQ(window->DeleteWithFileAction->isEnabled(), c.deleteWithFile);
        EXPECT_EQ(window->URLStatusBarLabel->text(), window->DownloadList()->Item(c.row)->URL);
    }
    // Paused and failed rows can be started, so the caption carries (2). No row is running, so
    // Pause all has no count and is disabled.
    EXPECT_EQ(window->StartAllAction->text(), "Start all (2)");
    EXPECT_TRUE(window->StartAllAction->isEnabled());
    EXPECT_EQ(window->PauseAllAction->text(), "Pause all");
    EXPECT_FALSE(window->PauseAllAction->isEnabled());
    // The menu titles carry "&" before a letter, so Alt with that letter opens each menu.
    EXPECT_EQ(window->StatusBarLabel->text(), "   Items: 3");
    // Alt and a letter open each menu of the bar
    EXPECT_EQ(window->ToolsMenu->title(), "&Tools");
    EXPECT_EQ(window->FileMenu->title(), "&File");
    EXPECT_EQ(window->ActionMenu->title(), "&Action");
    EXPECT_EQ(window->HelpMenu->title(), "&Help");
}

TEST_F(MainFormTest, DeleteWithFileMovesTheFileToTheTrashAndRemembersAnAlmostEmptyList)
{
    WriteList({ { "finished", dsDownloaded, true }, { "keep", dsPause } });
    const auto window = Open();
    const QString file = DownloadsFolder() + QStringLiteral("finished.mp4");
    Select(*window, 0);
    // Called directly so the enabled states match the newly current row before the action is
    // triggered.
    window->UpdateItemActions();
    ASSERT_TRUE(window->DeleteWithFileAction->isEnabled());
    window->DeleteWithFileAction->trigger();

    EXPECT_EQ(window->DownloadList()->Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The file is expected under Trash/files in the data home, not removed outright.
    EXPECT_TRUE(QFileInfo::exists(home.DataHome() + QStringLiteral("/Trash/files/finished.mp4")));
    // With one row left after the delete, this setting is expected to read 1.
    EXPECT_EQ(Setting(QStringLiteral("del_all_by_user")), "1");
    // the row that took the deleted one's place is the current one
    EXPECT_EQ(window->CurrentRow(), 0);
    EXPECT_EQ(window->DownloadList()->Item(0)->Title, "keep");
}

TEST_F(MainFormTest, SearchCountsMatchesAndF3MovesToTheNextOneAndWraps)
{
    WriteList({ { "abc one", dsPause }, { "other", dsPause }, { "ABC two", dsPause }, { "abc three", dsPause } });
    const auto window = Open();
    Select(*window, 0);
    // F3 steps through the matches while the search window is open
    window->SearchAction->trigger();
    window->SetSearchString(QStringLiteral("ABC"));
    // Matching ignores case: "abc one", "ABC two" and "abc three" match and "other" does not. The
    // current row 0 is result 1 of 3.
    EXPECT_EQ(window->SearchResultCount(), 3);
    EXPECT_EQ(window->SearchResultIndex(), 1);
    window->PressF3();
    EXPECT_EQ(window->CurrentRow(), 2);
    window->PressF3();
    EXPECT_EQ(window->CurrentRow(), 3);
    window->PressF3();
    // F3 after the last match, row 3, wraps back to row 0 and result 1.
    EXPECT_EQ(window->CurrentRow(), 0);
    EXPECT_EQ(window->SearchResultIndex(), 1);
}

}
