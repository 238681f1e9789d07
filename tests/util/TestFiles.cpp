/*
 * Truncating drops any older content, and a short write counts as failure.
 */
#include "util/TestFiles.h"

#include <QFile>

namespace test {

bool WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}
