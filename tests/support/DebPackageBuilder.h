#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace test {

struct TArchiveMember {
    QString Name;
    QByteArray Bytes;
};

enum class TCompression { None, Gzip, Xz, Zstd };

// An ar archive of the members in their order, in the form dpkg writes packages.
QByteArray BuildArArchive(const std::vector<TArchiveMember>& members);

// A tar archive of regular files, compressed.
QByteArray BuildTarball(const std::vector<TArchiveMember>& files, TCompression compression);

// A binary package's control file; an empty version leaves out the Version field.
QByteArray ControlFile(const QByteArray& version);

// The members of a Debian package: "debian-binary", "control.tar[.gz|.xz|.zst]" holding the control
// files, and an uncompressed "data.tar" holding one small file.
std::vector<TArchiveMember> DebPackageMembers(
    const std::vector<TArchiveMember>& controlFiles, TCompression compression = TCompression::Gzip);

// A whole Debian package whose "./control" gives this version.
QByteArray BuildDebPackage(const QByteArray& version);

}
