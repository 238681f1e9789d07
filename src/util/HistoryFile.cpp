/*
 * Keeps short history files of one entry per line, most recent first, and reads them back.
 * AddToHistoryFile reads the current lines, removes the entry in either spelling, puts it on top,
 * trims the list and writes every line back. LoadHistoryFile reads the lines and can drop entries
 * that are no longer folders. Both use HistoryFileName for the path and ReadLines for the parsing.
 */
#include "util/SystemHelpers.h"

#include "util/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Folder names in the history are compared as the file system compares them.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseSensitive;
#endif

QString HistoryFileName(const QString& folder, const QString& baseName)
{
    QString name = folder;
    if (!name.endsWith('/') && !name.endsWith('\\'))
        name += '/';
    return name + baseName + ".hnt";
}

// CRLF files read like LF files; the empty piece after a final newline is dropped, so "a\nb\n"
// gives two lines, while blank lines in between are kept.
bool ReadLines(const QString& fileName, QStringList& lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    lines = text.split('\n');
    for (QString& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

// Index of the first matching line under PATH_CASE, or -1.
qsizetype IndexOfPath(const QStringList& lines, const QString& path)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(path, PATH_CASE) == 0)
            return i;
    }
    return -1;
}

}

void AddToHistoryFile(const QString& folder, const QString& baseName, const QString& entry, int maxCount)
{
    if (entry.trimmed().isEmpty())
        return;
    const QString fileName = HistoryFileName(folder, baseName);
    QStringList lines;
    // An unreadable file counts as empty, so its old lines are replaced by the single entry.
    if (QFileInfo::exists(fileName) && !ReadLines(fileName, lines))
        lines.clear();

    QString stored = entry;
    if (const qsizetype at = IndexOfPath(lines, entry); at >= 0)
        lines.removeAt(at);
    // the same folder saved with its trailing separator keeps that spelling
    if (const qsizetype at = IndexOfPath(lines, entry + '/'); at >= 0) {
        stored = entry + '/';
        lines.removeAt(at);
    }
    // False only when the file held the entry twice, since each spelling loses just its first copy
    // above; the list is then rewritten without a new line.
    if (IndexOfPath(lines, stored) < 0) {
        lines.prepend(stored);
        // Drops one line at most: 10 stored lines with maxCount 10 become 11 and the oldest goes,
        // but a file already longer stays that long.
        if (lines.size() > maxCount)
            lines.removeLast();
    }

    // Every line ends in '\n', which ReadLines turns back into the same list.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    WriteFileAtomically(fileName, bytes);
}

// A missing file leaves list as passed in, while an unreadable one empties it. Relative entries
// are checked against the current folder.
void LoadHistoryFile(const QString& folder, const QString& baseName, QStringList& list, bool dropMissing)
{
    const QString fileName = HistoryFileName(folder, baseName);
    if (!QFileInfo::exists(fileName))
        return;
    if (!ReadLines(fileName, list)) {
        list.clear();
        return;
    }
    if (dropMissing)
        list.removeIf([](const QString& entry) { return !QFileInfo(entry).isDir(); });
}
