#pragma once

#include "tool/ToolVersionQuery.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TLanguage;

// What the about window says of an update of the program: ready to install (with its version) or
// none, in which case the program is the latest version.
struct TAboutUpdateOffer {
    bool Ready = false;
    QString Version;
};

// The about window: name and version over the background, the links to the product site's home,
// privacy and version history pages, the update line with its install button, and the yt-dlp and
// ffmpeg the program runs, which users need to know when a site stops working. Everything is
// filled afresh on each show; the tools' versions arrive while the window is open.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(QWidget* owner, const TLanguage& _Language, const QString& ytdlFileName, const QString& ffmpegFileName);

    // Take effect at the next show.
    void SetUpdateOffer(const TAboutUpdateOffer& offer) { UpdateOffer = offer; }
    // After an update has put a tool in the working folder, that is the one the program runs.
    void SetToolFileNames(const QString& ytdlFileName, const QString& ffmpegFileName);

    QLabel* VersionLabel = nullptr;
    QPushButton* CheckForUpdateLabel = nullptr;
    QPushButton* InstallUpdateButton = nullptr;
    QPushButton* PrivacyLabel = nullptr;
    QPushButton* HomePageLabel = nullptr;
    QLabel* YTDLToolLabel = nullptr;
    QLabel* FFMPEGToolLabel = nullptr;

signals:
    // The install button was pressed; the window has closed.
    void InstallUpdateRequested();

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // One of the tools: its label, the file the program runs and the query of its version.
    struct TToolLine {
        QString Name;
        QString FileName;
        QString VersionArgument;
        QLabel* Label = nullptr;
        TToolVersionQuery* Query = nullptr;
    };

    void FormShow();
    void ShowUpdateState();
    void StartToolLine(TToolLine& tool);
    void ShowToolLine(const TToolLine& tool, const QString& version);
    QString OtherText(int id) const;

    const TLanguage& Language;
    TAboutUpdateOffer UpdateOffer;
    TToolLine YTDLTool;
    TToolLine FFMPEGTool;
};
