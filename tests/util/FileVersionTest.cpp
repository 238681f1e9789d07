/*
 * Tests for reading the fixed file version of a Windows executable. Images come from BuildPEImage.
 * GetFileVersionStr is checked on files written to a temporary folder, covering both how the
 * version is formatted and the inputs that are not executables. ReadPEFileVersion is checked on
 * in-memory images with chosen header fields patched or with truncated and overwritten bytes.
 * Through the ReadVersion helper, every such read runs on a buffer of exactly the image's size.
 */
#include "util/FileVersion.h"
#include "support/TestFiles.h"
#include "util/PEImageBuilder.h"
#include "util/SystemHelpers.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::BuildPEImage;
using test::TPEVersion;

// An exact-size copy, so that AddressSanitizer sees any read past the end.
bool ReadVersion(const QByteArray& image, quint32& versionMS, quint32& versionLS)
{
    // A QByteArray keeps a terminating null byte past its size, so a one-byte overread of its data
    // would go unnoticed; the vector has no such slack.
    const std::vector<uchar> exact(image.begin(), image.end());
    return ReadPEFileVersion(exact.data(), qint64(exact.size()), versionMS, versionLS);
}

TEST(GetFileVersionStr, FormatsTheFixedVersionOfAnExecutable)
{
    struct TCase {
        const char* name;
        std::optional<TPEVersion> version;
        bool pe32Plus;
        bool shortForm;
        QString expected;
    };
    // Release and build are left out when both are zero, but kept when either is set, and the
    // short form keeps only major and minor whatever the last two are.
    const TCase cases[] = {
        { "release and build zero", TPEVersion { 1, 5, 0, 0 }, false, false, "1.5" },
        { "all four parts", TPEVersion { 1, 5, 2, 7 }, false, false, "1.5.2.7" },
        { "short form drops release and build", TPEVersion { 1, 5, 2, 7 }, false, true, "1.5" },
        { "newer minor", TPEVersion { 1, 6, 0, 0 }, false, false, "1.6" },
        { "two-digit minor stays as it is", TPEVersion { 1, 10, 0, 0 }, false, false, "1.10" },
        { "only the build set", TPEVersion { 1, 6, 0, 1 }, false, false, "1.6.0.1" },
        { "64-bit image", TPEVersion { 10, 0, 19041, 1 }, true, false, "10.0.19041.1" },
        { "largest parts", TPEVersion { 65535, 65535, 65535, 65535 }, false, false, "65535.65535.65535.65535" },
        { "no version resource", std::nullopt, false, false, "" },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fileName = dir.filePath("setup.exe");
        // Each case overwrites the same file, so a case never sees the previous case's image.
        ASSERT_TRUE(test::WriteBytes(fileName, BuildPEImage(c.version, c.pe32Plus)));
        EXPECT_EQ(GetFileVersionStr(fileName, c.shortForm), c.expected);
    }
}

TEST(GetFileVersionStr, IsEmptyForAnythingButAnExecutable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase {
        const char* name;
        QByteArray bytes;
    };
    const TCase cases[] = {
        { "empty file", "" },
        { "text file", "Clipwell 1.5\n" },
        { "only the DOS signature", "MZ" },
        { "DOS header without PE header", QByteArray("MZ") + QByteArray(0x3E, '\0') },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fileName = dir.filePath("file.bin");
        ASSERT_TRUE(test::WriteBytes(fileName, c.bytes));
        EXPECT_EQ(GetFileVersionStr(fileName), "");
    }
    // A path that does not exist and a path that is a folder give an empty string as well.
    EXPECT_EQ(GetFileVersionStr(dir.filePath("missing.exe")), "");
    EXPECT_EQ(GetFileVersionStr(dir.path()), "");
}

TEST(ReadPEFileVersion, RefusesOffsetsThatLeadOutOfTheFile)
{
    const QByteArray valid = BuildPEImage(TPEVersion { 1, 5, 2, 7 });
    // The constants follow the PE layout of the built image. Offset 0x3C of the DOS header holds
    // the PE header's offset, and the COFF header sits at 0x44. The PE32 optional header follows
    // the COFF header's 20 bytes and runs 224 bytes up to the first section header. coff+2 is the
    // section count and coff+16 the optional header size. optional+92 is the data directory count,
    // and optional+96+16 is the address of the third 8-byte directory entry, the resources.
    constexpr int coff = 0x44;
    constexpr int optional = coff + 20;
    // In the section header, +12 is the virtual address, +16 the raw data size and +20 the raw
    // data's file offset; resources is the file offset of the resource directory in the built
    // image.
    constexpr int sectionHeader = optional + 224;
    constexpr int resources = 0x200;
    struct TPatch {
        int offset;
        quint32 value;
    };
    struct TCase {
        const char* name;
        std::vector<TPatch> patches;
    };
    // At resources+12 lie the two 16-bit entry counts, so one 32-bit write sets both to 65535;
    // resources+16 is the first entry's identifier, and setting its high bit marks it as named, so
    // it is not the version type.
    const TCase cases[] = {
        { "PE header offset past the end", { { 0x3C, 0xFFFFFFF0 } } },
        { "PE header offset just past the end", { { 0x3C, quint32(valid.size()) - 2 } } },
        { "section count beyond the file", { { coff + 2, 0xFFFF } } },
        { "optional header size beyond the file", { { coff + 16, 0xFFFF } } },
        { "directory count too small for resources", { { optional + 92, 2 } } },
        { "resource directory outside every section", { { optional + 96 + 16, 0x7FFFFFF0 } } },
        { "section raw data far past the end", { { sectionHeader + 20, 0xFFFFFF00 } } },
        { "section raw size cuts the version data short", { { sectionHeader + 16, 0x60 } } },
        { "section virtual address wraps", { { sectionHeader + 12, 0xFFFFFFFF } } },
        { "65535 entries and no version among those present",
            { { resources + 12, 0xFFFFFFFF }, { resources + 16, 0x80000000u | 3 } } },
        { "subdirectory offset past the section", { { resources + 20, 0xFFFFFFF0 } } },
        { "data entry points past the section", { { resources + 0x30 + 20, 0x7FFFFFF0 } } },
        { "version data outside every section", { { resources + 0x48, 0xFFFFFFF0 } } },
        { "version data size too small", { { resources + 0x48 + 4, 40 } } },
        { "version data at the section's last bytes", { { resources + 0x48, 0x1000 + 0x58 + 80 } } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray image = valid;
        for (const TPatch& patch : c.patches) {
            // Each patch is written little-endian over four bytes, as PE stores its fields; for
            // example 0xFFFFFFF0 becomes the bytes F0 FF FF FF.
            for (int i = 0; i < 4; ++i)
                image[patch.offset + i] = char((patch.value >> (8 * i)) & 0xFF);
        }
        quint32 versionMS = 0;
        quint32 versionLS = 0;
        EXPECT_FALSE(ReadVersion(image, versionMS, versionLS));
    }
}

// Whatever the damage, the reader stays inside the bytes it was given (AddressSanitizer checks
// every read) and either finds the version or says there is none.
TEST(ReadPEFileVersion, SurvivesEveryTruncationAndOverwrite)
{
    for (const bool pe32Plus : { false, true }) {
        SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
        const QByteArray valid = BuildPEImage(TPEVersion { 1, 5, 2, 7 }, pe32Plus);
        quint32 versionMS = 0;
        quint32 versionLS = 0;
        // The undamaged image must read correctly first, so the failures below come from the
        // damage alone.
        ASSERT_TRUE(ReadVersion(valid, versionMS, versionLS));
        EXPECT_EQ(versionMS, 0x00010005u);
        EXPECT_EQ(versionLS, 0x00020007u);

        // Every strict prefix, down to the empty one, must fail, since each cuts off bytes the
        // reader needs.
        for (qsizetype length = 0; length < valid.size(); ++length)
            EXPECT_FALSE(ReadVersion(valid.left(length), versionMS, versionLS)) << "truncated to " << length;

        for (const quint32 pattern : { 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0u }) {
            for (qsizetype offset = 0; offset + 4 <= valid.size(); ++offset) {
                QByteArray image = valid;
                for (int i = 0; i < 4; ++i)
                    image[offset + i] = char((pattern >> (8 * i)) & 0xFF);
                // The result is not checked, because an overwritten byte may or may not break the
                // version; only reads out of bounds would fail this test.
                ReadVersion(image, versionMS, versionLS);
            }
        }
    }
}

}
