#pragma once

#include <QString>

#include <memory>

class QSettings;

// The program's persistent named values, all strings. By default they live in the per-user
// settings of the platform (an INI file Clipwell/Clipwell.conf in the user's config folder on
// Linux, HKEY_CURRENT_USER\Software\Clipwell on Windows); the INI mode keeps them in a
// section of an INI file of the caller's choice instead.
class TWorkRegistry {
public:
    TWorkRegistry(const QString& programName, const QString& _IniFileName = QString(), bool _UseIniFile = false);
    ~TWorkRegistry();

    TWorkRegistry(const TWorkRegistry&) = delete;
    TWorkRegistry& operator=(const TWorkRegistry&) = delete;

    // False when the value could not be stored.
    bool WriteStringPar(const QString& Name, const QString& Value, bool _ToRegistryOnly = false);
    // A value that was never stored reads as the empty string.
    QString ReadStringPar(const QString& Name, bool _FromRegistryOnly = false);
    void DeleteStringPar(const QString& Name);

    QString ProgName;
    QString CurrentKey;
    std::unique_ptr<QSettings> IniFile;
    bool UseIniFile = false;
    QString IniFileName;
    QString IniFileSection;

private:
    QString IniKey(const QString& Name) const;

    std::unique_ptr<QSettings> FStore;
};
