#pragma once

#include <QByteArray>
#include <QString>

namespace test {

// Writes the bytes as the whole file; false when it cannot be made or written in full.
bool WriteBytes(const QString& fileName, const QByteArray& bytes);

// The whole file; empty when it cannot be read.
QByteArray ReadBytes(const QString& fileName);

// Writes the bytes as a file its owner may run (a stand-in tool's script); false when that failed.
bool WriteExecutable(const QString& fileName, const QByteArray& bytes);

// The SHA-256 of the bytes in lower-case hex, as update manifests and checksum listings give it.
QString Sha256Hex(const QByteArray& bytes);

}
