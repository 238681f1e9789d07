/*
 * Runs desktop-file-validate on a file and keeps only its error and warning lines, so a missing
 * validator (nullopt) can be told apart from a clean file (empty text).
 */
#include "DesktopFileValidator.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace test {

std::optional<QString> DesktopFileProblems(const QString& fileName)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, { fileName });
    // A validator still running after 30 seconds is reported as a problem, not as a clean file.
    if (!process.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not finish");
    QStringList problems;
    // hints are suggestions, not faults
    for (const QString& line : QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("error:")) || line.contains(QLatin1String("warning:")))
            problems << line;
    }
    // A failed run that printed no error or warning line still counts as a problem, so empty text
    // means a normal exit with code 0 and no problem lines.
    if (problems.isEmpty() && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        problems << QStringLiteral("desktop-file-validate failed");
    return problems.join(QLatin1Char('\n'));
}

}
