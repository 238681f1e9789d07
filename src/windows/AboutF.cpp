/*
 * Builds and fills the about dialog. The constructor creates the labels and link buttons, connects
 * their clicks to product site pages or to the install signal, and sets up one version query per
 * tool. FormShow, run from setVisible just before each show, loads the texts in the current
 * language, places the links by their text widths and starts both queries. Each query's Answered
 * signal rewrites that tool's line. The background is painted directly in paintEvent.
 */
#include "windows/AboutF.h"

#include "i18n/Language.h"
#include "i18n/TextPattern.h"
#include "util/ProductSite.h"
#include "util/WorkingFolders.h"
#include "windows/CenterOnOwnerForm.h"
#include "windows/LinkButton.h"

#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace {

constexpr int ClientWidth = 600;
constexpr int ClientHeight = 400;
const QString ProgramName = QStringLiteral("Clipwell");
// shown until a tool answers
const QString VersionPending = QStringLiteral("…");

// The background: a light wash, the program's icon and its name.
void PaintBackground(QPainter& painter, const QRect& area)
{
    QLinearGradient wash(area.topLeft(), area.bottomLeft());
    wash.setColorAt(0, QColor(0xf7, 0xfa, 0xfd));
    wash.setColorAt(1, QColor(0xd8, 0xe5, 0xf3));
    painter.fillRect(area, wash);
    // A white band at alpha 150 lightens the bottom 100 pixels, behind the links at y 273 and the
    // tool lines from y 320.
    painter.fillRect(QRect(0, area.height() - 100, area.width(), 100), QColor(255, 255, 255, 150));

    const QPixmap icon = QIcon(QStringLiteral(":/clipwell.svg")).pixmap(QSize(128, 128));
    // If the icon cannot be loaded from the resources, its space is simply left empty.
    if (!icon.isNull())
        painter.drawPixmap(QRect(32, 64, 128, 128), icon);
    QFont nameFont = painter.font();
    nameFont.setPointSize(36);
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(QColor(0x1d, 0x3c, 0x5e));
    painter.drawText(QRect(181, 90, 400, 70), Qt::AlignLeft | Qt::AlignVCenter, ProgramName);
}

// A link button as wide as its text, at most maxWidth, its right edge at right when asked.
void PlaceLink(QPushButton* link, int x, int y, int maxWidth, bool alignRight = false)
{
    const int width = std::min(link->sizeHint().width(), maxWidth);
    // With alignRight, the button moves left by the unused width. A 200-wide home page link in the
    // 251-wide slot at x 336 therefore spans 387 to 587.
    link->setGeometry(alignRight ? x + maxWidth - width : x, y, width, link->sizeHint().height());
}

}

TAboutForm::TAboutForm(
    QWidget* owner, const TLanguage& _Language, const QString& ytdlFileName, const QString& ffmpegFileName)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , Language(_Language)
{
    setObjectName(QStringLiteral("AboutForm"));
    // A fixed size keeps the painted background and the absolute widget positions in step.
    setFixedSize(ClientWidth, ClientHeight);

    VersionLabel = new QLabel(this);
    QFont versionFont = VersionLabel->font();
    versionFont.setPointSize(16);
    versionFont.setBold(true);
    VersionLabel->setFont(versionFont);
    VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VersionLabel->setGeometry(400, 150, 118, 30);

    CheckForUpdateLabel = NewLinkButton(this);
    QFont updateFont = CheckForUpdateLabel->font();
    updateFont.setBold(false);
    CheckForUpdateLabel->setFont(updateFont);
    connect(CheckForUpdateLabel, &QPushButton::clicked, this, [] { OpenProductSitePage(QStringLiteral("/history/")); });

    InstallUpdateButton = new QPushButton(this);
    connect(InstallUpdateButton, &QPushButton::clicked, this, [this] {
        // accept comes first, so the dialog is already closed when handlers of
        // InstallUpdateRequested run.
        accept();
        emit InstallUpdateRequested();
    });

    PrivacyLabel = NewLinkButton(this);
    PrivacyLabel->setFont(updateFont);
    connect(PrivacyLabel, &QPushButton::clicked, this, [] { OpenProductSitePage(QStringLiteral("/privacy/")); });

    HomePageLabel = NewLinkButton(this);
    connect(HomePageLabel, &QPushButton::clicked, this, [] { OpenProductSitePage(QString()); });

    YTDLToolLabel = new QLabel(this);
    FFMPEGToolLabel = new QLabel(this);
    int toolTop = 320;
    // The tool lines are stacked 24 pixels apart: yt-dlp at y 320 and ffmpeg at y 344.
    for (QLabel* label : { YTDLToolLabel, FFMPEGToolLabel }) {
        label->setGeometry(24, toolTop, ClientWidth - 48, 22);
        // what a tool prints is never read as markup
        label->setTextFormat(Qt::PlainText);
        // to be pasted into a question to the site's support
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        toolTop += 24;
    }
    YTDLTool = { QStringLiteral("yt-dlp"), ytdlFileName, QStringLiteral("--version"), YTDLToolLabel,
        new TToolVersionQuery(this) };
    FFMPEGTool = { QStringLiteral("ffmpeg"), ffmpegFileName, QStringLiteral("-version"), FFMPEGToolLabel,
        new TToolVersionQuery(this) };
    // The lambda keeps a pointer to the form's own TToolLine member. It therefore reads the file
    // name current when the answer arrives, including one changed by SetToolFileNames.
    for (TToolLine* tool : { &YTDLTool, &FFMPEGTool }) {
        connect(tool->Query, &TToolVersionQuery::Answered, this,
            [this, tool](const QString& version) { ShowToolLine(*tool, version); });
    }
}

void TAboutForm::SetToolFileNames(const QString& ytdlFileName, const QString& ffmpegFileName)
{
    YTDLTool.FileName = ytdlFileName;
    FFMPEGTool.FileName = ffmpegFileName;
}

// The isVisible check keeps a repeated show of an already open window from refilling it and
// restarting the tool queries.
void TAboutForm::setVisible(bool visible)
{
    // filled before the window is placed, so that it opens as it will stay
    if (visible && !isVisible())
        FormShow();
    QDialog::setVisible(visible);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a show requested by the program recentres the dialog.
    if (!event->spontaneous())
        CenterOnOwnerForm(this);
}

void TAboutForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter, rect());
}

// Texts are looked up in the lsOtherForms section under the number written as a string.
QString TAboutForm::OtherText(int id) const { return Language.Get(lsOtherForms, QString::number(id)); }

void TAboutForm::FormShow()
{
    setWindowTitle(FillTextPattern(Language.Get(lsMainMenu, QStringLiteral("11330")), { ProgramName }));
    VersionLabel->setText(QStringLiteral("ver. ") + QLatin1String(APP_VERSION_STR));

    const QString homePage = OtherText(16110);
    // A translation containing "%s" gets the name in that place; one without it gets the name
    // appended after a space.
    HomePageLabel->setText(homePage.contains(QStringLiteral("%s")) ? FillTextPattern(homePage, { ProgramName })
                                                                   : homePage + u' ' + ProgramName);
    PrivacyLabel->setText(OtherText(16112));
    InstallUpdateButton->setText(OtherText(16122));
    ShowUpdateState();

    // Placement depends on the translated text widths, so it comes after every text has been set.
    PlaceLink(PrivacyLabel, 136, 273, 190);
    PlaceLink(HomePageLabel, 336, 273, 251, true);
    InstallUpdateButton->setGeometry(
        181, 210, std::max(166, InstallUpdateButton->sizeHint().width()), InstallUpdateButton->sizeHint().height());

    // The queries start on every show, so the versions shown match the files named at that moment.
    StartToolLine(YTDLTool);
    StartToolLine(FFMPEGTool);
}

void TAboutForm::ShowUpdateState()
{
    if (UpdateOffer.Ready)
        CheckForUpdateLabel->setText(FillTextPattern(OtherText(16121), { UpdateOffer.Version }));
    else
        CheckForUpdateLabel->setText(OtherText(16120));
    // The update link may stretch from x 181 to 12 pixels short of the right edge, 407 pixels in
    // all.
    PlaceLink(CheckForUpdateLabel, 181, 182, ClientWidth - 181 - 12);
    InstallUpdateButton->setVisible(UpdateOffer.Ready);
    InstallUpdateButton->setEnabled(UpdateOffer.Ready);
}

void TAboutForm::StartToolLine(TToolLine& tool)
{
    const QFileInfo file(tool.FileName);
    // the program falls back to the bare name when the tool is nowhere to be found
    if (!file.isAbsolute() || !file.isFile()) {
        tool.Query->Cancel();
        tool.Label->setText(FillTextPattern(OtherText(16130), { tool.Name }));
        return;
    }
    ShowToolLine(tool, VersionPending);
    tool.Query->Start(tool.FileName, { tool.VersionArgument });
}

void TAboutForm::ShowToolLine(const TToolLine& tool, const QString& version)
{
    // An empty version is shown as text 16131 in parentheses.
    const QString shownVersion = version.isEmpty() ? u'(' + OtherText(16131) + u')' : version;
    tool.Label->setText(tool.Name + u' ' + shownVersion + QStringLiteral(" – ") + tool.FileName);
    // a long path runs past the window's edge
    tool.Label->setToolTip(tool.Label->text());
}
