/*
 * Copies the fake tool script to a path and reads back the arguments it recorded there, each
 * ending in a NUL byte.
 */
#include "FakeTool.h"

#include <QByteArray>
#include <QFile>

namespace test {

bool InstallFakeTool(const QString& path)
{
    // QFile::copy does not overwrite, so the path must not exist yet; the copy then becomes
    // owner-only readable, writable and runnable.
    return QFile::copy(QStringLiteral(CLIPWELL_TEST_SOURCE_DIR "/tool/fixtures/fake_tool.sh"), path)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList FakeToolArguments(const QString& path)
{
    QFile file(path + QStringLiteral(".args"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& piece : file.readAll().split('\0'))
        arguments << QString::fromUtf8(piece);
    arguments.removeLast(); // every argument ends in NUL, so the last piece is empty
    return arguments;
}

}
