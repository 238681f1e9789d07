#include "tool/ToolVersionQuery.h"

#include <QProcess>

namespace {

// A version is on the first line; a tool that prints more is not read further.
constexpr qint64 MaxOutputBytes = 4096;
constexpr int KilledToolWaitMs = 1000;

}

TToolVersionQuery::TToolVersionQuery(QObject* parent)
    : QObject(parent)
{
    TimeOut.setSingleShot(true);
    connect(&TimeOut, &QTimer::timeout, this, [this] { Finish(QString()); });
}

TToolVersionQuery::~TToolVersionQuery()
{
    // no answer may reach an owner that is going away
    StopProcess();
}

void TToolVersionQuery::Start(const QString& program, const QStringList& arguments, int timeoutMs)
{
    Cancel();
    Process = std::make_unique<QProcess>();
    Process->setStandardErrorFile(QProcess::nullDevice());
    Process->setStandardInputFile(QProcess::nullDevice());
    connect(Process.get(), &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        const bool answered = status == QProcess::NormalExit && exitCode == 0;
        Finish(answered ? VersionFromToolOutput(Process->read(MaxOutputBytes)) : QString());
    });
    connect(Process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Finish(QString());
    });
    TimeOut.start(timeoutMs);
    Process->start(program, arguments, QIODevice::ReadOnly);
}

void TToolVersionQuery::Finish(const QString& version)
{
    Cancel();
    emit Answered(version);
}

// The process may be the sender of the signal being handled, so it is deleted later.
void TToolVersionQuery::Cancel()
{
    TimeOut.stop();
    StopProcess();
    if (Process)
        Process.release()->deleteLater();
}

// Killed, a tool ends at once; waiting for it here leaves no process behind.
void TToolVersionQuery::StopProcess()
{
    if (!Process)
        return;
    Process->disconnect(this);
    if (Process->state() != QProcess::NotRunning) {
        Process->kill();
        Process->waitForFinished(KilledToolWaitMs);
    }
}

QString VersionFromToolOutput(const QByteArray& output)
{
    const QStringList lines = QString::fromUtf8(output.left(MaxOutputBytes)).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        static const QString marker = QStringLiteral("version ");
        const int at = text.indexOf(marker);
        const QString rest = at >= 0 ? text.mid(at + marker.size()) : text;
        return rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    return QString();
}
