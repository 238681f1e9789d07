#pragma once

#include <QString>

#include <optional>

namespace test {

// The errors and warnings desktop-file-validate finds in the file, one a line; empty when it finds
// none, nullopt when the validator is not installed (the caller then skips that check).
std::optional<QString> DesktopFileProblems(const QString& fileName);

}
