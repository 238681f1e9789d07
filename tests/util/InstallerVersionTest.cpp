/*
 * Tests for GetInstallerVersionStr, which reads the upstream version from an installer file.
 * Packages are assembled in memory from ar members built by DebPackageMembers and BuildArArchive.
 * The fixture writes them to a temporary folder under a ".deb" name, with the extension compared
 * case-insensitively. Any other name is read as a Windows executable. The tables cover parsing of
 * the control file's Version field, the order and completeness of the package members, size and
 * entry limits, truncation, damaged bytes, and packages built by dpkg-deb when it is installed.
 */
#include "util/InstallerVersion.h"
#include "support/DebPackageBuilder.h"
#include "support/TestFiles.h"
#include "util/PEImageBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using test::BuildArArchive;
using test::BuildDebPackage;
using test::ControlFile;
using test::DebPackageMembers;
using test::TArchiveMember;
using test::TCompression;

class InstallerVersionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // EXPECT_TRUE is used because a gtest ASSERT cannot appear in a function that returns a value;
    // each call overwrites the same file name unless another is given.
    QString VersionOf(const QByteArray& bytes, const QString& name = "clipwell_update.deb")
    {
        const QString fileName = folder.filePath(name);
        EXPECT_TRUE(test::WriteBytes(fileName, bytes));
        return GetInstallerVersionStr(fileName);
    }

    QTemporaryDir folder;
};

// The control file comes after fileCount scripts: 63 put it at entry 64, which is still read,
// while 70 put it at entry 71, past the limit.
std::vector<TArchiveMember> ManyFilesThenControl(int fileCount)
{
    std::vector<TArchiveMember> files;
    for (int i = 0; i < fileCount; ++i)
        files.push_back({ QString("./script%1").arg(i), "#!/bin/sh\n" });
    files.push_back({ "./control", ControlFile("1.6") });
    return files;
}

TEST_F(InstallerVersionTest, ReadsTheUpstreamVersionOfAPackage)
{
    const QByteArray md5sums = "0123456789abcdef0123456789abcdef  usr/bin/clipwell\n";
    struct TCase {
        const char* name;
        std::vector<TArchiveMember> controlFiles;
        TCompression compression;
        QString expected;
    };
    // An epoch before the first colon and a revision after the last hyphen are cut off, so
    // "2:1.6~rc1+dfsg-0.1" gives "1.6~rc1+dfsg". An empty, doubled, spaced or letter-first version
    // gives an empty result, and so does a malformed epoch or revision. The 4 MiB limit applies to
    // the control file, to all unpacked data before it, and to the control tarball as a whole. So
    // the 3 MiB and 2 MiB members after control, stored uncompressed, fail even though control
    // comes first.
    const TCase cases[] = {
        { "plain version", { { "./control", ControlFile("1.6") } }, TCompression::Gzip, "1.6" },
        { "epoch and revision", { { "./control", ControlFile("1:1.6-2") } }, TCompression::Gzip, "1.6" },
        { "revision only", { { "./control", ControlFile("1.6-2") } }, TCompression::Gzip, "1.6" },
        { "the revision follows the last hyphen", { { "./control", ControlFile("1.6-beta-2") } }, TCompression::Gzip,
            "1.6-beta" },
        { "tilde and plus", { { "./control", ControlFile("2:1.6~rc1+dfsg-0.1") } }, TCompression::Gzip,
            "1.6~rc1+dfsg" },
        { "xz control", { { "./control", ControlFile("1.6") } }, TCompression::Xz, "1.6" },
        { "zstd control", { { "./control", ControlFile("1.6") } }, TCompression::Zstd, "1.6" },
        { "uncompressed control", { { "./control", ControlFile("1.6") } }, TCompression::None, "1.6" },
        { "control named without ./", { { "control", ControlFile("1.6") } }, TCompression::Gzip, "1.6" },
        { "control after other control files", { { "./md5sums", md5sums }, { "./control", ControlFile("1.6") } },
            TCompression::Xz, "1.6" },
        { "field name in any case", { { "./control", "Package: clipwell\nversion: 1.6\n" } }, TCompression::Gzip,
            "1.6" },
        { "CRLF lines", { { "./control", "Package: clipwell\r\nVersion: 1.6\r\n" } }, TCompression::Gzip, "1.6" },
        { "a continuation line is no field",
            { { "./control", "Package: clipwell\nDescription: x\n Version: 9.0\nVersion: 1.6\n" } }, TCompression::Gzip,
            "1.6" },
        { "no Version field", { { "./control", ControlFile("") } }, TCompression::Gzip, "" },
        { "Version field twice", { { "./control", ControlFile("1.6") + "Version: 9.0\n" } }, TCompression::Gzip, "" },
        { "Version only in a second paragraph", { { "./control", "Package: clipwell\n\nVersion: 1.6\n" } },
            TCompression::Gzip, "" },
        { "empty Version field", { { "./control", "Package: clipwell\nVersion:\n" } }, TCompression::Gzip, "" },
        { "version with a space", { { "./control", ControlFile("1.6 beta") } }, TCompression::Gzip, "" },
        { "version starting with a letter", { { "./control", ControlFile("v1.6") } }, TCompression::Gzip, "" },
        { "empty revision", { { "./control", ControlFile("1.6-") } }, TCompression::Gzip, "" },
        { "epoch that is no number", { { "./control", ControlFile("x:1.6") } }, TCompression::Gzip, "" },
        { "empty epoch", { { "./control", ControlFile(":1.6") } }, TCompression::Gzip, "" },
        { "colon in the upstream version", { { "./control", ControlFile("1:1.6:2") } }, TCompression::Gzip, "" },
        { "control in a subfolder", { { "./DEBIAN/control", ControlFile("1.6") } }, TCompression::Gzip, "" },
        { "no control file", { { "./md5sums", md5sums } }, TCompression::Gzip, "" },
        { "control file over 4 MiB", { { "./control", ControlFile("1.6") + QByteArray(5 << 20, '#') } },
            TCompression::Gzip, "" },
        { "unpacking over 4 MiB before the control file",
            { { "./md5sums", QByteArray(5 << 20, '0') }, { "./control", ControlFile("1.6") } }, TCompression::Xz, "" },
        { "control tarball over 4 MiB",
            { { "./control", ControlFile("1.6") }, { "./md5sums", QByteArray(3 << 20, '0') },
                { "./conffiles", QByteArray(2 << 20, '0') } },
            TCompression::None, "" },
        { "more entries than a package has before the control file", ManyFilesThenControl(70), TCompression::Gzip, "" },
        { "as many entries as allowed", ManyFilesThenControl(63), TCompression::Gzip, "1.6" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VersionOf(BuildArArchive(DebPackageMembers(c.controlFiles, c.compression))), c.expected);
    }
}

TEST_F(InstallerVersionTest, ReadsOnlyAWholePackageInItsOrder)
{
    // The test takes DebPackageMembers to return debian-binary, the control tarball and the data
    // tarball in that order, and rearranges them below.
    const std::vector<TArchiveMember> package = DebPackageMembers({ { "./control", ControlFile("1.6") } });
    const TArchiveMember& format = package[0];
    const TArchiveMember& control = package[1];
    const TArchiveMember& data = package[2];
    const TArchiveMember signature { "_gpgbuilder", "signature" };
    struct TCase {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // debian-binary must come first with its expected format version, then control.tar, then
    // data.tar. Only members whose names start with "_" may appear between them or after them. A
    // missing member, another member before the control tarball, or a data tarball ahead of it
    // makes the whole file unreadable.
    const TCase cases[] = {
        { "a whole package", BuildArArchive({ format, control, data }), "1.6" },
        { "members named _ in between and after",
            BuildArArchive({ format, signature, control, signature, data, signature }), "1.6" },
        { "not an ar archive", "partial download", "" },
        { "empty file", "", "" },
        { "an ar archive without control.tar", BuildArArchive({ format, data }), "" },
        { "no data.tar", BuildArArchive({ format, control }), "" },
        { "no debian-binary", BuildArArchive({ control, data }), "" },
        { "another format version", BuildArArchive({ { "debian-binary", "3.0\n" }, control, data }), "" },
        { "data.tar before control.tar", BuildArArchive({ format, data, control, data }), "" },
        { "another member before control.tar", BuildArArchive({ format, { "README", "x" }, control, data }), "" },
        { "a control tarball that is no tarball", BuildArArchive({ format, { "control.tar.gz", "x" }, data }), "" },
        { "a Windows installer", test::BuildPEImage(test::TPEVersion { 1, 6, 0, 0 }), "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VersionOf(c.bytes), c.expected);
    }
}

TEST_F(InstallerVersionTest, ReadsOtherFilesAsWindowsExecutables)
{
    // The extension alone selects the reader: a valid package named ".exe" gives nothing, while
    // the same bytes under an upper-case ".DEB" are read.
    const QByteArray executable = test::BuildPEImage(test::TPEVersion { 1, 6, 0, 0 });
    EXPECT_EQ(VersionOf(executable, "clipwell_update.exe"), "1.6");
    EXPECT_EQ(VersionOf(BuildDebPackage("1.6"), "clipwell_update.exe"), "");
    EXPECT_EQ(VersionOf(BuildDebPackage("1.6"), "CLIPWELL_UPDATE.DEB"), "1.6");
}

TEST_F(InstallerVersionTest, IsEmptyForWhatIsNoFile)
{
    EXPECT_EQ(GetInstallerVersionStr(folder.filePath("missing.deb")), "");
    // A folder with a ".deb" name is no file, and the result is empty.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.deb"));
    EXPECT_EQ(GetInstallerVersionStr(folder.filePath("folder.deb")), "");
    // reading a pipe nobody writes to would never end
    const QString pipe = folder.filePath("pipe.deb");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(GetInstallerVersionStr(pipe), "");
}

// A download cut short is no installer, wherever it ends.
TEST_F(InstallerVersionTest, IsEmptyForEveryTruncation)
{
    const QByteArray package = BuildDebPackage("1.6");
    // The whole package must read first, so each empty result in the loop is due to the cut.
    ASSERT_EQ(VersionOf(package), "1.6");
    for (qsizetype length = 0; length < package.size(); ++length)
        EXPECT_EQ(VersionOf(package.left(length)), "") << "cut to " << length;
}

// Whatever byte is damaged, the reader stays inside what it was given (AddressSanitizer checks)
// and reads the version or none. libarchive does not check gzip's checksum, so there a damaged
// byte may read as another version.
TEST_F(InstallerVersionTest, SurvivesEveryOverwrittenByte)
{
    for (const TCompression compression : { TCompression::None, TCompression::Xz, TCompression::Gzip }) {
        SCOPED_TRACE(int(compression));
        const QByteArray package
            = BuildArArchive(DebPackageMembers({ { "./control", ControlFile("1.6") } }, compression));
        // the data member's contents are never read
        const qsizetype dataContents = package.indexOf("data.tar") + 60;
        // Each ar member header is 60 bytes and starts with the member's name, so the name's
        // offset plus 60 is where the data tarball's contents begin, and only the bytes before it
        // are damaged. If the name were missing, indexOf would give -1 and the sum 59, which this
        // check rejects.
        ASSERT_GT(dataContents, 60);
        for (const char pattern : { '\0', '\xFF' }) {
            for (qsizetype offset = 0; offset < dataContents; ++offset) {
                QByteArray damaged = package;
                damaged[offset] = pattern;
                const QString version = VersionOf(damaged);
                // For gzip only staying within bounds is checked, since the damaged byte may yield
                // any version.
                if (compression != TCompression::Gzip) {
                    EXPECT_TRUE(version == "1.6" || version.isEmpty()) << offset << ": " << version.toStdString();
                }
            }
        }
    }
}

// The packages dpkg-deb builds, with each compression it offers for the control files.
TEST_F(InstallerVersionTest, ReadsAPackageThatDpkgDebBuilt)
{
    // The test depends on an installed dpkg-deb and is skipped without it instead of failing.
    const QString dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    if (dpkgDeb.isEmpty())
        GTEST_SKIP() << "dpkg-deb is not installed";
    const QString root = folder.filePath("root");
    ASSERT_TRUE(QDir().mkpath(root + "/DEBIAN"));
    ASSERT_TRUE(QDir().mkpath(root + "/usr/bin"));
    ASSERT_TRUE(test::WriteBytes(root + "/DEBIAN/control", ControlFile("1:1.6-2")));
    ASSERT_TRUE(test::WriteBytes(root + "/usr/bin/clipwell", "program"));
    for (const char* compression : { "gzip", "xz", "zstd", "none" }) {
        SCOPED_TRACE(compression);
        const QString package = folder.filePath(QString("clipwell_%1.deb").arg(compression));
        QProcess build;
        // -Z selects the compression for each build. The control file carries an epoch and a
        // revision, so the expected "1.6" also checks that both are stripped.
        build.start(dpkgDeb, { "--root-owner-group", QString("-Z%1").arg(compression), "--build", root, package });
        // Waits at most 60 seconds; on a non-zero exit the tool's error output is shown.
        ASSERT_TRUE(build.waitForFinished(60000));
        ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
        EXPECT_EQ(GetInstallerVersionStr(package), "1.6");
    }
}

}
