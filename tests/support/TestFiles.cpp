/*
 * Small file helpers for tests: writing and reading whole files, making a written file runnable by
 * its owner, and lower-case hex SHA-256.
 */
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QFile>

namespace test {

bool WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteExecutable(const QString& fileName, const QByteArray& bytes)
{
    // The owner's execute bit is added to whatever permissions the new file already has, not set
    // in their place.
    return WriteBytes(fileName, bytes)
        && QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner);
}

QString Sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}
