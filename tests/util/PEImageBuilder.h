#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace test {

struct TPEVersion {
    quint16 Major, Minor, Release, Build;
};

// A minimal Windows executable: headers, one resource section, and, when a version is given,
// a version resource with that file version (otherwise an icon resource only).
QByteArray BuildPEImage(std::optional<TPEVersion> version, bool pe32Plus = false);

}
