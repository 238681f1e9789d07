#include "shell/MainF.h"

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "model/DownloadFileList.h"
#include "settings/ProgramOptions.h"
#include "settings/RegWork.h"
#include "shell/URLPanelInput.h"
#include "shell/URLPanelPictures.h"
#include "sites/SiteRules.h"
#include "tool/MediaInfo.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdlib>
#include <utility>

namespace {

// Analysis items take the IDs 0 to 9 in turn; list items begin at 11, so no files are shared.
constexpr int AnalysisIDCount = 10;
const QString ProgressDots = QStringLiteral(". ");
const QString NoFormatsText = QStringLiteral("No formats for download");
constexpr int AutoSkipSeconds = 6;

QString FormText(const TLanguage& language, int id) { return language.Get(lsMainForm, QString::number(id)); }

// One character typed or deleted, as opposed to a paste, a cut or a cleared box.
bool IsKeystroke(const QString& before, const QString& after)
{
    return !after.isEmpty() && std::abs(after.size() - before.size()) == 1;
}

bool IsActivationKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
}

// The dropped text is copied: a move would let the source delete what was dragged.
void AcceptAsCopy(QDropEvent& event)
{
    if (event.possibleActions() & Qt::CopyAction) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.acceptProposedAction();
    }
}

}

void TMainForm::ConnectURLPanel()
{
    URLPanelEvents = std::make_unique<TEventForwarder>(
        [this](QObject* watched, QEvent* event) { return URLPanelEvent(watched, event); }, nullptr);
    TEventForwarder* events = URLPanelEvents.get();
    const QList<QWidget*> dropTargets { PanelTop, URLEdit, QualityComboBox, GoButton, URLImage, ClipboardIndImage,
        ListBox->viewport() };
    for (QWidget* target : dropTargets) {
        target->setAcceptDrops(true);
        target->installEventFilter(events);
    }
    for (QLabel* link : { TryAlternativeLabel, CheckProxySettingsLabel })
        link->installEventFilter(events);

    // tied to the forwarder, the connections end before the controls' last signals
    connect(URLEdit, &QLineEdit::textEdited, events, [this](const QString& text) { URLEditTextEdited(text); });
    connect(URLEdit, &QLineEdit::textChanged, events, [this](const QString& text) { URLEditTextChanged(text); });
    connect(URLEdit, &QLineEdit::editingFinished, events, [this] { URLEditChange(); });
    connect(GoButton, &QPushButton::clicked, events, [this] { GoButtonClick(); });
    connect(GoOneButton, &QPushButton::clicked, events, [this] { GoOneButtonClick(); });
    connect(SkipButton, &QPushButton::clicked, events, [this] { SkipButtonClick(); });

    // the links follow the box they comment on; hidden and disabled controls are passed over
    const QList<QWidget*> tabOrder { URLEdit, TryAlternativeLabel, CheckProxySettingsLabel, QualityComboBox,
        SubTitleComboBox, SkipButton, GoOneButton, GoButton, ListBox };
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

bool TMainForm::URLPanelEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedAddress(*drag->mimeData()).isEmpty())
            drag->ignore();
        else
            AcceptAsCopy(*drag);
        return true;
    }
    case QEvent::Drop:
        DropAddress(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* widget = static_cast<QWidget*>(watched);
        if (mouse->button() != Qt::LeftButton || !widget->rect().contains(mouse->position().toPoint()))
            return false;
        if (watched == URLImage) {
            AddFromClipboardActionExecute();
            return true;
        }
        return LinkLabelClick(watched);
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == URLEdit)
            return URLEditKeyPress(key);
        return IsActivationKey(*key) && LinkLabelClick(watched);
    }
    default:
        return false;
    }
}

bool TMainForm::URLEditKeyPress(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        URLEditChange();
        if (GoButton->isEnabled())
            GoButtonClick();
        return true;
    }
    // the box's own paste would insert at the cursor: an address replaces the text instead
    if (key->matches(QKeySequence::Paste) || (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier)) {
        AddFromClipboardActionExecute();
        return true;
    }
    return false;
}

// Qt reports a user's edit before the change itself.
void TMainForm::URLEditTextEdited(const QString& text) { URLEditKeystroke = IsKeystroke(URLEditShownText, text); }

void TMainForm::URLEditTextChanged(const QString& text)
{
    URLEditShownText = text;
    // an address typed by hand would otherwise start an analysis at every character
    if (!std::exchange(URLEditKeystroke, false))
        URLEditChange();
}

void TMainForm::URLEditChange()
{
    const QString text = URLEdit->text();
    if (text == PrevURLEditText && !needTryAnalyseURLAsPlayListFlag)
        return;
    PrevURLEditText = text;
    NextAnalysisID = 0;
    const bool setByPlaylistMode = std::exchange(URLEditTag, 0) == URLEditSetByPlaylistTag;

    const bool supported = IsSupportedURL(text);
    GoButton->setEnabled(supported);
    if (!supported) {
        if (URLDownloadFileData)
            DiscardAnalysis();
        return;
    }

    QString video;
    QString playlist;
    GetVideoAndPlaylistURL(text.trimmed(), video, playlist);
    // the link's wish holds for this evaluation only, whatever the address turns out to be
    if (std::exchange(needTryAnalyseURLAsPlayListFlag, false) && playlist.isEmpty())
        std::swap(video, playlist);

    if (URLDownloadFileData && URLDownloadFileData->URL != video)
        DiscardAnalysis();
    else if (!URLDownloadFileData)
        GoButton->setEnabled(false);
    // an address the user typed or pasted over the offered entry ends playlist mode
    if (!setByPlaylistMode && !PLStringList.isEmpty()) {
        PLStringList.clear();
        PutFirstURLFromPlayListForChoose();
    }
    // the same address keeps its analysis and whatever it has found
    if (URLDownloadFileData)
        return;

    QString suffix;
    if (!playlist.isEmpty()) {
        TitleLabel->setText(FormText(*Language, 10111));
        ProgressChar = ProgressDots;
        suffix = u' ' + FormText(*Language, 10113) + u' ';
        StartPlaylistListing(playlist);
    }
    if (video.isEmpty())
        return;

    URLDownloadFileData = std::make_unique<TDownloadFileData>(NextAnalysisID, -1, nullptr, AppDataDir);
    URLDownloadFileData->SetURL(video);
    // the request may answer at once (no tool), so the panel says it is waiting first
    TitleLabel->setText(FormText(*Language, 10112) + suffix);
    ProgressChar = ProgressDots;
    URLDownloadFileData->InitiateGetFormats([this](TDownloadFileData* item) { URLFormatsReady(item); });
    // a YouTube video whose picture is at hand may be added before its formats are known
    if (URLDownloadFileData->InitiateGetThumbnail(true, true, true) && IsYouTubeURL(video) && playlist.isEmpty()
        && URLDownloadFileData->HaveError == 0)
        GoButton->setEnabled(true);
}

void TMainForm::DiscardAnalysis()
{
    GoButton->setEnabled(false);
    GoOneButton->setEnabled(false);
    NextAnalysisID = (URLDownloadFileData->ID + 1) % AnalysisIDCount;
    ResetURLPanel(URLDownloadFileData->ImgVideoID);
    URLDownloadFileData.reset();
}

void TMainForm::ResetURLPanel(const QString& _imgVideoID)
{
    GoButton->setEnabled(false);
    GoOneButton->setEnabled(false);
    TitleLabel->setText(FormText(*Language, 10110));
    TitleLabel->setToolTip(QString());
    ProgressChar.clear();
    for (QLabel* label : { TryAlternativeLabel, CheckProxySettingsLabel, InfoLabel }) {
        label->hide();
        label->setEnabled(false);
    }
    QualityComboBox->clear();
    QualityComboBox->setEnabled(false);
    QualityComboBoxFormatList.clear();
    SubTitleComboBox->clear();
    SubTitleComboBox->setEnabled(QualityComboBox->isEnabled());
    AutoSelectITag = 0;
    AutoSelectFormatID.clear();
    URLImage->clear();
    URLImageTag = 0;
    ShowAddPicture();
    if (!_imgVideoID.isEmpty())
        QFile::remove(AppDataDir + QStringLiteral("img/") + _imgVideoID);
}

void TMainForm::CheckURLAnalysis()
{
    if (URLDownloadFileData) {
        if (URLDownloadFileData->CanDrawURLImageOnMainForm) {
            URLDownloadFileData->CanDrawURLImageOnMainForm = false;
            SetThumbnailImageFromDFD();
        }
        URLDownloadFileData->CheckShellExecuteByTimer();
    }
    // the dots grow while a playlist alone is listed too
    if (!ProgressChar.isEmpty())
        TitleLabel->setText(TitleLabel->text() + ProgressChar);
}

void TMainForm::URLFormatsReady(TDownloadFileData* _DownloadFileData)
{
    ProgressChar.clear();
    if (_DownloadFileData != URLDownloadFileData.get())
        return;
    QualityComboBox->clear();
    SubTitleComboBox->clear();

    if (_DownloadFileData->HaveError == GetFormatsToolMissingError) {
        // neither another reading of the address nor the proxy would help
        TitleLabel->setText(FormText(*Language, 10116));
        return;
    }
    const bool offeringEntries = !SkipButton->isHidden();
    // in playlist mode an entry that cannot be added is skipped after a visible countdown
    const auto skipOrHint = [this, offeringEntries](const QString& hintFlags) {
        if (!offeringEntries)
            ShowAnalysisHints(hintFlags);
        else if (SkipButton->isEnabled())
            SkipButtonTag = AutoSkipSeconds;
    };
    if (_DownloadFileData->HaveError > 0) {
        TitleLabel->setText(FormText(*Language, 10115));
        skipOrHint(QStringLiteral("11"));
        return;
    }
    // a page or feed of many videos that the site rules do not know as a playlist is listed as one;
    // the analysis item goes, so nothing of it may be touched after this
    if (_DownloadFileData->AnswerListsVideos && PLStringList.isEmpty()) {
        TryAlternativeLabelClick();
        return;
    }

    TitleLabel->setText(_DownloadFileData->Title);
    // a title longer than the panel is cut there; the tip shows it whole
    TitleLabel->setToolTip(_DownloadFileData->Title);
    if (!IsYouTubeURL(_DownloadFileData->URL) && !_DownloadFileData->ThumbnailURL.isEmpty())
        _DownloadFileData->InitiateGetThumbnail(true, true, true);

    FillQualityBox(*_DownloadFileData);
    if (QualityComboBox->count() == 0) {
        InfoLabel->setText(NoFormatsText);
        InfoLabel->show();
        InfoLabel->setEnabled(true);
        skipOrHint(QStringLiteral("10"));
        return;
    }
    GoButton->setEnabled(true);
    GoOneButton->setEnabled(true);
    QualityComboBox->setEnabled(true);
    if (Options->GetSubtitle)
        FillSubtitleBox(*_DownloadFileData);
}

void TMainForm::ShowAnalysisHints(const QString& flags)
{
    if (flags.startsWith(u'1')) {
        TryAlternativeLabel->setText(FormText(*Language, 10114));
        TryAlternativeLabel->show();
        TryAlternativeLabel->setEnabled(true);
    }
    if (flags.mid(1, 1) == QLatin1String("1") && Options->UseProxy) {
        CheckProxySettingsLabel->setText(FormText(*Language, 10123));
        CheckProxySettingsLabel->show();
        CheckProxySettingsLabel->setEnabled(true);
    }
}

bool TMainForm::LinkLabelClick(QObject* link)
{
    if (link == TryAlternativeLabel)
        TryAlternativeLabelClick();
    else if (link == CheckProxySettingsLabel)
        OptionsAction->trigger();
    else
        return false;
    return true;
}

void TMainForm::TryAlternativeLabelClick()
{
    needTryAnalyseURLAsPlayListFlag = true;
    URLEditChange();
}

void TMainForm::GoButtonClick() { AddFromURLPanel(true); }

void TMainForm::GoOneButtonClick() { AddFromURLPanel(false); }

void TMainForm::AddFromURLPanel(bool addWholePlaylist)
{
    if (!DownloadFileList)
        return;
    QString video;
    QString playlist;
    GetVideoAndPlaylistURL(URLEdit->text().trimmed(), video, playlist);

    int position = -1;
    TChosenQuality chosen;
    if (!URLDownloadFileData) {
        if (video.isEmpty())
            return;
        TDownloadFileData* added = nullptr;
        position
            = DownloadFileList->AddDownloadFile(video, added, 0, 0, QString(), QString(), false, QString(), QString());
    } else if (URLDownloadFileData->URL == video && URLDownloadFileData->HaveError == 0) {
        chosen = ReadChosenQuality();
        URLDownloadFileData->InitiateGetThumbnail(true, true, false);
        position = DownloadFileList->AddDownloadFile(URLDownloadFileData, chosen.itagV, chosen.itagA, chosen.FormatID,
            chosen.FormatIDA, chosen.isExactAudio, chosen.SubTitle);
    }

    // a failed analysis, another address, or an address that is downloading right now adds nothing
    QString ids;
    if (position >= 0) {
        TDownloadFileData* added = DownloadFileList->Item(position);
        if (!URLDownloadFileData) {
            // the list polls no request of the panel's, so an answer still awaited would reach nobody
            added->KillGetFormatsRun();
            added->OnGetFormatsSuccess = nullptr;
        }
        ids = QString::number(added->ID) + u' ';
        if (!PLStringList.isEmpty()) {
            PLStringList.removeFirst();
            // every entry added is queued, even when the last one was refused as downloading now
            if (addWholePlaylist)
                AddPlaylistRecords(chosen, ids);
        }
        DownloadFileList->StartDownloads(ids);
        // the list has taken the item, or it already had the address and this one is not needed
        URLDownloadFileData.reset();
        ResetURLPanel(QString());
        UpdateAllListBox();
        ListBox->setFocus();
        SelectOnlyRow(0);
        URLEdit->clear();
        MyReg->WriteStringPar(QStringLiteral("del_all_by_user"), QString());
    }
    PutFirstURLFromPlayListForChoose();
}

void TMainForm::DropAddress(QDropEvent* event)
{
    const QString address = DroppedAddress(*event->mimeData());
    if (address.isEmpty()) {
        event->ignore();
        return;
    }
    AcceptAsCopy(*event);
    URLEdit->setText(address);
}

void TMainForm::AddFromClipboardActionExecute()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    if (IsSupportedURL(text)) {
        URLEdit->setText(text.trimmed());
        clipboard->clear();
        AddFromClipboardActionUpdate();
    } else if (URLEdit->hasFocus()) {
        URLEdit->paste();
    }
}

void TMainForm::AddFromClipboardActionUpdate()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText()) {
        const QString text = ClippedClipboardText(data->text());
        if (text != PrevClipboardText) {
            PrevClipboardText = text;
            AddFromClipboardAction->setEnabled(IsSupportedURL(text));
            if (URLImageTag == 0)
                ShowAddPicture();
        }
    } else if (AddFromClipboardAction->isEnabled() || !PrevClipboardText.isEmpty()) {
        // once the clipboard has been emptied, the same address copied again counts as new
        PrevClipboardText.clear();
        AddFromClipboardAction->setEnabled(false);
        if (URLImageTag == 0)
            ShowAddPicture();
    }
    ClipboardIndImage->setVisible(AddFromClipboardAction->isEnabled());
}

void TMainForm::SetThumbnailImageFromDFD()
{
    const QImage* picture = URLDownloadFileData->GetVideoBitmap(true);
    if (!picture)
        return;
    URLImage->setPixmap(FitPicture(*picture, URLImage->size(), URLImage->devicePixelRatioF()));
    URLImageTag = 1;
}

void TMainForm::ShowAddPicture()
{
    const QString fileName = AddPictureFileName(ProgrammDir, AddFromClipboardAction->isEnabled());
    QImage picture;
    // a missing picture is simply not shown
    if (fileName.isEmpty() || !picture.load(fileName)) {
        URLImage->clear();
        return;
    }
    URLImage->setPixmap(FitPicture(picture, URLImage->size(), URLImage->devicePixelRatioF()));
}
