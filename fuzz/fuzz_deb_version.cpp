// On Linux the update is a Debian package from the network that may be cut short or made to
// mislead: any bytes must give a well-formed upstream version or none, within bounded work.

#include "util/InstallerVersion.h"

#include "FuzzText.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QString FileName()
{
    static const QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    return folder.filePath(QStringLiteral("clipwell_update.deb"));
}

bool IsUpstreamVersionChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
        || QStringView(u".+~-").contains(c);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    QFile file(FileName());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(bytes), qint64(size)) == qint64(size));
    file.close();

    const QString version = GetInstallerVersionStr(FileName());
    if (version.isEmpty())
        return 0;
    // The epoch ("1:") and the revision (from the last "-") are gone: what is left starts with a
    // digit, holds no colon and does not end in a hyphen. A hyphen inside stays, as in "1.6-beta"
    // from "1.6-beta-2".
    FUZZ_CHECK(version.front() >= u'0' && version.front() <= u'9');
    FUZZ_CHECK(!version.contains(u':'));
    FUZZ_CHECK(!version.endsWith(u'-'));
    FUZZ_CHECK(std::all_of(version.begin(), version.end(), IsUpstreamVersionChar));
    return 0;
}
