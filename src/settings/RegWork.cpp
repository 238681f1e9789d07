/*
 * Keeps the program's named string values either in a section of a caller-chosen INI file or in
 * the platform's per-user store: the native registry on Windows, otherwise an INI file in the
 * user's config folder. The constructor opens both stores it can. Each read, write or delete then
 * picks the INI file when INI mode is on, the file opened and the call is not registry-only, and
 * the per-user store in every other case.
 */
#include "settings/RegWork.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace {

std::unique_ptr<QSettings> OpenUserStore(const QString& currentKey, const QString& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER") + currentKey, QSettings::NativeFormat);
#else
    Q_UNUSED(currentKey);
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With no known config folder there is no store: reads then return empty and writes report
    // false.
    if (configDir.isEmpty())
        return nullptr;
    return std::make_unique<QSettings>(
        configDir + '/' + name + '/' + name + QStringLiteral(".conf"), QSettings::IniFormat);
#endif
}

QString ValueAsString(const QVariant& value)
{
    // A hand-edited INI value with unquoted commas reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

}

TWorkRegistry::TWorkRegistry(const QString& programName, const QString& _IniFileName, bool _UseIniFile)
{
    // For "Clipwell": ProgName "\Clipwell", CurrentKey "\Software\Clipwell", and INI keys such as
    // "Clipwell/Name".
    ProgName = programName.startsWith('\\') ? programName : '\\' + programName;
    CurrentKey = QStringLiteral("\\Software") + ProgName;
    UseIniFile = _UseIniFile;
    if (UseIniFile) {
        IniFileName = _IniFileName;
        IniFileSection = ProgName;
        if (!IniFileName.isEmpty()) {
            IniFile = std::make_unique<QSettings>(IniFileName, QSettings::IniFormat);
            // A file that fails to open is dropped, so INI mode then quietly uses the per-user
            // store.
            if (IniFile->status() != QSettings::NoError)
                IniFile.reset();
        }
    }
    // Opened in INI mode too, because registry-only calls and a failed INI file both need it.
    FStore = OpenUserStore(CurrentKey, ProgName.mid(1));
}

TWorkRegistry::~TWorkRegistry() = default;

QString TWorkRegistry::IniKey(const QString& Name) const
{
    // QSettings separates groups with "/" and would read the leading "\" of the section as one.
    return IniFileSection.mid(1) + '/' + Name;
}

bool TWorkRegistry::WriteStringPar(const QString& Name, const QString& Value, bool _ToRegistryOnly)
{
    if (UseIniFile && !_ToRegistryOnly && IniFile) {
        IniFile->setValue(IniKey(Name), Value);
        return true;
    }
    if (!FStore || !FStore->isWritable())
        return false;
    // The window placement is written every few seconds; unchanged values need no file rewrite.
    if (!FStore->contains(Name) || ValueAsString(FStore->value(Name)) != Value)
        FStore->setValue(Name, Value);
    return true;
}

QString TWorkRegistry::ReadStringPar(const QString& Name, bool _FromRegistryOnly)
{
    if (UseIniFile && !_FromRegistryOnly && IniFile)
        return ValueAsString(IniFile->value(IniKey(Name)));
    if (!FStore)
        return QString();
    return ValueAsString(FStore->value(Name));
}

void TWorkRegistry::DeleteStringPar(const QString& Name)
{
    // There is no registry-only switch here: in INI mode with the file open, only the INI copy is
    // removed.
    if (UseIniFile && IniFile)
        IniFile->remove(IniKey(Name));
    else if (FStore)
        FStore->remove(Name);
}
