#pragma once

#include <QMainWindow>
#include <QString>

class TMainForm : public QMainWindow {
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
};
