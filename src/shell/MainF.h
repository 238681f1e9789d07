#pragma once

#include "model/IDownloadListView.h"
#include "shell/EventForwarder.h"
#include "shell/PlaylistRecords.h"
#include "shell/QualityChoice.h"
#include "windows/SearchF.h"

#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QEvent;
class QKeyEvent;
class QKeySequence;
class QPoint;
class QActionGroup;
class QComboBox;
class QDropEvent;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QTimer;
class QWidget;
class TDownloadFileData;
class TDownloadFileList;
class TDownloadListDelegate;
class TDownloadListModel;
class TAboutForm;
struct TAboutUpdateOffer;
class TUpdateCheck;
class TLanguage;
class TLauncherProgress;
class TMyProgramOptions;
class TPlaylistForm;
class TYTDLThread;
class TWorkRegistry;

// The main window: the URL panel at the top, the download list below, the status bar, the menus
// and the 500 ms heartbeat that drives the list. One class in several files by concern:
// MainF_Controls (widgets, actions, menus), MainF_Start (start-up and shutdown, placement,
// language), MainF_Timer (heartbeat and status bar), MainF_ListView (the list and its commands),
// MainF_AddURL (the URL panel: analysing an address, GO, the clipboard, drag and drop),
// MainF_Quality (the quality and subtitle boxes), MainF_PlayList (listing a playlist and
// offering its entries one at a time) and MainF_Update (updates of the program and its tools).
class TMainForm : public QMainWindow, public IDownloadListView, public ISearchTarget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QString ProgrammDir;
    QString RootAppDataDir;
    QString AppDataDir;
    QString YTDLFileName;
    QString FFMPEG_FILENAME;
    QString UPDATE_FILENAME;

    // IDownloadListView
    void UpdateItemWithData(int ItemIndex, TDownloadFileData* tmpData, bool doStatusBarUpdate) override;
    void UpdateLBItem(int ItemIndex) override;
    void UpdateAllListBox() override;
    void UpdateStatusBar() override;
    void ShowCantDeleteFiles() override;
    bool AskRestoreListFromReserve() override;

    // start-up and shutdown
    void ApplyLanguage(bool onCreate);
    void SetAutoRun(bool runOnStartUp);
    void SaveFormPosition();
    TDownloadFileList* DownloadList() const { return DownloadFileList.get(); }
    TLanguage* CurrentLanguage() const { return Language.get(); }
    TWorkRegistry* Registry() const { return MyReg.get(); }

    // heartbeat
    void TimerTimer();
    void UpdateTaskbarProgress();
    int TickCount() const { return TimerTag; }

    // the URL panel
    void URLEditChange();
    // GO adds the shown entry and, while a playlist is offered entry by entry, all the others;
    // GO one adds the shown entry only.
    void GoButtonClick();
    void GoOneButtonClick();
    void TryAlternativeLabelClick();
    void AddFromClipboardActionExecute();
    void AddFromClipboardActionUpdate();
    // The address under analysis, or null; it is not in the download list.
    TDownloadFileData* AnalysisItem() const { return URLDownloadFileData.get(); }
    // What the tick appends to the title while an answer is awaited; empty when none is.
    QString AnalysisProgressText() const { return ProgressChar; }

    // playlists: listing, the selection window, and the entries offered one at a time
    void StartPlaylistListing(const QString& P);
    bool PutFirstURLFromPlayListForChoose();
    void SkipButtonClick();
    // The ticked entries still to offer; the first is the one in the box.
    const TPlaylistRecords& PlaylistRecords() const { return PLStringList; }
    bool PlaylistListingRuns() const { return YTDLPlayListThread != nullptr; }
    // Made at the first listing and kept for the next ones.
    TPlaylistForm* PlaylistSelectionForm();

    // the quality and subtitle boxes
    void UpdateSomeControls();

    // updates of the program and its tools
    void StartUpdateCheck();
    // uSha256 is the checksum the fetched file must have; a file without it is never kept.
    void InitiateAppUpdate(int uType, const QString& uUrl, const QString& uVersion, const QString& uSha256);
    void OnUpdateFileDownloaded(const QString& _URL, const QString& _ResultString, const QString& _ErrorString);
    bool RunUpdateInstall(bool withMsg);
    bool CheckForMoveNewYoutubeDLMod();
    bool CheckForMoveNewFFMPEGMod();
    TAboutUpdateOffer AboutUpdateOffer() const;
    bool UpdateFetchRunning() const { return !UpdateFilesFetching.isEmpty(); }
    bool UpdateCheckRunning() const;
    // Seconds until the install question; 0 for none pending.
    int NeedInitiateUpdateDecCnt = 0;
    // A verified new tool waits beside the old one to be put in place.
    bool CheckForMoveNewYoutubeDLModFlag = false;
    bool CheckForMoveNewFFMPEGModFlag = false;

    // the list and its commands
    void UpdateItemActions();
    void UpdateGroupActions();
    void SetSearchString(const QString& _searchString) override;
    void PressF3() override;
    QString GetSelectedIDs();
    QString GetSelectedFiles(int& count, bool markPlayed);
    QString GetSelectedURLs() const;
    int CurrentRow() const;
    QListView* ListBoxView() const { return ListBox; }
    TDownloadListDelegate* ListDelegate() const { return ListBoxDelegate; }
    int SearchResultCount() const override { return SearchResCount; }
    int SearchResultIndex() const override { return SearchResSelectedIndex; }

    QAction* OptionsAction = nullptr;
    QAction* AddFromClipboardAction = nullptr;
    QAction* StartAction = nullptr;
    QAction* StopAction = nullptr;
    QAction* PlayAction = nullptr;
    QAction* OpenFolderAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* DeleteWithFileAction = nullptr;
    QAction* CopyURLAction = nullptr;
    QAction* OpenInBrowserAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QAction* StartAllAction = nullptr;
    QAction* PauseAllAction = nullptr;
    QAction* SearchAction = nullptr;
    QAction* SearchNextAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* HelpCentreAction = nullptr;
    QAction* HomePageAction = nullptr;
    QAction* SupportAction = nullptr;
    QAction* AboutAction = nullptr;

    QMenu* ToolsMenu = nullptr;
    QMenu* LanguageMenu = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* ActionMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* ListPopupMenu = nullptr;

    QWidget* PanelTop = nullptr;
    QLabel* URLImage = nullptr;
    QLabel* ClipboardIndImage = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* TryAlternativeLabel = nullptr;
    QLabel* CheckProxySettingsLabel = nullptr;
    QLineEdit* URLEdit = nullptr;
    QPushButton* GoButton = nullptr;
    QComboBox* QualityComboBox = nullptr;
    QComboBox* SubTitleComboBox = nullptr;
    QPushButton* SkipButton = nullptr;
    QPushButton* GoOneButton = nullptr;
    QLabel* InfoLabel = nullptr;
    QLabel* URLStatusBarLabel = nullptr;
    QLabel* StatusBarLabel = nullptr;
    QTimer* Timer = nullptr;

    TSearchForm* SearchForm = nullptr;
    TAboutForm* AboutForm = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainF_Start
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FirstRunWork();
    void LoadLanguageFile();
    void FillLanguageMenu();
    void LanguageMenuItemClick(QAction* item);
    void PlaceWindow();
    void OptionsActionExecute();
    void AboutActionExecute();
    int CurrentPlacementSum() const;

    // MainF_Controls
    void CreateControls();
    QWidget* CreateURLPanel();
    void CreateListBox();
    void CreateStatusBar();
    void CreateActions();
    void CreateMenus();
    QAction* NewAction(const QKeySequence& shortcut, const std::function<void()>& handler);
    void SetAccessibleTexts();

    // MainF_Timer
    void CheckForVanishedFiles();

    // MainF_Update
    bool CheckForMoveNewTool(const QString& toolName, bool& waitingFlag, QString& toolFileName);
    // where a fetched tool waits to be put in place
    QString WaitingToolFileName(const QString& toolName) const;
    void CountDownUpdate();
    void CheckForMoveNewTools();

    // MainF_AddURL
    void ConnectURLPanel();
    bool URLPanelEvent(QObject* watched, QEvent* event);
    bool URLEditKeyPress(QKeyEvent* key);
    // A click, Enter or Space on one of the panel's links; false for anything else.
    bool LinkLabelClick(QObject* link);
    void URLEditTextEdited(const QString& text);
    void URLEditTextChanged(const QString& text);
    void CheckURLAnalysis();
    void DiscardAnalysis();
    void ResetURLPanel(const QString& _imgVideoID);
    void URLFormatsReady(TDownloadFileData* _DownloadFileData);
    void ShowAnalysisHints(const QString& flags);
    void SetThumbnailImageFromDFD();
    void ShowAddPicture();
    void DropAddress(QDropEvent* event);
    void AddFromURLPanel(bool addWholePlaylist);

    // MainF_PlayList
    void PlaylistListingDone();
    void ShowPlaylistCount(int textID, int count);
    void AddPlaylistRecords(const TChosenQuality& chosen, QString& ids);
    void CountDownSkip();

    // MainF_Quality
    void FillQualityBox(const TDownloadFileData& item);
    void FillSubtitleBox(const TDownloadFileData& item);
    TChosenQuality ReadChosenQuality();

    // MainF_ListView
    void StartActionExecute();
    void StopActionExecute();
    void PlayActionExecute();
    void OpenFolderActionExecute();
    void DeleteSelected(bool withFiles, bool recordDelAllByUser);
    void CopyURLActionExecute();
    void OpenInBrowserActionExecute();
    void StartAllActionExecute();
    void PauseAllActionExecute();
    void SearchActionExecute();
    void StartStopButtonClick(const QModelIndex& index);
    void ListBoxDblClick(const QModelIndex& index);
    void ListBoxChange();
    void ListBoxContextMenu(const QPoint& position);
    void OpenInExplorerSelected(const QString& path);
    void OpenFile(const QString& fileName);
    void SelectOnlyRow(int row);
    QList<int> SelectedRows() const;
    TDownloadFileData* CurrentItem() const;
    void RebuildKeepingSelection();

    std::unique_ptr<TWorkRegistry> MyReg;
    std::unique_ptr<TMyProgramOptions> Options;
    std::unique_ptr<TLanguage> Language;
    std::unique_ptr<TDownloadFileList> DownloadFileList;
    std::unique_ptr<TLauncherProgress> LauncherProgress;

    QListView* ListBox = nullptr;
    TDownloadListModel* ListBoxModel = nullptr;
    TDownloadListDelegate* ListBoxDelegate = nullptr;
    QActionGroup* LanguageGroup = nullptr;

    // Watches the URL panel's controls and the list for drops, clicks and keys, and carries the
    // panel's connections. Not a child of the window: it goes before the controls, which still
    // send events and signals while they are destroyed.
    std::unique_ptr<TEventForwarder> URLPanelEvents;
    // the URL panel's state
    std::unique_ptr<TDownloadFileData> URLDownloadFileData;
    QString PrevURLEditText = QStringLiteral("bugwithleavefokus");
    bool needTryAnalyseURLAsPlayListFlag = false;
    QString ProgressChar;
    QString PrevClipboardText;
    int NextAnalysisID = 0;
    // A typed character waits for Enter or for the box to lose the focus; a paste is taken at once.
    QString URLEditShownText;
    bool URLEditKeystroke = false;
    // 1 while URLImage shows a thumbnail, 0 while it shows the "add" picture.
    int URLImageTag = 0;
    int SubTitleComboBoxTag = 0;
    int AutoSelectITag = 0;
    QString AutoSelectFormatID;
    QList<TQualityLine> QualityComboBoxFormatList;
    // URLEditSetByPlaylistTag while playlist mode puts the next entry into the box, so that its
    // analysis keeps the mode.
    static constexpr int URLEditSetByPlaylistTag = 777;
    int URLEditTag = 0;

    // the playlist's state
    TPlaylistRecords PLStringList;
    bool haveImgsFlag = false;
    // Runs the listing; it frees itself once it has reported, and the report forgets it.
    TYTDLThread* YTDLPlayListThread = nullptr;
    TPlaylistForm* PlaylistForm = nullptr;
    // Seconds left before an entry whose analysis failed is skipped; 0 for none.
    int SkipButtonTag = 0;

    TUpdateCheck* UpdateCheck = nullptr;
    // the update files being fetched
    QSet<QString> UpdateFilesFetching;

    QString LNG_START_ALL_MENU;
    QString LNG_PAUSE_ALL_MENU;
    QString SearchString;

    int TimerTag = 0;
    int CheckListForDownloadedAndNoFileSecCounter = 0;
    int MainFormWindowSavedStatePlusPosAndSize = 0;
    int StartSelectionListBoxIndex = -1;
    int SearchResCount = 0;
    int SearchResSelectedIndex = 0;
    qint64 CurrentDownloadSpeed = 0;
    bool NeedUpdateGroupActions = false;
    bool pressF3flag = false;
    bool FocusOnNextFoundItem = false;
    bool Closing = false;
};
