/*
 * Redirects HOME and the XDG folders into a temporary folder for as long as the object lives. The
 * constructor creates the subfolders and sets each variable through SetVariable, which first
 * records the previous value or that there was none. The destructor walks those records in reverse
 * and puts back each value, or unsets the variable if it had none.
 */
#include "util/HomeSandbox.h"

#include <QDir>
#include <QFile>

namespace test {

THomeSandbox::THomeSandbox()
{
    // mkpath also creates any missing parent folders below the temporary root.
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

THomeSandbox::~THomeSandbox()
{
    // Reverse order matters when a name was set twice: HOME recorded first as its original value
    // and then as the sandbox path ends up back at the original.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void THomeSandbox::SetVariable(const char* name, const std::optional<QByteArray>& value)
{
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    // A variable that was unset is also recorded, as an empty optional, so the destructor unsets
    // it again instead of leaving the sandbox value behind.
    saved.emplace_back(name, old);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

}
