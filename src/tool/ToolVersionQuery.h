#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QProcess;

// Asks an external tool for its version ("yt-dlp --version", "ffmpeg -version") without waiting
// for it: the answer comes through Answered once the tool has ended, or empty when it could not
// be started, failed or did not answer in time (a tool that hangs is killed then).
class TToolVersionQuery : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 10000;

    explicit TToolVersionQuery(QObject* parent = nullptr);
    ~TToolVersionQuery() override;

    // A query still running is dropped without an answer.
    void Start(const QString& program, const QStringList& arguments, int timeoutMs = DefaultTimeoutMs);
    // Drops a running query without an answer.
    void Cancel();
    bool IsRunning() const { return Process != nullptr; }

signals:
    void Answered(const QString& version);

private:
    void Finish(const QString& version);
    void StopProcess();

    std::unique_ptr<QProcess> Process;
    QTimer TimeOut;
};

// The version in what a tool printed: the word after "version " on the first line that is not
// blank ("ffmpeg version 5.1.4-0+deb12u1 Copyright ..."), or that line's first word when it has
// no such marker ("2023.03.04"); empty for no output.
QString VersionFromToolOutput(const QByteArray& output);
