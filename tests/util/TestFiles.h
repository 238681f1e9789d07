#pragma once

#include <QByteArray>
#include <QString>

namespace test {

// Writes the bytes as the whole file; false when it cannot be made or written in full.
bool WriteBytes(const QString& fileName, const QByteArray& bytes);

}
