#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TLanguage;
class TMyProgramOptions;
class TProxyForm;

// The options window. Each time it is shown it is filled from the options object; OK writes what
// it shows back into that object, Cancel changes nothing. Saving the options, and applying a
// changed LaunchOnStartup to the desktop's autostart, is the caller's. The proxy window it opens
// is the exception: what is confirmed there is saved at once.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // appDataDir: the working folder (with its final "/"), whose temp/ keeps the folder history.
    TOptionsForm(
        QWidget* owner, const TLanguage& _Language, TMyProgramOptions& _MyProgramOptions, const QString& _AppDataDir);

    void RefreshLanguage();
    void UpdateFormPosition();

    void setVisible(bool visible) override;
    // OK: the window into the options.
    void accept() override;

    // The folder dialog: the chosen folder, empty when cancelled. Tests put their own here.
    std::function<QString(const QString& startFolder)> ChooseFolder;

    QComboBox* SaveToComboEdit = nullptr;
    QToolButton* SelFolderCornerButton = nullptr;
    QCheckBox* UseHostNameAsSubfolderSwitch = nullptr;
    QLabel* MaxSimulLabel = nullptr;
    QSlider* SimDownTrackBar = nullptr;
    QGroupBox* DesiredFormatPanel = nullptr;
    QCheckBox* UseDesiredFormatSwitch = nullptr;
    QWidget* DesiredFormatFields = nullptr;
    QComboBox* ResComboBox = nullptr;
    QComboBox* FpsComboBox = nullptr;
    QComboBox* ExtComboBox = nullptr;
    QComboBox* CodecComboBox = nullptr;
    QComboBox* HDRComboEdit = nullptr;
    QComboBox* SubtitleComboBox = nullptr;
    QCheckBox* GetSubtitleSwitch = nullptr;
    QCheckBox* ConvertToMP3Switch = nullptr;
    QCheckBox* ProxySwitch = nullptr;
    QPushButton* ProxyOptionsLabel = nullptr;
    QCheckBox* LaunchOnStartupSwitch = nullptr;
    TProxyForm* ProxyForm = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateDesiredFormatPanel();
    void ConnectControls();
    void FormShow();
    void FillFolderBox();
    void FillDesiredFormat();
    void ApplyFolder();
    void ApplyDesiredFormat();
    QString OptionsText(int id) const;

    void SelFolderCornerButtonClick();
    void SimDownTrackBarChange();
    void SubtitleComboBoxChange(int index);
    void CodecComboBoxChange();
    void ExtComboBoxChange();
    void UseDesiredFormatSwitchSwitch();
    void ProxySwitchSwitch(bool checked);
    void ProxyOptionsLabelClick();

    const TLanguage& Language;
    TMyProgramOptions& MyProgramOptions;
    QString AppDataDir;
    QString LNG_MAX_SIMUL;

    QLabel* SaveToLabel = nullptr;
    QLabel* ResLabel = nullptr;
    QLabel* FpsLabel = nullptr;
    QLabel* ExtLabel = nullptr;
    QLabel* CodecLabel = nullptr;
    QLabel* HDRLabel = nullptr;
    QLabel* SubtitleLabel = nullptr;
};
