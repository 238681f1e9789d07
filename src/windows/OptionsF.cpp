/*
 * Builds the options dialog and moves values between its controls and the options object. The
 * constructor creates and connects the controls once. Each time the window is about to appear,
 * setVisible calls FormShow, which fills every control from the options and then sets the captions
 * through RefreshLanguage. OK goes through accept, which writes the controls back; ApplyFolder
 * normalises the folder and records the replaced one in the history file. Codec, container and
 * frame rate are kept consistent through the DesiredFormatRules functions, and the proxy link
 * opens the proxy window, whose result is saved at once.
 */
#include "windows/OptionsF.h"

#include "i18n/Language.h"
#include "i18n/SubtitleLanguages.h"
#include "settings/ProgramOptions.h"
#include "util/SystemHelpers.h"
#include "util/WorkingFolders.h"
#include "windows/CenterOnOwnerForm.h"
#include "windows/DesiredFormatRules.h"
#include "windows/DownloadsFolderText.h"
#include "windows/LinkButton.h"
#include "windows/Mnemonics.h"
#include "windows/ProxyF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Key passed, with the temp folder, to LoadHistoryFile and AddToHistoryFile for the download
// folder history.
const QString FolderHistoryName = QStringLiteral("OptSaveTo");
// Passed as the limit to AddToHistoryFile.
constexpr int FolderHistoryMax = 20;
// Range of the simultaneous-downloads slider; MaxSimultaneous also sets the width reserved for the
// slider's label in RefreshLanguage.
constexpr int MinSimultaneous = 1;
constexpr int MaxSimultaneous = 10;
// Rows the resolution and subtitle lists show before they scroll.
constexpr int LongListRows = 20;
constexpr int FolderBoxWidth = 320;
// Joins the slider's caption and its value: caption + ":  " + value.
const QString SimulValueSeparator = QStringLiteral(":  ");

QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

// The buddy lets the label's mnemonic move focus to the control; the label's text is set later by
// RefreshLanguage.
QLabel* NewBuddyLabel(QWidget* parent, QWidget* buddy)
{
    auto* label = new QLabel(parent);
    label->setBuddy(buddy);
    return label;
}

// Copies the items in order, so that the widget-free rule functions can search them.
QStringList ItemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Shows the item of that text; a text the box does not hold leaves the selection alone.
void SelectItemText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Two codes share a name in the table; a box that shows a name twice looks broken.
QStringList SubtitleNames()
{
    QStringList names;
    for (const TSubtitleLang& language : SubtitleLangTable()) {
        // The first occurrence keeps its place, so the list follows the table's order.
        if (!names.contains(language.Name))
            names.append(language.Name);
    }
    return names;
}

// Exact match, ignoring letter case. The -1 for no match leaves the combo box with no current
// item.
int IndexOfSubtitle(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

}

// Controls are created before ConnectControls, which needs their pointers; they stay empty until
// the window is first shown.
TOptionsForm::TOptionsForm(
    QWidget* owner, const TLanguage& _Language, TMyProgramOptions& _MyProgramOptions, const QString& _AppDataDir)
    : QDialog(owner)
    , Language(_Language)
    , MyProgramOptions(_MyProgramOptions)
    , AppDataDir(_AppDataDir)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The folder dialog reuses the folder label's caption as its title.
    ChooseFolder = [this](const QString& startFolder) {
        return QFileDialog::getExistingDirectory(this, OptionsText(13130), startFolder);
    };
    CreateControls();
    ConnectControls();
    ProxyForm = new TProxyForm(this);
}

// Looks up a caption by its numeric id in the options-form section of the language.
QString TOptionsForm::OptionsText(int id) const { return Language.Get(lsOptionsForm, QString::number(id)); }

void TOptionsForm::CreateControls()
{
    // Starts empty; FillFolderBox loads the history on each show.
    SaveToComboEdit = NewList(this, "SaveToComboEdit", {});
    SaveToComboEdit->setEditable(true);
    // the history is the file's to keep, not what Enter would add to the list
    SaveToComboEdit->setInsertPolicy(QComboBox::NoInsert);
    SaveToComboEdit->setMinimumWidth(FolderBoxWidth);
    SaveToComboEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SelFolderCornerButton = new QToolButton(this);
    SelFolderCornerButton->setObjectName(QStringLiteral("SelFolderCornerButton"));
    SelFolderCornerButton->setText(QStringLiteral("..."));
    SaveToLabel = NewBuddyLabel(this, SaveToComboEdit);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(SaveToComboEdit, 1);
    folderRow->addWidget(SelFolderCornerButton);

    UseHostNameAsSubfolderSwitch = new QCheckBox(this);
    UseHostNameAsSubfolderSwitch->setObjectName(QStringLiteral("UseHostNameAsSubfolderSwitch"));

    // One step per arrow or page key and one tick per value, across the whole range.
    SimDownTrackBar = new QSlider(Qt::Horizontal, this);
    SimDownTrackBar->setObjectName(QStringLiteral("SimDownTrackBar"));
    SimDownTrackBar->setRange(MinSimultaneous, MaxSimultaneous);
    SimDownTrackBar->setSingleStep(1);
    SimDownTrackBar->setPageStep(1);
    SimDownTrackBar->setTickPosition(QSlider::TicksBelow);
    SimDownTrackBar->setTickInterval(1);
    MaxSimulLabel = NewBuddyLabel(this, SimDownTrackBar);

    auto* general = new QFormLayout;
    general->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The folder row is added as a layout, so the box and the "..." button share the field column.
    general->addRow(SaveToLabel, folderRow);
    // The empty label keeps the check box in the field column, under the boxes.
    general->addRow(QString(), UseHostNameAsSubfolderSwitch);
    general->addRow(MaxSimulLabel, SimDownTrackBar);

    QWidget* desiredFormat = CreateDesiredFormatPanel();

    GetSubtitleSwitch = new QCheckBox(this);
    GetSubtitleSwitch->setObjectName(QStringLiteral("GetSubtitleSwitch"));
    ConvertToMP3Switch = new QCheckBox(this);
    ConvertToMP3Switch->setObjectName(QStringLiteral("ConvertToMP3Switch"));
    ProxySwitch = new QCheckBox(this);
    ProxySwitch->setObjectName(QStringLiteral("ProxySwitch"));
    ProxyOptionsLabel = NewLinkButton(this);
    ProxyOptionsLabel->setObjectName(QStringLiteral("ProxyOptionsLabel"));
    auto* proxyRow = new QHBoxLayout;
    proxyRow->addWidget(ProxySwitch);
    proxyRow->addSpacing(12);
    proxyRow->addWidget(ProxyOptionsLabel);
    proxyRow->addStretch(1);
    LaunchOnStartupSwitch = new QCheckBox(this);
    LaunchOnStartupSwitch->setObjectName(QStringLiteral("LaunchOnStartupSwitch"));

    // accepted is routed to the overridden accept, which writes the options before the dialog
    // closes.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptionsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptionsForm::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(desiredFormat);
    layout->addWidget(GetSubtitleSwitch);
    layout->addWidget(ConvertToMP3Switch);
    layout->addLayout(proxyRow);
    layout->addWidget(LaunchOnStartupSwitch);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // the window fits its texts in every language and is not resized by hand
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TOptionsForm::CreateDesiredFormatPanel()
{
    // The switch sits outside DesiredFormatFields, so disabling the fields still leaves the switch
    // usable to turn them back on.
    DesiredFormatPanel = new QGroupBox(this);
    DesiredFormatPanel->setObjectName(QStringLiteral("DesiredFormatPanel"));
    UseDesiredFormatSwitch = new QCheckBox(DesiredFormatPanel);
    UseDesiredFormatSwitch->setObjectName(QStringLiteral("UseDesiredFormatSwitch"));

    DesiredFormatFields = new QWidget(DesiredFormatPanel);
    ResComboBox = NewList(DesiredFormatFields, "ResComboBox", DesiredResolutionItems());
    ResComboBox->setMaxVisibleItems(LongListRows);
    FpsComboBox = NewList(DesiredFormatFields, "FpsComboBox", DesiredFpsItems());
    ExtComboBox = NewList(DesiredFormatFields, "ExtComboBox", DesiredExtItems());
    CodecComboBox = NewList(DesiredFormatFields, "CodecComboBox", DesiredCodecItems());
    SubtitleComboBox = NewList(DesiredFormatFields, "SubtitleComboBox", SubtitleNames());
    SubtitleComboBox->setMaxVisibleItems(LongListRows);
    // Editable, so that a value not in the list can be typed; NoInsert keeps typed values out of
    // the item list.
    HDRComboEdit = NewList(DesiredFormatFields, "HDRComboEdit", DesiredHDRItems());
    HDRComboEdit->setEditable(true);
    HDRComboEdit->setInsertPolicy(QComboBox::NoInsert);
    // "|" separates the fields of the quality snapshot an added item keeps
    HDRComboEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), HDRComboEdit));

    ResLabel = NewBuddyLabel(DesiredFormatFields, ResComboBox);
    FpsLabel = NewBuddyLabel(DesiredFormatFields, FpsComboBox);
    ExtLabel = NewBuddyLabel(DesiredFormatFields, ExtComboBox);
    CodecLabel = NewBuddyLabel(DesiredFormatFields, CodecComboBox);
    SubtitleLabel = NewBuddyLabel(DesiredFormatFields, SubtitleComboBox);
    HDRLabel = NewBuddyLabel(DesiredFormatFields, HDRComboEdit);

    // Two label and box pairs per row. Column 2 is an empty 16-pixel gap, and only the box columns
    // stretch.
    auto* grid = new QGridLayout(DesiredFormatFields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(ResLabel, 0, 0);
    grid->addWidget(ResComboBox, 0, 1);
    grid->addWidget(FpsLabel, 0, 3);
    grid->addWidget(FpsComboBox, 0, 4);
    grid->addWidget(ExtLabel, 1, 0);
    grid->addWidget(ExtComboBox, 1, 1);
    grid->addWidget(CodecLabel, 1, 3);
    grid->addWidget(CodecComboBox, 1, 4);
    grid->addWidget(SubtitleLabel, 2, 0);
    grid->addWidget(SubtitleComboBox, 2, 1);
    grid->addWidget(HDRLabel, 2, 3);
    grid->addWidget(HDRComboEdit, 2, 4);
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(DesiredFormatPanel);
    layout->addWidget(UseDesiredFormatSwitch);
    layout->addWidget(DesiredFormatFields);
    return DesiredFormatPanel;
}

void TOptionsForm::ConnectControls()
{
    connect(SelFolderCornerButton, &QToolButton::clicked, this, &TOptionsForm::SelFolderCornerButtonClick);
    connect(SimDownTrackBar, &QSlider::valueChanged, this, &TOptionsForm::SimDownTrackBarChange);
    // only the user's choices are coupled; filling the window shows the options as they are
    connect(SubtitleComboBox, &QComboBox::activated, this, &TOptionsForm::SubtitleComboBoxChange);
    connect(CodecComboBox, &QComboBox::activated, this, &TOptionsForm::CodecComboBoxChange);
    connect(ExtComboBox, &QComboBox::activated, this, &TOptionsForm::ExtComboBoxChange);
    // Unlike the activated signals, toggled also fires when FormShow sets the switch, but not when
    // the state stays the same; that is why FormShow calls the handler itself.
    connect(UseDesiredFormatSwitch, &QCheckBox::toggled, this, &TOptionsForm::UseDesiredFormatSwitchSwitch);
    // clicked comes only from the user, so FormShow's setChecked never opens the proxy window.
    connect(ProxySwitch, &QCheckBox::clicked, this, &TOptionsForm::ProxySwitchSwitch);
    connect(ProxyOptionsLabel, &QPushButton::clicked, this, &TOptionsForm::ProxyOptionsLabelClick);
}

// Sets every caption and accessible name from the current language. It runs on each show through
// FormShow, so a language change since the last show is picked up.
void TOptionsForm::RefreshLanguage()
{
    setWindowTitle(OptionsText(13120));

    // mnemonics in the order of the window, so that the upper controls get the first letters
    struct TCaption {
        QWidget* control;
        QLabel* label; // null for a button, which carries its own text
        int id;
    };
    // Index 2 is the slider's entry; the code below reads it by that index, so reordering this
    // table means changing those reads too.
    const TCaption captions[] = {
        { SaveToComboEdit, SaveToLabel, 13130 },
        { UseHostNameAsSubfolderSwitch, nullptr, 13131 },
        { SimDownTrackBar, MaxSimulLabel, 13132 },
        { UseDesiredFormatSwitch, nullptr, 13133 },
        { ResComboBox, ResLabel, 13134 },
        { FpsComboBox, FpsLabel, 13135 },
        { ExtComboBox, ExtLabel, 13136 },
        { CodecComboBox, CodecLabel, 13144 },
        { SubtitleComboBox, SubtitleLabel, 13139 },
        { HDRComboEdit, HDRLabel, 13137 },
        { GetSubtitleSwitch, nullptr, 13140 },
        { ConvertToMP3Switch, nullptr, 13138 },
        { ProxySwitch, nullptr, 13141 },
        { ProxyOptionsLabel, nullptr, 13142 },
        { LaunchOnStartupSwitch, nullptr, 13143 },
    };
    QStringList texts;
    for (const TCaption& caption : captions)
        texts.append(OptionsText(caption.id));
    const QStringList marked = WithMnemonics(texts);
    // Accessible names get the unmarked text, so screen readers do not read the "&". The marked
    // text goes to the label when there is one, or to the button itself.
    for (qsizetype i = 0; i < std::ssize(captions); ++i) {
        const TCaption& caption = captions[i];
        caption.control->setAccessibleName(texts[i]);
        if (caption.label)
            caption.label->setText(marked[i]);
        else if (auto* button = qobject_cast<QAbstractButton*>(caption.control))
            button->setText(marked[i]);
    }
    // the slider's label carries its value as well, in a width that does not jump with it
    LNG_MAX_SIMUL = marked[2];
    // Rewrites the label with the current value. FormShow set the slider's value before this
    // caption existed, so its valueChanged call used the previous caption.
    SimDownTrackBarChange();
    // Measured with the unmarked caption and the widest value, 10, so that a move from 9 to 10
    // does not widen the label.
    MaxSimulLabel->setMinimumWidth(MaxSimulLabel->fontMetrics().horizontalAdvance(
        texts[2] + SimulValueSeparator + QString::number(MaxSimultaneous)));

    const QString chooseFolder = OptionsText(13145);
    SelFolderCornerButton->setAccessibleName(chooseFolder);
    SelFolderCornerButton->setToolTip(chooseFolder);
}

void TOptionsForm::UpdateFormPosition() { CenterOnOwnerForm(this); }

// The isVisible check keeps a second show of an already open window from refilling it and throwing
// away the user's edits.
void TOptionsForm::setVisible(bool visible)
{
    // filled before the window is laid out and placed, so that it opens in its final size
    if (visible && !isVisible())
        FormShow();
    QDialog::setVisible(visible);
}

// Spontaneous show events come from the window system; only those caused by show or exec recenter
// the window, so a window the user moved is left where it is.
void TOptionsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        UpdateFormPosition();
}

// The slider's value is set before RefreshLanguage so that the label shows it.
// UseDesiredFormatSwitchSwitch runs last because setChecked emits nothing when the state is
// unchanged.
void TOptionsForm::FormShow()
{
    const TMyProgramOptions& options = MyProgramOptions;
    FillFolderBox();
    UseHostNameAsSubfolderSwitch->setChecked(options.UseHostNameAsSubfolder);
    SimDownTrackBar->setValue(options.MaxNumberSimultaneouslyDownloads);
    // The switch means the reverse of UseLastUserFormat.
    UseDesiredFormatSwitch->setChecked(!options.UseLastUserFormat);
    FillDesiredFormat();
    GetSubtitleSwitch->setChecked(options.GetSubtitle);
    ConvertToMP3Switch->setChecked(options.ConvertAudioToMP3);
    ProxySwitch->setChecked(options.UseProxy);
    LaunchOnStartupSwitch->setChecked(options.LaunchOnStartup);
    RefreshLanguage();
    UseDesiredFormatSwitchSwitch();
}

// The box lists the history, but its edit text shows the current folder.
void TOptionsForm::FillFolderBox()
{
    QStringList history;
    LoadHistoryFile(AppDataDir + QStringLiteral("temp"), FolderHistoryName, history, false);
    SaveToComboEdit->clear();
    SaveToComboEdit->addItems(history);
    // Index -1 first, so that no history entry looks selected while the current folder is shown.
    SaveToComboEdit->setCurrentIndex(-1);
    SaveToComboEdit->setEditText(MyProgramOptions.DownloadsDir);
}

// Each stored value is matched to a list item by prefix. For example, DesiredFps 60 becomes "60"
// and selects the item that begins with it, and a stored "1080p" selects "1080p (full HD)".
// Unknown values fall back as FindComboItemByPrefix describes.
void TOptionsForm::FillDesiredFormat()
{
    const TMyProgramOptions& options = MyProgramOptions;
    ResComboBox->setCurrentIndex(FindComboItemByPrefix(ItemTexts(ResComboBox), options.DesiredResolution));
    ExtComboBox->setCurrentIndex(FindComboItemByPrefix(ItemTexts(ExtComboBox), options.DesiredExt));
    FpsComboBox->setCurrentIndex(FindComboItemByPrefix(ItemTexts(FpsComboBox), QString::number(options.DesiredFps)));
    // Edit text only, so a stored value that is not among the items is shown as it is.
    HDRComboEdit->setEditText(options.DesiredHDR);
    CodecComboBox->setCurrentIndex(FindComboItemByPrefix(ItemTexts(CodecComboBox), options.DesiredCodec));
    // an unknown language shows no line, and then stays as it is on OK
    SubtitleComboBox->setCurrentIndex(
        options.DesiredSubtitle.isEmpty() ? 0 : IndexOfSubtitle(ItemTexts(SubtitleComboBox), options.DesiredSubtitle));
}

// QDialog::accept comes last, so exec returns only after the options hold the window's values.
void TOptionsForm::accept()
{
    TMyProgramOptions& options = MyProgramOptions;
    options.UseHostNameAsSubfolder = UseHostNameAsSubfolderSwitch->isChecked();
    ApplyFolder();
    options.MaxNumberSimultaneouslyDownloads = SimDownTrackBar->value();
    options.UseLastUserFormat = !UseDesiredFormatSwitch->isChecked();
    // with the last choice in use the desired format is not shown as chosen, so it stays as stored
    if (!options.UseLastUserFormat)
        ApplyDesiredFormat();
    options.GetSubtitle = GetSubtitleSwitch->isChecked();
    options.ConvertAudioToMP3 = ConvertToMP3Switch->isChecked();
    options.LaunchOnStartup = LaunchOnStartupSwitch->isChecked();
    options.UseProxy = ProxySwitch->isChecked();
    QDialog::accept();
}

// Normalises the typed folder and puts the result back in the box. Only on a real change does it
// add the previous folder to the history and then replace it. Example: "~/Videos" becomes the home
// path plus "/Videos/"; if that equals DownloadsDir, nothing is recorded.
void TOptionsForm::ApplyFolder()
{
    const QString folder = DownloadsFolderFromText(SaveToComboEdit->currentText(), GetDefaultDownloadsFolder());
    SaveToComboEdit->setEditText(folder);
    if (folder == MyProgramOptions.DownloadsDir)
        return;
    // The old folder, not the new one, goes into the history, so the list offers folders used
    // before.
    AddToHistoryFile(
        AppDataDir + QStringLiteral("temp"), FolderHistoryName, MyProgramOptions.DownloadsDir, FolderHistoryMax);
    MyProgramOptions.DownloadsDir = folder;
}

// Stores the texts in the form the options use: resolution and frame rate go through the rule
// helpers, and the other texts are trimmed.
void TOptionsForm::ApplyDesiredFormat()
{
    TMyProgramOptions& options = MyProgramOptions;
    options.DesiredResolution = DesiredResolutionOfItem(ResComboBox->currentText());
    options.DesiredExt = ExtComboBox->currentText().trimmed();
    options.DesiredFps = DesiredFpsOfItem(FpsComboBox->currentText());
    options.DesiredHDR = HDRComboEdit->currentText().trimmed();
    // Index -1 is the unknown-language case from FillDesiredFormat; skipping it keeps the stored
    // language.
    if (SubtitleComboBox->currentIndex() >= 0)
        options.DesiredSubtitle = SubtitleComboBox->currentText().trimmed();
    // The empty first codec item stores an empty codec.
    options.DesiredCodec = CodecComboBox->currentText().trimmed();
}

// The chooser starts at the typed folder without its final "/", so "/data/dl/" becomes "/data/dl".
// A lone "/" is kept, so the root stays a usable start.
void TOptionsForm::SelFolderCornerButtonClick()
{
    QString startFolder = SaveToComboEdit->currentText().trimmed();
    if (startFolder.size() > 1 && startFolder.endsWith(u'/'))
        startFolder.chop(1);
    const QString chosen = ChooseFolder(startFolder);
    // An empty result means the dialog was cancelled, and the box keeps its text.
    if (chosen.isEmpty())
        return;
    SaveToComboEdit->setCurrentIndex(-1);
    // Adds the final "/"; the text is normalised further only on OK, by ApplyFolder.
    SaveToComboEdit->setEditText(chosen.endsWith(u'/') ? chosen : chosen + u'/');
}

// Called from valueChanged and from RefreshLanguage, so both a new value and a new caption rewrite
// the label.
void TOptionsForm::SimDownTrackBarChange()
{
    MaxSimulLabel->setText(LNG_MAX_SIMUL + SimulValueSeparator + QString::number(SimDownTrackBar->value()));
}

// Picking any item other than the first turns subtitles on. Index 0 changes nothing, and the
// switch is never turned off here.
void TOptionsForm::SubtitleComboBoxChange(int index)
{
    if (index > 0 && !GetSubtitleSwitch->isChecked())
        GetSubtitleSwitch->setChecked(true);
}

// Passes all three current texts to the rule and selects the container and frame rate it returns;
// the codec stays as picked. Example: a vp9 codec picked while "mp4" is shown switches the
// container to "webm".
void TOptionsForm::CodecComboBoxChange()
{
    const TDesiredFormatSelection selection = SelectionAfterCodecChange(
        { ExtComboBox->currentText(), FpsComboBox->currentText(), CodecComboBox->currentText() });
    // A returned text the box does not hold leaves that box as it was.
    SelectItemText(ExtComboBox, selection.Ext);
    SelectItemText(FpsComboBox, selection.Fps);
}

// When the rule clears the codec, the empty text is an exact match for the empty first codec item,
// so that item is selected.
void TOptionsForm::ExtComboBoxChange()
{
    const TDesiredFormatSelection selection = SelectionAfterExtChange(
        { ExtComboBox->currentText(), FpsComboBox->currentText(), CodecComboBox->currentText() });
    SelectItemText(CodecComboBox, selection.Codec);
}

void TOptionsForm::UseDesiredFormatSwitchSwitch()
{
    DesiredFormatFields->setEnabled(UseDesiredFormatSwitch->isChecked());
}

// A proxy counts as complete with a non-empty server and a port above 0. Turning the switch on
// without a complete proxy opens the proxy window at once; turning it off, or turning it on with a
// proxy already set, does nothing more.
void TOptionsForm::ProxySwitchSwitch(bool checked)
{
    const auto proxyIsSet
        = [this] { return !MyProgramOptions.ProxyServer.isEmpty() && MyProgramOptions.ProxyPort > 0; };
    if (!checked || proxyIsSet())
        return;
    ProxyOptionsLabelClick();
    // a switch left on without a proxy would not be used, and the window would say otherwise
    if (!proxyIsSet())
        ProxySwitch->setChecked(false);
}

// The saved object holds the proxy window's result but none of this window's unconfirmed edits,
// since only accept writes those.
void TOptionsForm::ProxyOptionsLabelClick()
{
    ProxyForm->ShowProxySettings(Language, MyProgramOptions);
    MyProgramOptions.SaveOptions();
}
