#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

namespace test {

// Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the object, so
// that nothing a test does reaches the real user's files; the old values come back afterwards.
class THomeSandbox {
public:
    THomeSandbox();
    ~THomeSandbox();
    THomeSandbox(const THomeSandbox&) = delete;
    THomeSandbox& operator=(const THomeSandbox&) = delete;

    bool IsValid() const { return root.isValid(); }
    QString Home() const { return root.path() + "/home"; }
    QString DataHome() const { return root.path() + "/data"; }
    QString RuntimeDir() const { return root.path() + "/run"; }
    // The working folder the program uses under this sandbox, with its trailing "/".
    QString AppDataDir() const { return DataHome() + "/Clipwell/"; }

    // Sets (or, with an empty value, removes) a variable until the sandbox ends.
    void SetVariable(const char* name, const std::optional<QByteArray>& value);

private:
    QTemporaryDir root;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved;
};

inline THomeSandbox::THomeSandbox()
{
    for (const QString& folder : { Home(), DataHome(), RuntimeDir(), root.path() + "/config", root.path() + "/cache" })
        QDir().mkpath(folder);
    // the runtime folder must be private, or Qt refuses it
    QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetVariable("HOME", Home().toUtf8());
    SetVariable("XDG_DATA_HOME", DataHome().toUtf8());
    SetVariable("XDG_RUNTIME_DIR", RuntimeDir().toUtf8());
    SetVariable("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
    SetVariable("XDG_CACHE_HOME", (root.path() + "/cache").toUtf8());
}

inline THomeSandbox::~THomeSandbox()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

inline void THomeSandbox::SetVariable(const char* name, const std::optional<QByteArray>& value)
{
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    saved.emplace_back(name, old);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

}
