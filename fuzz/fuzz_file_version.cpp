// The version of a downloaded update is read out of the executable itself, a file from the network
// that may be cut short or made to mislead: any bytes must give a well-formed version or none.

#include "util/FileVersion.h"
#include "util/SystemHelpers.h"

#include "FuzzText.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

QString FileName()
{
    static const QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    return folder.filePath(QStringLiteral("update.exe"));
}

QString WrittenVersion(const uint8_t* bytes, size_t size, bool shortForm)
{
    QFile file(FileName());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(bytes), qint64(size)) == qint64(size));
    file.close();
    return GetFileVersionStr(FileName(), shortForm);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    quint32 versionMS = 0x12345678;
    quint32 versionLS = 0x9ABCDEF0;
    const bool found = ReadPEFileVersion(bytes, qint64(size), versionMS, versionLS);
    if (!found)
        FUZZ_CHECK(versionMS == 0x12345678 && versionLS == 0x9ABCDEF0);

    // Bytes after the end change nothing that was read before it.
    if (found) {
        std::vector<uint8_t> longer(bytes, bytes + size);
        longer.resize(size + 64, 0xAB);
        quint32 longerMS = 0;
        quint32 longerLS = 0;
        FUZZ_CHECK(ReadPEFileVersion(longer.data(), qint64(longer.size()), longerMS, longerLS));
        FUZZ_CHECK(longerMS == versionMS && longerLS == versionLS);
    }

    // The file's version text: two or four numbers of 16 bits, as the fixed information holds them.
    const QString full = WrittenVersion(bytes, size, false);
    const QString brief = GetFileVersionStr(FileName(), true);
    FUZZ_CHECK(full.isEmpty() == !found && brief.isEmpty() == !found);
    if (!found)
        return 0;
    const QString majorMinor = QStringLiteral("%1.%2").arg(versionMS >> 16).arg(versionMS & 0xFFFF);
    FUZZ_CHECK(brief == majorMinor);
    if (versionLS == 0)
        FUZZ_CHECK(full == majorMinor);
    else
        FUZZ_CHECK(full == majorMinor + QStringLiteral(".%1.%2").arg(versionLS >> 16).arg(versionLS & 0xFFFF));
    return 0;
}
