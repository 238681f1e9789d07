#include "util/InstallerVersion.h"

#include "util/SystemHelpers.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A package comes from the network and may be cut short or made to mislead, so every read is
// bounded: the control tarball and each of its entries, and the number of entries looked at.
constexpr la_int64_t MAX_CONTROL_SIZE = 4 * 1024 * 1024;
constexpr la_int64_t MAX_FORMAT_VERSION_SIZE = 64;
constexpr int MAX_PACKAGE_MEMBERS = 16;
constexpr int MAX_CONTROL_ENTRIES = 64;
constexpr la_int64_t AR_MEMBER_HEADER_SIZE = 60;
constexpr size_t READ_BLOCK_SIZE = 10240;

struct TArchiveReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using TArchiveReader = std::unique_ptr<archive, TArchiveReaderFree>;

bool NextEntry(archive* reader, archive_entry** entry)
{
    const int status = archive_read_next_header(reader, entry);
    // a warning (a name in another character set, say) still leaves the entry readable
    return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

QByteArrayView EntryName(archive_entry* entry)
{
    const char* name = archive_entry_pathname(entry);
    return name ? QByteArrayView(name) : QByteArrayView();
}

// "control.tar" or "control.tar.<compression>"
bool IsTarballNamed(QByteArrayView name, QByteArrayView baseName)
{
    return name == baseName || (name.startsWith(baseName) && name.sliced(baseName.size()).startsWith('.'));
}

// The whole contents of the entry; nothing when it is larger than maxSize or cut short.
std::optional<QByteArray> ReadEntryData(archive* reader, archive_entry* entry, la_int64_t maxSize)
{
    const la_int64_t size = archive_entry_size(entry);
    if (!archive_entry_size_is_set(entry) || size < 0 || size > maxSize)
        return std::nullopt;
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const la_ssize_t read = archive_read_data(reader, data.data() + done, size_t(data.size() - done));
        if (read <= 0)
            return std::nullopt;
        done += qsizetype(read);
    }
    return data;
}

// The members of a package are, in this order: "debian-binary" holding the format version "2.x",
// "control.tar[.ext]" and "data.tar[.ext]", with members named "_..." allowed in between. The
// control tarball is read; data.tar, which may be large, only has to lie wholly inside the file.
std::optional<QByteArray> ReadControlTarball(const QString& fileName)
{
    const TArchiveReader reader(archive_read_new());
    if (!reader)
        return std::nullopt;
    archive_read_support_format_ar(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(fileName).constData(), READ_BLOCK_SIZE)
        != ARCHIVE_OK)
        return std::nullopt;
    const qint64 fileSize = QFileInfo(fileName).size();

    std::optional<QByteArray> controlTarball;
    archive_entry* entry = nullptr;
    for (int index = 0; index < MAX_PACKAGE_MEMBERS && NextEntry(reader.get(), &entry); ++index) {
        const QByteArrayView name = EntryName(entry);
        if (index == 0) {
            const auto format
                = name == "debian-binary" ? ReadEntryData(reader.get(), entry, MAX_FORMAT_VERSION_SIZE) : std::nullopt;
            if (!format || !format->startsWith("2."))
                return std::nullopt;
        } else if (name.startsWith('_')) {
            continue;
        } else if (!controlTarball && IsTarballNamed(name, "control.tar")) {
            controlTarball = ReadEntryData(reader.get(), entry, MAX_CONTROL_SIZE);
            if (!controlTarball)
                return std::nullopt;
        } else if (controlTarball && IsTarballNamed(name, "data.tar")) {
            const la_int64_t dataEnd
                = archive_read_header_position(reader.get()) + AR_MEMBER_HEADER_SIZE + archive_entry_size(entry);
            if (!archive_entry_size_is_set(entry) || dataEnd > fileSize)
                return std::nullopt;
            return controlTarball;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The control file ("./control" or "control") of the control tarball.
std::optional<QByteArray> ReadControlFile(const QByteArray& controlTarball)
{
    const TArchiveReader reader(archive_read_new());
    if (!reader)
        return std::nullopt;
    // Only decompressors that work in this process: libarchive starts outside programs for some
    // others, and a downloaded file must not make it start one.
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_filter_zstd(reader.get());
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_filter_lzma(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_memory(reader.get(), controlTarball.constData(), size_t(controlTarball.size())) != ARCHIVE_OK)
        return std::nullopt;

    archive_entry* entry = nullptr;
    for (int index = 0; index < MAX_CONTROL_ENTRIES && NextEntry(reader.get(), &entry); ++index) {
        // passing over an entry unpacks it: a huge one is a decompression bomb, not a package
        if (archive_entry_size(entry) > MAX_CONTROL_SIZE)
            return std::nullopt;
        const QByteArrayView name = EntryName(entry);
        if (archive_entry_filetype(entry) == AE_IFREG && (name == "./control" || name == "control"))
            return ReadEntryData(reader.get(), entry, MAX_CONTROL_SIZE);
    }
    return std::nullopt;
}

// The Version field of a binary package's control file: one paragraph of "Name: value" lines,
// names in any case, continuation lines starting with a space or a tab. A field given twice
// makes the version unknown.
QString VersionField(const QByteArray& control)
{
    QString version;
    bool inParagraph = false;
    for (const QByteArray& line : control.split('\n')) {
        if (line.trimmed().isEmpty()) {
            if (inParagraph)
                break;
            continue;
        }
        inParagraph = true;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t'))
            continue;
        if (QByteArrayView(line).first(colon).compare("Version", Qt::CaseInsensitive) != 0)
            continue;
        if (!version.isEmpty())
            return {};
        version = QString::fromUtf8(line.sliced(colon + 1).trimmed());
    }
    return version;
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsAsciiAlphanumeric(QChar c) { return IsAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool ConsistsOf(QStringView text, QStringView punctuation)
{
    return std::all_of(
        text.begin(), text.end(), [&](QChar c) { return IsAsciiAlphanumeric(c) || punctuation.contains(c); });
}

// "[epoch:]upstream[-revision]" -> upstream, the revision being what follows the last "-".
// Empty for text that is no Debian version.
QString UpstreamVersion(QStringView version)
{
    const qsizetype colon = version.indexOf(u':');
    if (colon >= 0) {
        const QStringView epoch = version.first(colon);
        if (epoch.isEmpty() || !std::all_of(epoch.begin(), epoch.end(), IsAsciiDigit))
            return {};
        version = version.sliced(colon + 1);
    }
    const qsizetype hyphen = version.lastIndexOf(u'-');
    if (hyphen >= 0) {
        const QStringView revision = version.sliced(hyphen + 1);
        if (revision.isEmpty() || !ConsistsOf(revision, u".+~"))
            return {};
        version = version.first(hyphen);
    }
    if (version.isEmpty() || !IsAsciiDigit(version.front()) || !ConsistsOf(version, u".+~-"))
        return {};
    return version.toString();
}

}

QString GetInstallerVersionStr(const QString& fileName)
{
    // a folder or a pipe is no installer, and reading a pipe could wait for ever
    if (!QFileInfo(fileName).isFile())
        return {};
    if (!fileName.endsWith(QLatin1String(".deb"), Qt::CaseInsensitive))
        return GetFileVersionStr(fileName);
    const std::optional<QByteArray> controlTarball = ReadControlTarball(fileName);
    const std::optional<QByteArray> control = controlTarball ? ReadControlFile(*controlTarball) : std::nullopt;
    return control ? UpstreamVersion(VersionField(*control)) : QString();
}
