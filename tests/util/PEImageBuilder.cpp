/*
 * Builds in memory the bytes of a small PE image: the MZ header pointing at the PE signature, a
 * COFF header, an optional header whose data directory points at one .rsrc section, and a
 * three-level resource tree ending in one data entry. The pe32Plus flag only changes the machine,
 * the optional-header magic and the header sizes that the later offsets follow from. With a
 * version, the leaf data holds a VS_VERSION_INFO block carrying it; without one, the type id
 * changes and the leaf data stays zero.
 */
#include "util/PEImageBuilder.h"

namespace test {

namespace {

// Both helpers write little-endian, low byte first.
void Put16(QByteArray& bytes, int offset, quint16 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void Put32(QByteArray& bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

}

QByteArray BuildPEImage(std::optional<TPEVersion> version, bool pe32Plus)
{
    constexpr int peHeader = 0x40;
    constexpr int coff = peHeader + 4;
    constexpr int optional = coff + 20;
    constexpr int sectionRVA = 0x1000;
    constexpr int sectionFileOffset = 0x200;
    // For PE32 the offsets work out as coff 0x44, optional 0x58, directories at 0xB8 and the
    // section header at 0x138.
    const int optionalSize = pe32Plus ? 240 : 224;
    const int directoriesAt = optional + (pe32Plus ? 112 : 96);
    const int sectionHeader = optional + optionalSize;

    // resource tree: type directory, name directory, language directory, data entry, data
    constexpr int nameDir = 0x18;
    constexpr int languageDir = 0x30;
    constexpr int dataEntry = 0x48;
    constexpr int versionData = 0x58;
    constexpr int versionInfoSize = 40 + 52;
    // 0x58 + 92 gives a section of 180 bytes, so the whole image is 0x200 + 180 = 692 bytes.
    constexpr int sectionSize = versionData + versionInfoSize;

    QByteArray bytes(sectionFileOffset + sectionSize, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3C, peHeader);
    bytes[peHeader] = 'P';
    bytes[peHeader + 1] = 'E';
    Put16(bytes, coff, pe32Plus ? 0x8664 : 0x14C);
    Put16(bytes, coff + 2, 1);
    Put16(bytes, coff + 16, quint16(optionalSize));
    Put16(bytes, optional, pe32Plus ? 0x20B : 0x10B);
    // The count of data directories sits just before them; entry 2, eight bytes each, is the
    // resource directory.
    Put32(bytes, directoriesAt - 4, 16);
    Put32(bytes, directoriesAt + 2 * 8, sectionRVA);
    Put32(bytes, directoriesAt + 2 * 8 + 4, sectionSize);

    bytes.replace(sectionHeader, 5, ".rsrc");
    Put32(bytes, sectionHeader + 8, sectionSize);
    Put32(bytes, sectionHeader + 12, sectionRVA);
    Put32(bytes, sectionHeader + 16, sectionSize);
    Put32(bytes, sectionHeader + 20, sectionFileOffset);

    const int rsrc = sectionFileOffset;
    // Each directory is a 16-byte header whose id-entry count sits at +14, with its single entry
    // right after it.
    Put16(bytes, rsrc + 14, 1);
    Put32(bytes, rsrc + 16, version ? 16 : 3); // RT_VERSION, or RT_ICON for a file without a version
    // A set high bit marks an entry that points to a further directory; the language entry leaves
    // it clear, so it points to the data entry.
    Put32(bytes, rsrc + 20, 0x80000000u | nameDir);
    Put16(bytes, rsrc + nameDir + 14, 1);
    Put32(bytes, rsrc + nameDir + 16, 1);
    Put32(bytes, rsrc + nameDir + 20, 0x80000000u | languageDir);
    Put16(bytes, rsrc + languageDir + 14, 1);
    Put32(bytes, rsrc + languageDir + 16, 0x409);
    Put32(bytes, rsrc + languageDir + 20, dataEntry);
    Put32(bytes, rsrc + dataEntry, sectionRVA + versionData);
    Put32(bytes, rsrc + dataEntry + 4, versionInfoSize);

    if (version) {
        const int info = rsrc + versionData;
        Put16(bytes, info, versionInfoSize);
        Put16(bytes, info + 2, 52);
        // Only the characters are written; the terminating zero and the padding up to info + 40
        // come from the zero-filled buffer.
        const char16_t key[] = u"VS_VERSION_INFO";
        for (int i = 0; key[i]; ++i)
            Put16(bytes, info + 6 + 2 * i, key[i]);
        const int fixed = info + 40;
        Put32(bytes, fixed, 0xFEEF04BD);
        Put32(bytes, fixed + 4, 0x00010000);
        Put32(bytes, fixed + 8, (quint32(version->Major) << 16) | version->Minor);
        Put32(bytes, fixed + 12, (quint32(version->Release) << 16) | version->Build);
    }
    return bytes;
}

}
