#pragma once

#include <QByteArray>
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

}
