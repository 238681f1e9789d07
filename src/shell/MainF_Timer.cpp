#include "shell/MainF.h"

#include "i18n/Language.h"
#include "model/DownloadFileList.h"
#include "platform/LauncherProgress.h"
#include "shell/StatusBarText.h"

#include <QLabel>

#include <cmath>

namespace {

constexpr int FirstSaveTick = 12;
constexpr int SaveEveryTicks = 30;
constexpr int VanishedFilesCheckTicks = 60;
constexpr int PlacementCheckTicks = 20;
constexpr int FirstReserveCopyTick = 600;
constexpr int ReserveCopyPeriodTicks = 7200;
constexpr int ToolSwapCheckTicks = 120;
// 10 s after start, then once a day while the program runs
constexpr int FirstUpdateCheckTick = 20;
constexpr int UpdateCheckPeriodTicks = 172800;

}

void TMainForm::TimerTimer()
{
    const int t = ++TimerTag;
    if (t == 1)
        UpdateItemActions();
    CheckURLAnalysis();
    if (t % 2 == 0)
        CountDownSkip();

    if (DownloadFileList) {
        if (t % 2 == 0) {
            DownloadFileList->DownloadingProgressCheck();
            // a download that ends changes what the current row's commands can do
            UpdateItemActions();
        }
        DownloadFileList->CheckQueueForGetDFDInfo(nullptr);
        if (t % SaveEveryTicks == 0 || t == FirstSaveTick) {
            DownloadFileList->CheckForSaveToXMLFile();
            UpdateStatusBar();
        }
        // a user's change is on disk within about a second, not only at the next periodic save
        DownloadFileList->CheckForPromptSave();
        CheckForVanishedFiles();
        if (t % 2 == 0)
            CountDownUpdate();
        if (t % PlacementCheckTicks == 0 && CurrentPlacementSum() != MainFormWindowSavedStatePlusPosAndSize)
            SaveFormPosition();
        if (t % ToolSwapCheckTicks == 0)
            CheckForMoveNewTools();
        if (t == FirstReserveCopyTick || t % ReserveCopyPeriodTicks == ReserveCopyPeriodTicks - 1)
            DownloadFileList->TryCopyDownloadListToReserve(t == FirstReserveCopyTick);
        if (t % UpdateCheckPeriodTicks == FirstUpdateCheckTick)
            StartUpdateCheck();
    }
    if (NeedUpdateGroupActions) {
        NeedUpdateGroupActions = false;
        UpdateGroupActions();
    }
    // the clipboard watch and its mark over the panel's picture
    AddFromClipboardActionUpdate();
    UpdateTaskbarProgress();
}

void TMainForm::CheckForVanishedFiles()
{
    ++CheckListForDownloadedAndNoFileSecCounter;
    // while the window is inactive the counter keeps growing, so the check runs when it comes back
    if (!isActiveWindow() || CheckListForDownloadedAndNoFileSecCounter <= VanishedFilesCheckTicks)
        return;
    CheckListForDownloadedAndNoFileSecCounter = 0;
    if (DownloadFileList->CheckListForDownloadedAndNoFile())
        UpdateAllListBox();
}

void TMainForm::UpdateStatusBar()
{
    if (!DownloadFileList || !Language)
        return;
    const int running = int(DownloadFileList->DownloadingList().size());
    if (running > 0)
        CurrentDownloadSpeed = DownloadFileList->GetDownloadSpeed();
    const QString text = StatusBarText(Language->Get(lsMainForm, QStringLiteral("10121")),
        Language->Get(lsMainForm, QStringLiteral("10122")), running, CurrentDownloadSpeed, DownloadFileList->Count());
    StatusBarLabel->setText(text);
    // screen readers know the label by its name and read what it shows from its description
    StatusBarLabel->setAccessibleDescription(text);
}

void TMainForm::UpdateTaskbarProgress()
{
    if (!LauncherProgress || !DownloadFileList)
        return;
    const qint64 total = DownloadFileList->TotalDownloadingSize;
    if (total > 0)
        LauncherProgress->SetProgress(
            int(std::lround(double(DownloadFileList->TotalDownloadingDownloadedSize) / double(total) * 100.0)));
    else
        LauncherProgress->Clear();
}
