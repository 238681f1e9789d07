/*
 * Builds one sh line of single-quoted pieces and writes it, with a trailing newline, as a whole
 * command file. The per-item temp file names and the undoubling of stored percent signs are here
 * too.
 */
#include "tool/CommandFile.h"

#include "util/AtomicFile.h"

QString QuoteForShell(const QString& argument)
{
    QString quoted = argument;
    // Example: it's becomes 'it'\''s', which closes the quote, adds an escaped quote and opens a
    // new one.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString BuildCommandLine(
    const QString& program, const QStringList& switches, const QString& address, const QString& redirectFileName)
{
    QStringList pieces;
    // Program, "--", address, ">" and file name are the five pieces beyond the switches.
    pieces.reserve(switches.size() + 5);
    pieces << QuoteForShell(program);
    for (const QString& argument : switches)
        pieces << QuoteForShell(argument);
    if (!address.isEmpty())
        pieces << QStringLiteral("--") << QuoteForShell(address);
    if (!redirectFileName.isEmpty())
        pieces << QStringLiteral(">") << QuoteForShell(redirectFileName);
    return pieces.join(QLatin1Char(' '));
}

bool WriteCommandFile(const QString& commandFileName, const QString& commandLine)
{
    // A carriage return would end up in the last argument (the output file's name), so the line
    // ends in a bare newline.
    return WriteFileAtomically(commandFileName, (commandLine + QLatin1Char('\n')).toUtf8());
}

QString ItemTempFileName(const QString& appDataDir, int itemID, const QString& suffix)
{
    // Nothing is put between appDataDir and "temp/", so appDataDir must end in a separator.
    return appDataDir + QStringLiteral("temp/") + QString::number(itemID) + suffix;
}

QString UndoubleStoredPercent(const QString& storedTemplate)
{
    QString text = storedTemplate;
    return text.replace(QStringLiteral("%%"), QStringLiteral("%"));
}
