/*
 * Shows a playlist as a list with ticks and reduces the caller's records to the ticked ones.
 * ShowFormForSelection sets the captions and fills the model, runs the dialog modally, and on OK
 * replaces the records with the ticked rows in their original order; the model is cleared either
 * way. Tick changes from the model or the menu restart a short timer, so the caption's count is
 * redrawn once per burst. Space inverts the selected rows' ticks and updates the caption at once.
 */
#include "windows/PlayListF.h"

#include "i18n/Language.h"
#include "windows/CenterOnOwnerForm.h"
#include "windows/PlaylistDelegate.h"
#include "windows/PlaylistModel.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Starting client size only; the window can still be resized and maximised.
constexpr int ClientWidth = 640;
constexpr int ClientHeight = 514;
constexpr int BottomPanelHeight = 43;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 22;
// Wait after the last tick change before the caption's count is refreshed.
constexpr int CaptionDelayMs = 500;

QString OtherFormsText(const TLanguage& language, int id) { return language.Get(lsOtherForms, QString::number(id)); }

}

TPlaylistForm::TPlaylistForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("PlaylistForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(ClientWidth, ClientHeight);
    CreateControls();
}

void TPlaylistForm::CreateControls()
{
    Model = new TPlaylistModel(this);
    ListBox = new QListView(this);
    ListBox->setObjectName(QStringLiteral("PlaylistListBox"));
    ListBox->setModel(Model);
    ListBox->setItemDelegate(new TPlaylistDelegate(Model, ListBox));
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // every row is as high as the first, so thousands of rows are laid out without asking each
    ListBox->setUniformItemSizes(true);
    ListBox->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees Space before the list view does.
    ListBox->installEventFilter(this);

    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* button : { OKButton, CancelButton })
        button->setMinimumSize(ButtonWidth, ButtonHeight);
    // done is called with the form's own result codes, which ShowFormForSelection then checks.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(PlaylistSelectionOK); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(PlaylistSelectionCancel); });

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setFixedHeight(BottomPanelHeight);
    auto* buttons = new QHBoxLayout(bottomPanel);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListBox, 1);
    layout->addWidget(bottomPanel);

    PLPopupMenu = new QMenu(this);
    CheckMenuItem = PLPopupMenu->addAction(QString(), this, [this] { CheckMenuItemClick(); });
    UnCheckMenuItem = PLPopupMenu->addAction(QString(), this, [this] { UnCheckMenuItemClick(); });
    SelectAllMenuItem = PLPopupMenu->addAction(QString(), this, [this] { SelectAllMenuItemClick(); });
    SelectAllMenuItem->setShortcut(QKeySequence::SelectAll);
    // the shortcut works while the menu is closed
    addAction(SelectAllMenuItem);
    // The menu opens at the click point, mapped from viewport coordinates to the screen.
    connect(ListBox, &QListView::customContextMenuRequested, this, [this](const QPoint& position) {
        raise();
        PLPopupMenu->exec(ListBox->viewport()->mapToGlobal(position));
        raise();
    });

    Timer = new QTimer(this);
    Timer->setInterval(CaptionDelayMs);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    connect(Model, &TPlaylistModel::TicksChanged, this, [this] { ListBoxChangeCheck(); });
}

int TPlaylistForm::ShowFormForSelection(TPlaylistRecords& _PLStringList, const QString& _AppDataDir, bool _haveImgsFlag,
    const TLanguage& _Language, const QString& _ProxyXMLStr)
{
    FormCaption = OtherFormsText(_Language, 14110);
    CheckMenuItem->setText(OtherFormsText(_Language, 14120));
    UnCheckMenuItem->setText(OtherFormsText(_Language, 14121));
    SelectAllMenuItem->setText(OtherFormsText(_Language, 14122));
    setAccessibleName(FormCaption);
    ListBox->setAccessibleName(FormCaption);

    // The thumbnail folder is created only when the playlist has images.
    const QString thumbnailFolder = _AppDataDir + QStringLiteral("temp/pl/");
    if (_haveImgsFlag)
        QDir().mkpath(thumbnailFolder);
    Model->Reset(_PLStringList, _haveImgsFlag, thumbnailFolder, _ProxyXMLStr);
    UpdatePlaylistCaption();

    // Any result other than OK, such as Escape or closing the window, counts as Cancel.
    const int result = exec() == PlaylistSelectionOK ? PlaylistSelectionOK : PlaylistSelectionCancel;
    if (result == PlaylistSelectionOK) {
        // Rows are visited in record order, so the ticked records keep their playlist order; the
        // row numbers follow the records passed to Reset.
        TPlaylistRecords ticked;
        for (qsizetype row = 0; row < _PLStringList.size(); ++row)
            if (Model->IsTicked(int(row)))
                ticked.append(_PLStringList[row]);
        Model->Clear();
        _PLStringList = std::move(ticked);
    }
    // Stopping the timer and clearing its tag keeps a pending caption update from firing against
    // the next playlist.
    Timer->stop();
    TimerTag = 0;
    Model->Clear();
    return result;
}

void TPlaylistForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterOnOwnerForm(this);
    // The first row is made current, so the arrow keys and Space work at once.
    if (Model->rowCount() > 0)
        ListBox->setCurrentIndex(Model->index(0));
    ListBox->setFocus();
}

bool TPlaylistForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes Space, so the view never handles it.
    if (watched == ListBox && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        InvertSelectedTicks();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// With 3 of 10 rows ticked, the title is FormCaption + " [3 - 10]" and the OK button reads "OK
// [3]".
void TPlaylistForm::UpdatePlaylistCaption()
{
    const QString ticked = QString::number(Model->TickedCount());
    setWindowTitle(FormCaption + QStringLiteral(" [") + ticked + QStringLiteral(" - ")
        + QString::number(Model->rowCount()) + u']');
    OKButton->setText(QStringLiteral("OK [") + ticked + u']');
}

void TPlaylistForm::ListBoxChangeCheck()
{
    // a burst of changes updates the caption once
    TimerTag = 1;
    Timer->start();
}

void TPlaylistForm::TimerTimer()
{
    if (TimerTag == 1)
        UpdatePlaylistCaption();
    TimerTag = 0;
    Timer->stop();
}

// selectedIndexes promises no order, so the rows are sorted into ascending order before being
// passed to the model.
QList<int> TPlaylistForm::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : ListBox->selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TPlaylistForm::InvertSelectedTicks()
{
    // Inverting refreshes the caption directly instead of going through the timer.
    Model->InvertTicks(SelectedRows());
    UpdatePlaylistCaption();
}

void TPlaylistForm::CheckMenuItemClick()
{
    Model->SetTicks(SelectedRows(), true);
    ListBoxChangeCheck();
}

void TPlaylistForm::UnCheckMenuItemClick()
{
    Model->SetTicks(SelectedRows(), false);
    ListBoxChangeCheck();
}

void TPlaylistForm::SelectAllMenuItemClick() { ListBox->selectAll(); }
