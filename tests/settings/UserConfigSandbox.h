#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the user's config folder at a temporary folder for the life of the object, so that
// tests never touch the real user's settings.
class TUserConfigSandbox {
public:
    TUserConfigSandbox()
        : FOldConfigHome(qgetenv("XDG_CONFIG_HOME"))
        , FHadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", FDir.path().toLocal8Bit());
    }

    ~TUserConfigSandbox()
    {
        if (FHadConfigHome)
            qputenv("XDG_CONFIG_HOME", FOldConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    TUserConfigSandbox(const TUserConfigSandbox&) = delete;
    TUserConfigSandbox& operator=(const TUserConfigSandbox&) = delete;

    QString Path() const { return FDir.path(); }
    QString StoreFileName() const { return FDir.path() + QStringLiteral("/Clipwell/Clipwell.conf"); }

private:
    QTemporaryDir FDir;
    QByteArray FOldConfigHome;
    bool FHadConfigHome;
};
