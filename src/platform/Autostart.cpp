#include "platform/Autostart.h"

#include "util/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Characters the desktop entry format reserves in an Exec argument: one that holds any of them
// (or nothing at all) has to be quoted.
bool NeedsExecQuoting(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#`()");
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

// One argument as the Exec key wants it: quoted when needed, with '"', '`', '$' and '\' escaped
// inside the quotes, and '%' doubled so that no part of a path reads as a field code.
QString ExecArgument(const QString& argument)
{
    QString result;
    if (NeedsExecQuoting(argument)) {
        result += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                result += QLatin1Char('\\');
            result += c;
        }
        result += QLatin1Char('"');
    } else {
        result = argument;
    }
    return result.replace(QLatin1Char('%'), QLatin1String("%%"));
}

// The escapes of every string value, applied over the Exec quoting: a line break in the path
// would otherwise end the line and let the rest of the path add keys of its own.
QString EscapeStringValue(const QString& value)
{
    QString result;
    for (const QChar c : value) {
        if (c == u'\\')
            result += QLatin1String("\\\\");
        else if (c == u'\n')
            result += QLatin1String("\\n");
        else if (c == u'\r')
            result += QLatin1String("\\r");
        else if (c == u'\t')
            result += QLatin1String("\\t");
        else
            result += c;
    }
    return result;
}

}

QString AutostartEntryFileName()
{
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configDir.isEmpty())
        return QString();
    return configDir + QLatin1String("/autostart/clipwell.desktop");
}

bool WriteAutostartEntry(const QString& programPath)
{
    const QString fileName = AutostartEntryFileName();
    if (fileName.isEmpty() || programPath.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        return false;
    const QString exec = EscapeStringValue(ExecArgument(programPath) + QLatin1String(" -autorun"));
    const QString entry = QLatin1String("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Clipwell\n"
                                        "Exec=")
        + exec
        + QLatin1String("\n"
                        "Icon=clipwell\n"
                        "X-GNOME-Autostart-enabled=true\n");
    return WriteFileAtomically(fileName, entry.toUtf8());
}

bool RemoveAutostartEntry()
{
    const QString fileName = AutostartEntryFileName();
    if (fileName.isEmpty())
        return false;
    const QFileInfo entry(fileName);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return QFile::remove(fileName);
}
