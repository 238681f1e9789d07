/*
 * Builds and tears down the main window and its lasting state. The constructor makes the controls,
 * then FormCreate sets up, in dependent order, the language, the registry-backed options, the
 * working folders, pending tool swaps, first-run work, texts, window placement, the download list
 * and the dialogs. Its last step starts the half-second timer that drives the rest of the form.
 * Placement goes to and comes from registry keys. CurrentPlacementSum lets the timer notice a
 * change cheaply. Closing stops running and queued downloads, waits a bounded time for their
 * workers, then saves the placement. The destructor releases the objects in reverse dependence.
 */
#include "shell/MainF.h"

#include "i18n/DesktopLanguage.h"
#include "i18n/Language.h"
#include "i18n/TextPattern.h"
#include "model/DownloadFileList.h"
#include "net/HTTPThread.h"
#include "platform/Autostart.h"
#include "platform/LauncherProgress.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "shell/DownloadListModel.h"
#include "shell/ListRowText.h"
#include "shell/WindowPlacement.h"
#include "util/WorkingFolders.h"
#include "windows/AboutF.h"
#include "windows/Mnemonics.h"
#include "windows/OptionsF.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

// Two ticks make one second; the timer handler's counters are in these ticks.
constexpr int TimerIntervalMs = 500;
// How long a close waits for the stopped downloads' tools to end (the workers report back).
constexpr int CloseWaitMs = 10010;
// Each waiting pass handles events for up to this long and then sleeps as long again, so about 20
// ms per pass.
constexpr int CloseWaitSliceMs = 10;
// The size before PlaceWindow runs. It is also what the placement falls back from when no saved
// size is usable.
constexpr int DesignClientWidth = 900;
constexpr int DesignClientHeight = 632;

// Minimised is tested first, so a window flagged both minimised and maximised counts as minimised.
int WindowStateNumber(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return wsMinimized;
    if (states & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

}

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    resize(DesignClientWidth, DesignClientHeight);
    // The controls must exist first, because FormCreate sets their texts and states.
    CreateControls();
    FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::FormCreate()
{
    Language = std::make_unique<TLanguage>();
    BuildBrowserIdentity();
    MyReg = std::make_unique<TWorkRegistry>(QStringLiteral("Clipwell"));
    // Options read from and write to the registry object, so it must be made first.
    Options = std::make_unique<TMyProgramOptions>(MyReg.get());
    InstallProgramOptions(Options.get());
    if (Options->DownloadsDir.isEmpty())
        Options->DownloadsDir = GetDefaultDownloadsFolder();
    const TWorkingFolders folders = SetUpWorkingFolders(Options->DownloadsDir);
    ProgrammDir = folders.ProgrammDir;
    RootAppDataDir = folders.RootAppDataDir;
    AppDataDir = folders.AppDataDir;
    YTDLFileName = folders.YTDLFileName;
    FFMPEG_FILENAME = folders.FFMPEG_FILENAME;
    UPDATE_FILENAME = folders.UPDATE_FILENAME;
    // tools fetched in an earlier run may still wait to be put in place
    CheckForMoveNewYoutubeDLModFlag = false;
    CheckForMoveNewYoutubeDLMod();
    CheckForMoveNewFFMPEGMod();

    FirstRunWork();
    LoadLanguageFile();
    FillLanguageMenu();
    ApplyLanguage(true);
    PlaceWindow();
    // The timer saves the placement only when the current sum differs from this one.
    MainFormWindowSavedStatePlusPosAndSize = CurrentPlacementSum();
    URLEditChange();
    ResetURLPanel(QString());

    // The list is made after ApplyLanguage(true), which is why that call skips refreshing the list
    // box.
    DownloadFileList = std::make_unique<TDownloadFileList>(AppDataDir, this);
    ListBoxModel->SetList(DownloadFileList.get());
    DownloadFileList->SetNewXMLListFileName(AppDataDir + QStringLiteral("lists/default.xml"));
    UpdateAllListBox();
    SearchForm = new TSearchForm(this, *this);
    AboutForm = new TAboutForm(this, *Language, YTDLFileName, FFMPEG_FILENAME);
    // Install from the About window goes without the question, since the user asked for it there.
    connect(AboutForm, &TAboutForm::InstallUpdateRequested, this, [this] { RunUpdateInstall(false); });

    setWindowTitle(QStringLiteral("Clipwell ") + QLatin1String(APP_VERSION_STR));
    UpdateSomeControls();
    // The timer's clipboard watch sets this action's state later.
    AddFromClipboardAction->setEnabled(false);
    LauncherProgress = std::make_unique<TLauncherProgress>();

    Timer = new QTimer(this);
    Timer->setInterval(TimerIntervalMs);
    connect(Timer, &QTimer::timeout, this, &TMainForm::TimerTimer);
    // Started last, so the first tick finds every object built.
    Timer->start();
}

void TMainForm::FirstRunWork()
{
    bool ok = false;
    // A missing or unreadable counter counts as zero. For example, "4" is rewritten as "5", while
    // "" leads to first-run work and is written as "1".
    const int runs = MyReg->ReadStringPar(QStringLiteral("raic")).toInt(&ok);
    const int startCount = ok ? runs : 0;
    if (startCount == 0) {
        QString installLanguage = MyReg->ReadStringPar(QStringLiteral("InstallLanguage"));
        // where no installer asked, the desktop's language stands in for the installer's choice
        if (installLanguage.isEmpty())
            installLanguage = LanguageForUiLanguages(QLocale::system().uiLanguages(), LanguageNames());
        // The language is switched only to a different one whose language file exists.
        if (!installLanguage.isEmpty() && installLanguage != Options->Language
            && QFileInfo::exists(LanguageFileName(installLanguage))) {
            Options->Language = installLanguage;
            Options->SaveOptions();
        }
        // Done on the first run only; later changes go through the options window.
        SetAutoRun(Options->LaunchOnStartup);
    }
    // Written on every start, not only the first.
    MyReg->WriteStringPar(QStringLiteral("raic"), QString::number(startCount + 1));
}

void TMainForm::LoadLanguageFile()
{
    if (Language->LoadLanguage(LanguageFileName(Options->Language)))
        return;
    // Falls back to English when the chosen language's file does not load. The fallback load's own
    // result is not checked.
    Options->Language = QStringLiteral("English");
    Language->LoadLanguage(LanguageFileName(Options->Language));
    Options->SaveOptions();
}

void TMainForm::FillLanguageMenu()
{
    const QStringList names = LanguageNames();
    // with one language there is nothing to choose
    if (names.size() <= 1)
        return;
    for (const QString& name : names) {
        QAction* item = LanguageMenu->addAction(name);
        item->setCheckable(true);
        // The items join one action group, so one ticked item marks the current language.
        item->setChecked(name == Options->Language);
        LanguageGroup->addAction(item);
    }
}

void TMainForm::LanguageMenuItemClick(QAction* item)
{
    // Any '&' is removed so the name matches the stored option and the language file name.
    const QString name = item->text().remove(QLatin1Char('&'));
    Options->Language = name;
    Language->LoadLanguage(LanguageFileName(name));
    Options->SaveOptions();
    ApplyLanguage(false);
}

void TMainForm::ApplyLanguage(bool onCreate)
{
    const TLanguage& lang = *Language;
    auto menu = [&lang](int id) { return lang.Get(lsMainMenu, QString::number(id)); };
    auto form = [&lang](int id) { return lang.Get(lsMainForm, QString::number(id)); };

    TitleLabel->setText(form(10110));
    OptionsAction->setText(menu(11151));
    LanguageMenu->setTitle(menu(11152));
    // the language texts carry no mnemonics: give the menu bar's some, so that Alt+letter opens them
    const QStringList menuTitles = WithMnemonics({ menu(11150), menu(11320), menu(11350), menu(11160) });
    ToolsMenu->setTitle(menuTitles[0]);
    FileMenu->setTitle(menuTitles[1]);
    ActionMenu->setTitle(menuTitles[2]);
    HelpMenu->setTitle(menuTitles[3]);
    HomePageAction->setText(menu(11161));
    SupportAction->setText(menu(11162));
    HelpCentreAction->setText(menu(11163));
    AboutAction->setText(FillTextPattern(menu(11330), { QStringLiteral("Clipwell") }));
    GoButton->setText(form(10119));
    GoOneButton->setText(form(10119));
    StartAction->setText(menu(11310));
    StopAction->setText(menu(11311));
    PlayAction->setText(menu(11312));
    OpenFolderAction->setText(menu(11313));
    DeleteWithFileAction->setText(menu(11314));
    DeleteAction->setText(menu(11315));
    CopyURLAction->setText(menu(11316));
    SelectAllAction->setText(menu(11317));
    OpenInBrowserAction->setText(menu(11318));
    AddFromClipboardAction->setText(menu(11319));
    LNG_START_ALL_MENU = menu(11351);
    LNG_PAUSE_ALL_MENU = menu(11352);
    SearchAction->setText(menu(11353));
    SearchNextAction->setText(QStringLiteral("Search Next"));
    ExitAction->setText(menu(11154));
    SkipButton->setText(form(10150));
    ListBoxModel->SetTexts(ListRowTextsFromLanguage(lang));
    SetAccessibleTexts();
    UpdateGroupActions();
    // At creation the list does not exist yet, so the list box is refreshed only on a later
    // language change.
    if (!onCreate)
        UpdateAllListBox();
}

void TMainForm::PlaceWindow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps its design size and position.
    if (!screen)
        return;
    TSavedPlacement saved;
    saved.Height = MyReg->ReadStringPar(QStringLiteral("MainFormHeight"));
    saved.Width = MyReg->ReadStringPar(QStringLiteral("MainFormWidth"));
    saved.Top = MyReg->ReadStringPar(QStringLiteral("MainFormTop"));
    saved.Left = MyReg->ReadStringPar(QStringLiteral("MainFormLeft"));
    saved.WindowState = MyReg->ReadStringPar(QStringLiteral("MainFormWindowState"));
    // The saved strings are passed as read; ComputeWindowPlacement decides what is usable against
    // the available area.
    const TPlacement placement = ComputeWindowPlacement(saved, size(), screen->availableVirtualGeometry());
    resize(placement.Width, placement.Height);
    move(placement.Left, placement.Top);
    // The state is applied after the normal geometry, so un-maximising returns to the saved size.
    if (placement.HasWindowState && placement.WindowState == wsMaximized)
        setWindowState(Qt::WindowMaximized);
    else if (placement.HasWindowState && placement.WindowState == wsMinimized)
        setWindowState(Qt::WindowMinimized);
}

int TMainForm::CurrentPlacementSum() const
{
    TPlacement placement;
    placement.Top = y();
    placement.Left = x();
    placement.Height = height();
    placement.Width = width();
    placement.WindowState = TWindowState(WindowStateNumber(windowState()));
    // One number stands for position, size and state together, so a single comparison detects any
    // change.
    return PlacementSum(placement);
}

void TMainForm::SaveFormPosition()
{
    const int state = WindowStateNumber(windowState());
    // a minimised or maximised window keeps the normal geometry it will come back to
    if (state == wsNormal) {
        MyReg->WriteStringPar(QStringLiteral("MainFormTop"), QString::number(y()));
        MyReg->WriteStringPar(QStringLiteral("MainFormLeft"), QString::number(x()));
        MyReg->WriteStringPar(QStringLiteral("MainFormHeight"), QString::number(height()));
        MyReg->WriteStringPar(QStringLiteral("MainFormWidth"), QString::number(width()));
    }
    MyReg->WriteStringPar(QStringLiteral("MainFormWindowState"), QString::number(state));
    // Updating the sum stops the timer from saving again until something changes.
    MainFormWindowSavedStatePlusPosAndSize = CurrentPlacementSum();
}

void TMainForm::SetAutoRun(bool runOnStartUp)
{
    if (runOnStartUp)
        WriteAutostartEntry(QCoreApplication::applicationFilePath());
    else
        RemoveAutostartEntry();
}

// The window edits the options in memory; saving them and applying the autostart entry are done
// here, once it has closed.
void TMainForm::OptionsActionExecute()
{
    // Kept so the autostart entry is rewritten only when the dialog changed the setting.
    const bool launchOnStartup = Options->LaunchOnStartup;
    TOptionsForm optionsForm(this, *Language, *Options, AppDataDir);
    optionsForm.exec();
    // Options are saved however the dialog was closed.
    Options->SaveOptions();
    if (Options->LaunchOnStartup != launchOnStartup)
        SetAutoRun(Options->LaunchOnStartup);
    UpdateSomeControls();
}

void TMainForm::AboutActionExecute()
{
    // The offer is worked out again at each opening, since a download or decline may have changed
    // it.
    AboutForm->SetUpdateOffer(AboutUpdateOffer());
    // an update may have put a tool in the working folder since the window was made
    AboutForm->SetToolFileNames(YTDLFileName, FFMPEG_FILENAME);
    AboutForm->exec();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // a second close (the window button while a signal's close waits) must not stop twice
    if (Closing) {
        event->ignore();
        return;
    }
    // Set before the waiting loop, because that loop handles events and may deliver another close.
    Closing = true;
    FormCloseQuery();
    FormClose();
    event->accept();
}

bool TMainForm::FormCloseQuery()
{
    // With nothing downloading there is nothing to stop or wait for.
    if (!DownloadFileList || DownloadFileList->DownloadingList().isEmpty())
        return true;
    const QString ids = DownloadFileList->GetStateIDsString(dsDownloading, dsQueue, false);
    DownloadFileList->StopDownloads(ids, true);
    // the workers report on this thread, so keep handling events while they end
    QElapsedTimer waited;
    waited.start();
    // Stops when the downloading list empties or about ten seconds pass, whichever comes first.
    // The close goes on either way, since the result is always true.
    while (!DownloadFileList->DownloadingList().isEmpty() && waited.elapsed() < CloseWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, CloseWaitSliceMs);
        QThread::msleep(CloseWaitSliceMs);
    }
    return true;
}

void TMainForm::FormClose() { SaveFormPosition(); }

void TMainForm::FormDestroy()
{
    // Stopped first so no tick runs against objects being released below.
    if (Timer)
        Timer->stop();
    // its tool must not write into the temporary files deleted below
    URLDownloadFileData.reset();
    // The model drops its list before the list is freed, so it never points at a deleted list.
    ListBoxModel->SetList(nullptr);
    DownloadFileList.reset();
    // The global options pointer is cleared before the options are freed.
    InstallProgramOptions(nullptr);
    Options.reset();
    // With no data folder set up there is nothing to delete.
    if (!AppDataDir.isEmpty())
        DeleteTemporaryFiles(AppDataDir);
    LauncherProgress.reset();
    // Released after the options, which were made with this registry.
    MyReg.reset();
    Language.reset();
}

bool TMainForm::AskRestoreListFromReserve()
{
    const QString question = Language->Get(lsMessages, QStringLiteral("12230"));
    // Only Yes gives true; No or closing the box gives false.
    return QMessageBox::question(this, QStringLiteral("Clipwell"), question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void TMainForm::ShowCantDeleteFiles()
{
    QMessageBox::warning(this, QStringLiteral("Clipwell"), QStringLiteral("Can't delete file(s)"));
}
