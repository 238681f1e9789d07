#include "support/DebPackageBuilder.h"

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <memory>

namespace test {

namespace {

struct TArchiveWriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};

struct TArchiveEntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

la_ssize_t AppendToBytes(archive*, void* bytes, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

int FilterCode(TCompression compression)
{
    switch (compression) {
    case TCompression::None:
        return ARCHIVE_FILTER_NONE;
    case TCompression::Gzip:
        return ARCHIVE_FILTER_GZIP;
    case TCompression::Xz:
        return ARCHIVE_FILTER_XZ;
    case TCompression::Zstd:
        return ARCHIVE_FILTER_ZSTD;
    }
    return ARCHIVE_FILTER_NONE;
}

QString TarballSuffix(TCompression compression)
{
    switch (compression) {
    case TCompression::None:
        return "";
    case TCompression::Gzip:
        return ".gz";
    case TCompression::Xz:
        return ".xz";
    case TCompression::Zstd:
        return ".zst";
    }
    return "";
}

// Empty, with a test failure, when libarchive refuses any step.
QByteArray WriteArchive(int (*setFormat)(archive*), int filterCode, const std::vector<TArchiveMember>& members)
{
    QByteArray bytes;
    const std::unique_ptr<archive, TArchiveWriterFree> writer(archive_write_new());
    archive* const a = writer.get();
    // no padding to whole blocks, as dpkg writes neither
    if (setFormat(a) != ARCHIVE_OK || archive_write_add_filter(a, filterCode) != ARCHIVE_OK
        || archive_write_set_bytes_in_last_block(a, 1) != ARCHIVE_OK
        || archive_write_open2(a, &bytes, nullptr, AppendToBytes, nullptr, nullptr) != ARCHIVE_OK) {
        ADD_FAILURE() << "cannot start the archive: " << archive_error_string(a);
        return {};
    }
    for (const TArchiveMember& member : members) {
        const std::unique_ptr<archive_entry, TArchiveEntryFree> entry(archive_entry_new());
        archive_entry_copy_pathname(entry.get(), member.Name.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), member.Bytes.size());
        if (archive_write_header(a, entry.get()) != ARCHIVE_OK
            || archive_write_data(a, member.Bytes.constData(), size_t(member.Bytes.size())) != member.Bytes.size()) {
            ADD_FAILURE() << "cannot write " << member.Name.toStdString() << ": " << archive_error_string(a);
            return {};
        }
    }
    if (archive_write_close(a) != ARCHIVE_OK) {
        ADD_FAILURE() << "cannot finish the archive: " << archive_error_string(a);
        return {};
    }
    return bytes;
}

}

QByteArray BuildArArchive(const std::vector<TArchiveMember>& members)
{
    return WriteArchive(archive_write_set_format_ar_bsd, ARCHIVE_FILTER_NONE, members);
}

QByteArray BuildTarball(const std::vector<TArchiveMember>& files, TCompression compression)
{
    return WriteArchive(archive_write_set_format_gnutar, FilterCode(compression), files);
}

QByteArray ControlFile(const QByteArray& version)
{
    QByteArray control = "Package: clipwell\n";
    if (!version.isEmpty())
        control += "Version: " + version + "\n";
    control += "Architecture: amd64\n"
               "Maintainer: Clipwell developers <support@clipwell.app>\n"
               "Description: download video and audio from web video sites\n"
               " Clipwell downloads video and audio from web video sites.\n";
    return control;
}

std::vector<TArchiveMember> DebPackageMembers(const std::vector<TArchiveMember>& controlFiles, TCompression compression)
{
    return {
        { "debian-binary", "2.0\n" },
        { "control.tar" + TarballSuffix(compression), BuildTarball(controlFiles, compression) },
        // a tar archive is whole 512-byte blocks, so the package needs no padding at its end
        { "data.tar", BuildTarball({ { "./usr/bin/clipwell", "program" } }, TCompression::None) },
    };
}

QByteArray BuildDebPackage(const QByteArray& version)
{
    return BuildArArchive(DebPackageMembers({ { "./control", ControlFile(version) } }));
}

}
