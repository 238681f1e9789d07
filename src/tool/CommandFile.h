#pragma once

#include <QString>
#include <QStringList>

// Every command file is one sh line built here, so that nothing in a URL, title or path is ever
// evaluated by the shell or read by the tool as a switch.

// The argument in single quotes for sh; a ' inside becomes '\''.
QString QuoteForShell(const QString& argument);

// program, the switches, then "--" and the address (when not empty) so that the address can never
// pass for a switch, then " > 'file'" (when not empty). Every piece is quoted.
QString BuildCommandLine(
    const QString& program, const QStringList& switches, const QString& address, const QString& redirectFileName);

// Writes the line (UTF-8, ending in a newline) as the whole file, replacing an earlier one.
bool WriteCommandFile(const QString& commandFileName, const QString& commandLine);

// A file of one item's tool runs: "<appDataDir>temp/<itemID><suffix>". The command file, the
// tool's output and the progress file are each named here, so that writer and reader agree.
QString ItemTempFileName(const QString& appDataDir, int itemID, const QString& suffix);

// Stored output templates have their percent signs doubled for the console; sh takes them as they
// are, so "%%" goes in as "%".
QString UndoubleStoredPercent(const QString& storedTemplate);
