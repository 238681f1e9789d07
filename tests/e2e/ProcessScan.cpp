/*
 * Scans /proc for processes whose raw command line contains the text as UTF-8. It skips this test
 * process and any entry whose name is not a number.
 */
#include "ProcessScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace test {

QList<qint64> ProcessesMentioning(const QString& text)
{
    const QByteArray wanted = text.toUtf8();
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // Entries such as "self" are not numbers; the own PID is skipped so that the caller never
        // finds itself.
        if (!isPid || pid == self)
            continue;
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        // A process may end between the listing and the read.
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // Arguments in cmdline are separated by NUL bytes, so text without a NUL only matches
        // inside one argument.
        if (cmdline.readAll().contains(wanted))
            found << pid;
    }
    return found;
}

}
