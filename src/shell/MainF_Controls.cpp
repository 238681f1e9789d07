/*
 * Builds the main window's widgets and wires their signals. CreateControls runs the steps in a
 * fixed order: the top panel, the download list, the status bar, the actions, then the menus, and
 * ConnectURLPanel last. The top panel is a three-column grid. The picture sits in column 0, with a
 * clipboard mark overlaid on it. Column 1 holds the title row, the address field and the quality
 * row, and column 2 holds the GO button. The list view gets its model and delegate, and its
 * selection signals drive the item actions. Actions carry shortcuts and handlers but no captions,
 * and menus are created with empty titles. The File menu and the list's popup share the same
 * action objects, so enabling an action once covers both.
 */
#include "shell/DownloadListDelegate.h"
#include "shell/DownloadListModel.h"
#include "shell/MainF.h"

#include "util/ProductSite.h"

#include "i18n/Language.h"
#include "shell/URLPanelPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Size of the picture in pixels; the clipboard mark is drawn at exactly this size so that it
// covers the picture.
constexpr int ThumbnailWidth = 120;
constexpr int ThumbnailHeight = 90;
constexpr int GoButtonWidth = 86;
// Minimum width shared by the Skip button and the second GO button in the quality row.
constexpr int PlaylistButtonWidth = 80;
constexpr int SubtitleBoxWidth = 116;
constexpr int QualityRowSpacing = 16;
// The quality box's text starts where the box's own text would, so that the note reads as its content.
constexpr int InfoLabelIndent = 8;

// Returns a hidden, bold, underlined label coloured as a link. The parent owns it, and the caller
// places it in a layout and shows it when needed.
QLabel* NewLinkLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    // the palette's link colour stays readable on dark themes, where a fixed blue does not
    label->setForegroundRole(QPalette::Link);
    label->setCursor(Qt::PointingHandCursor);
    // Reachable with Tab but not focused by a mouse click.
    label->setFocusPolicy(Qt::TabFocus);
    // a label draws no focus of its own: without a frame, Tab would land on the link unseen
    label->setStyleSheet(QStringLiteral(
        "QLabel { border: 1px solid transparent; } QLabel:focus { border: 1px dotted palette(highlight); }"));
    label->hide();
    return label;
}

}

// Panel and list must exist before actions and menus, whose handlers and entries refer to them.
// Actions must exist before CreateMenus adds them to menus. ConnectURLPanel runs last, once every
// panel widget has been created.
void TMainForm::CreateControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PanelTop = CreateURLPanel();
    layout->addWidget(PanelTop);
    CreateListBox();
    // Stretch factor 1 gives the list all the extra height, while the panel keeps its natural
    // height.
    layout->addWidget(ListBox, 1);
    setCentralWidget(central);
    CreateStatusBar();
    CreateActions();
    CreateMenus();
    ConnectURLPanel();
}

// Grid layout: the picture spans rows 0–2 of column 0. Row 0 holds the title and links across
// columns 1–2. Row 1 holds the address field in column 1, and GO spans rows 1–2 of column 2. Row 2
// holds the quality row in column 1.
QWidget* TMainForm::CreateURLPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelTop"));
    auto* grid = new QGridLayout(panel);
    // Margins are left 13, top 10, right 17 and bottom 10 pixels.
    grid->setContentsMargins(13, 10, 17, 10);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(8);

    URLImage = new QLabel(panel);
    URLImage->setFixedSize(ThumbnailWidth, ThumbnailHeight);
    URLImage->setAlignment(Qt::AlignCenter);
    URLImage->setCursor(Qt::PointingHandCursor);
    // A child of the picture label, so that it moves with the picture and lies on top of it at the
    // same geometry.
    ClipboardIndImage = new QLabel(URLImage);
    ClipboardIndImage->setGeometry(0, 0, ThumbnailWidth, ThumbnailHeight);
    ClipboardIndImage->setCursor(Qt::PointingHandCursor);
    // a click on the mark is a click on the picture below it
    ClipboardIndImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The mark is painted once, at the widget's size and device pixel ratio so it stays sharp on
    // high-density screens, in the palette's highlight colour as it is at this moment.
    ClipboardIndImage->setPixmap(ClipboardIndicatorPicture(
        ClipboardIndImage->size(), ClipboardIndImage->devicePixelRatioF(), palette().color(QPalette::Highlight)));
    ClipboardIndImage->hide();
    grid->addWidget(URLImage, 0, 0, 3, 1, Qt::AlignTop);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    TitleLabel = new QLabel(panel);
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    TitleLabel->setTextFormat(Qt::PlainText);
    // a long title or a long row of dots is cut, and never widens the window
    TitleLabel->setMinimumWidth(1);
    titleRow->addWidget(TitleLabel);
    // Both link labels sit right after the title; the stretch added after them keeps them next to
    // it rather than at the right edge.
    TryAlternativeLabel = NewLinkLabel(panel);
    titleRow->addWidget(TryAlternativeLabel);
    CheckProxySettingsLabel = NewLinkLabel(panel);
    titleRow->addWidget(CheckProxySettingsLabel);
    titleRow->addStretch(1);
    grid->addLayout(titleRow, 0, 1, 1, 2);

    URLEdit = new QLineEdit(panel);
    URLEdit->setObjectName(QStringLiteral("URLEdit"));
    URLEdit->setClearButtonEnabled(true);
    grid->addWidget(URLEdit, 1, 1);

    GoButton = new QPushButton(QStringLiteral("GO"), panel);
    GoButton->setObjectName(QStringLiteral("GoButton"));
    GoButton->setMinimumWidth(GoButtonWidth);
    // Fixed width but expanding height, so that the button fills both rows it spans.
    GoButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grid->addWidget(GoButton, 1, 2, 2, 1);

    auto* qualityRow = new QHBoxLayout;
    qualityRow->setSpacing(QualityRowSpacing);
    // the note on a list without formats sits inside the empty quality box
    auto* qualityCell = new QGridLayout;
    QualityComboBox = new QComboBox(panel);
    QualityComboBox->setObjectName(QStringLiteral("QualityComboBox"));
    QualityComboBox->setMaxVisibleItems(40);
    // Starts disabled, as does the subtitle box.
    QualityComboBox->setEnabled(false);
    QualityComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // the lines are columns padded with blanks
    QualityComboBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    qualityCell->addWidget(QualityComboBox, 0, 0);
    InfoLabel = new QLabel(panel);
    InfoLabel->setTextFormat(Qt::PlainText);
    InfoLabel->setIndent(InfoLabelIndent);
    InfoLabel->hide();
    // Same cell as the quality box, so the hidden label, once shown, is drawn over the box.
    qualityCell->addWidget(InfoLabel, 0, 0);
    // Stretch 1 gives the quality cell the free width of the row, while the subtitle box and
    // buttons keep their minimum widths.
    qualityRow->addLayout(qualityCell, 1);
    SubTitleComboBox = new QComboBox(panel);
    SubTitleComboBox->setObjectName(QStringLiteral("SubTitleComboBox"));
    SubTitleComboBox->setMaxVisibleItems(20);
    SubTitleComboBox->setEnabled(false);
    SubTitleComboBox->setMinimumWidth(SubtitleBoxWidth);
    qualityRow->addWidget(SubTitleComboBox);
    SkipButton = new QPushButton(QStringLiteral("Skip"), panel);
    GoOneButton = new QPushButton(QStringLiteral("GO"), panel);
    // Both playlist buttons start disabled and hidden at the same minimum width.
    for (QPushButton* button : { SkipButton, GoOneButton }) {
        button->setMinimumWidth(PlaylistButtonWidth);
        button->setEnabled(false);
        button->hide();
        qualityRow->addWidget(button);
    }
    // Column 1 only, because GO occupies column 2 of this row.
    grid->addLayout(qualityRow, 2, 1);

    grid->setColumnStretch(1, 1);
    return panel;
}

void TMainForm::CreateListBox()
{
    ListBox = new QListView(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    // Model and delegate are parented to the view, so they are destroyed with it.
    ListBoxModel = new TDownloadListModel(ListBox);
    ListBoxDelegate = new TDownloadListDelegate(ListBox);
    ListBox->setModel(ListBoxModel);
    ListBox->setItemDelegate(ListBoxDelegate);
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox->setAlternatingRowColors(true);
    // Every row is taken to be as tall as the first, which keeps layout cheap for long lists.
    ListBox->setUniformItemSizes(true);
    ListBox->setDragEnabled(false);
    ListBox->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // the row buttons' hover look
    ListBox->setMouseTracking(true);
    ListBox->viewport()->setAttribute(Qt::WA_Hover);
    ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keys arrive at the view and mouse releases at its viewport; eventFilter handles key presses
    // from the first and releases from the second.
    ListBox->installEventFilter(this);
    ListBox->viewport()->installEventFilter(this);
    connect(ListBoxDelegate, &TDownloadListDelegate::StartStopClicked, this, &TMainForm::StartStopButtonClick);
    connect(ListBox, &QListView::doubleClicked, this, &TMainForm::ListBoxDblClick);
    connect(ListBox, &QListView::customContextMenuRequested, this, &TMainForm::ListBoxContextMenu);
    // selectionModel() belongs to the model set above, so these connections must follow setModel.
    // The lambdas drop the signal arguments.
    connect(ListBox->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ListBoxChange(); });
    connect(ListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateItemActions(); });
}

void TMainForm::CreateStatusBar()
{
    URLStatusBarLabel = new QLabel(this);
    URLStatusBarLabel->setTextFormat(Qt::PlainText);
    // A long address is cut rather than widening the window, and it can be selected with the mouse
    // for copying.
    URLStatusBarLabel->setMinimumWidth(1);
    URLStatusBarLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBarLabel = new QLabel(this);
    StatusBarLabel->setTextFormat(Qt::PlainText);
    StatusBarLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(URLStatusBarLabel, 1);
    statusBar()->addPermanentWidget(StatusBarLabel);
    statusBar()->setSizeGripEnabled(true);
}

// An empty shortcut is not set, and an empty handler is not connected. The window owns the action.
QAction* TMainForm::NewAction(const QKeySequence& shortcut, const std::function<void()>& handler)
{
    auto* action = new QAction(this);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    // shortcuts work wherever the focus is in the window, menus open or not
    addAction(action);
    return action;
}

void TMainForm::CreateActions()
{
    OptionsAction = NewAction(QKeySequence(), [this] { OptionsActionExecute(); });
    AddFromClipboardAction = NewAction(QKeySequence(Qt::Key_Insert), [this] { AddFromClipboardActionExecute(); });
    // Replaces the single Insert shortcut from NewAction with two: Insert and Ctrl+V.
    AddFromClipboardAction->setShortcuts({ QKeySequence(Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_V) });
    AddFromClipboardAction->setEnabled(false);
    StartAction = NewAction(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { StartActionExecute(); });
    StopAction = NewAction(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { StopActionExecute(); });
    PlayAction = NewAction(QKeySequence(), [this] { PlayActionExecute(); });
    OpenFolderAction = NewAction(QKeySequence(), [this] { OpenFolderActionExecute(); });
    // Deleting from the menu records a small remaining count in the settings; the Delete key
    // passes false and does not.
    DeleteAction = NewAction(QKeySequence(), [this] { DeleteSelected(false, true); });
    DeleteWithFileAction = NewAction(QKeySequence(), [this] { DeleteSelected(true, true); });
    CopyURLAction = NewAction(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyURLActionExecute(); });
    OpenInBrowserAction = NewAction(QKeySequence(), [this] { OpenInBrowserActionExecute(); });
    SelectAllAction = NewAction(QKeySequence(), [this] { ListBox->selectAll(); });
    StartAllAction = NewAction(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [this] { StartAllActionExecute(); });
    PauseAllAction = NewAction(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), [this] { PauseAllActionExecute(); });
    SearchAction = NewAction(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { SearchActionExecute(); });
    SearchNextAction = NewAction(QKeySequence(Qt::Key_F3), [this] { PressF3(); });
    // Platform-standard key sequences, so the keys differ between systems.
    ExitAction = NewAction(QKeySequence::Quit, [this] { close(); });
    HelpCentreAction = NewAction(QKeySequence::HelpContents, [this] { OpenProductSitePage(QStringLiteral("/help/")); });
    HomePageAction = NewAction(QKeySequence(), [this] { OpenProductSitePage(QStringLiteral("/")); });
    SupportAction = NewAction(QKeySequence(), [this] { OpenProductSitePage(QStringLiteral("/contact/")); });
    AboutAction = NewAction(QKeySequence(), [this] { AboutActionExecute(); });
}

void TMainForm::CreateMenus()
{
    ToolsMenu = menuBar()->addMenu(QString());
    ToolsMenu->addAction(OptionsAction);
    LanguageMenu = ToolsMenu->addMenu(QString());
    // Empty at this point. A triggered language entry in the group reaches LanguageMenuItemClick.
    LanguageGroup = new QActionGroup(this);
    connect(LanguageGroup, &QActionGroup::triggered, this, &TMainForm::LanguageMenuItemClick);
    ToolsMenu->addSeparator();
    ToolsMenu->addAction(ExitAction);

    FileMenu = menuBar()->addMenu(QString());
    FileMenu->addAction(AddFromClipboardAction);
    FileMenu->addSeparator();
    FileMenu->addActions({ StartAction, StopAction, PlayAction, OpenFolderAction });
    FileMenu->addSeparator();
    FileMenu->addActions({ DeleteAction, DeleteWithFileAction });
    FileMenu->addSeparator();
    FileMenu->addActions({ CopyURLAction, OpenInBrowserAction, SelectAllAction });

    ActionMenu = menuBar()->addMenu(QString());
    ActionMenu->addActions({ StartAllAction, PauseAllAction });
    ActionMenu->addSeparator();
    ActionMenu->addActions({ SearchAction, SearchNextAction });

    HelpMenu = menuBar()->addMenu(QString());
    HelpMenu->addAction(HelpCentreAction);
    HelpMenu->addSeparator();
    HelpMenu->addActions({ HomePageAction, SupportAction });
    HelpMenu->addSeparator();
    // Each name becomes a site path, for example "YouTube" → "/social/youtube/". The path is
    // captured by value for its own lambda.
    const QStringList networks { QStringLiteral("Facebook"), QStringLiteral("Instagram"), QStringLiteral("Twitter"),
        QStringLiteral("TikTok"), QStringLiteral("YouTube") };
    for (const QString& network : networks) {
        QAction* link = HelpMenu->addAction(network);
        const QString path = QStringLiteral("/social/") + network.toLower() + QLatin1Char('/');
        connect(link, &QAction::triggered, this, [this, path] { OpenProductSitePage(path); });
    }
    HelpMenu->addSeparator();
    HelpMenu->addAction(AboutAction);

    // Shares the File menu's actions, except adding from the clipboard.
    ListPopupMenu = new QMenu(this);
    ListPopupMenu->addActions({ StartAction, StopAction, PlayAction, OpenFolderAction });
    ListPopupMenu->addSeparator();
    ListPopupMenu->addActions({ DeleteAction, DeleteWithFileAction });
    ListPopupMenu->addSeparator();
    ListPopupMenu->addActions({ CopyURLAction, OpenInBrowserAction, SelectAllAction });
}

// Screen readers name the controls that have no caption of their own by these texts.
void TMainForm::SetAccessibleTexts()
{
    // Numeric ids become string keys in the main-form section, for example 10110 → "10110". Every
    // widget used below must already exist, so this runs after CreateControls.
    auto form = [this](int id) { return Language->Get(lsMainForm, QString::number(id)); };
    URLEdit->setAccessibleName(form(10110));
    URLImage->setAccessibleName(form(10161));
    ClipboardIndImage->setAccessibleName(form(10166));
    QualityComboBox->setAccessibleName(form(10162));
    SubTitleComboBox->setAccessibleName(form(10163));
    ListBox->setAccessibleName(form(10160));
    URLStatusBarLabel->setAccessibleName(form(10164));
    StatusBarLabel->setAccessibleName(form(10165));
}
