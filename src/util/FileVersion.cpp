/*
 * Reads the file version from the version resource of a Windows PE executable without any platform
 * call. TByteReader bounds every read to the file's bytes. TPEImage finds the resource directory
 * through the headers and maps virtual addresses to file offsets through the section table.
 * TResourceTree walks the resource directories from type to name to language, and
 * ReadFixedFileInfo checks the VS_VERSIONINFO header and takes the two version words.
 * GetFileVersionStr reads the whole file and formats those words as text.
 */
#include "util/FileVersion.h"

#include "util/SystemHelpers.h"

#include <QFile>

#include <optional>

namespace {

constexpr quint32 RT_VERSION = 16;
constexpr quint32 RESOURCE_DIRECTORY_INDEX = 2;
constexpr quint32 FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD;
// In a resource directory entry the high bit marks a named entry in the first field and a
// subdirectory in the second field.
constexpr quint32 SUBDIRECTORY_FLAG = 0x80000000u;

// Little-endian reads that refuse to leave the buffer; offsets are 64-bit so that sums of
// 32-bit fields from the file cannot wrap.
class TByteReader {
public:
    TByteReader(const uchar* _data, qint64 _size)
        : data(_data)
        , size(_size)
    {
    }

    bool Contains(qint64 offset, qint64 length) const
    {
        // Written as length <= size - offset, so the check itself cannot overflow. A zero length
        // at offset == size passes, which Map uses to test a bare offset.
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }

    std::optional<quint16> U16(qint64 offset) const
    {
        if (!Contains(offset, 2))
            return std::nullopt;
        return quint16(data[offset] | (data[offset + 1] << 8));
    }

    std::optional<quint32> U32(qint64 offset) const
    {
        if (!Contains(offset, 4))
            return std::nullopt;
        // Each byte is widened to 32 bits before shifting, so the top byte lands in an unsigned
        // value.
        return quint32(data[offset]) | (quint32(data[offset + 1]) << 8) | (quint32(data[offset + 2]) << 16)
            | (quint32(data[offset + 3]) << 24);
    }

    qint64 Size() const { return size; }

private:
    const uchar* data;
    qint64 size;
};

struct TSection {
    quint32 VirtualAddress;
    quint32 VirtualSize;
    quint32 RawSize;
    quint32 RawOffset;
};

// Where in the file the bytes of a relative virtual address lie, and how many of them the
// section holds from there.
struct TMappedRange {
    qint64 FileOffset;
    qint64 Length;
};

class TPEImage {
public:
    explicit TPEImage(const TByteReader& _reader)
        : reader(_reader)
    {
    }

    bool Parse()
    {
        if (reader.U16(0) != quint16(0x5A4D)) // "MZ"
            return false;
        const auto peOffset = reader.U32(0x3C);
        if (!peOffset || reader.U32(*peOffset) != quint32(0x00004550)) // "PE\0\0"
            return false;
        // The COFF header follows the four-byte signature. The section count sits at +2 and the
        // optional header's size at +16, and the optional header begins 20 bytes in.
        const qint64 coff = qint64(*peOffset) + 4;
        const auto sectionCount = reader.U16(coff + 2);
        const auto optionalSize = reader.U16(coff + 16);
        if (!sectionCount || !optionalSize)
            return false;
        const qint64 optional = coff + 20;
        const auto magic = reader.U16(optional);
        if (!magic)
            return false;
        qint64 directoryCountAt;
        // The optional header's magic selects the 32-bit or the 64-bit layout, which puts the
        // count of data directories at a different offset.
        if (*magic == 0x10B)
            directoryCountAt = optional + 92;
        else if (*magic == 0x20B)
            directoryCountAt = optional + 108;
        else
            return false;
        const auto directoryCount = reader.U32(directoryCountAt);
        // The resource entry is the third data directory, so at least three must exist. Its eight
        // bytes must also end within the optional header as its stated size bounds it.
        if (!directoryCount || *directoryCount <= RESOURCE_DIRECTORY_INDEX)
            return false;
        const qint64 resourceEntry = directoryCountAt + 4 + 8 * RESOURCE_DIRECTORY_INDEX;
        if (resourceEntry + 8 > optional + *optionalSize)
            return false;
        const auto resourceRVA = reader.U32(resourceEntry);
        if (!resourceRVA || *resourceRVA == 0)
            return false;
        resourceDirectoryRVA = *resourceRVA;
        sectionTable = optional + *optionalSize;
        sectionTableCount = *sectionCount;
        // Each section header is 40 bytes. The whole table must lie in the buffer, which lets Map
        // dereference its header reads without checking them.
        return reader.Contains(sectionTable, qint64(sectionTableCount) * 40);
    }

    std::optional<TMappedRange> Map(quint32 rva) const
    {
        for (int i = 0; i < sectionTableCount; ++i) {
            const qint64 header = sectionTable + qint64(i) * 40;
            const TSection section { *reader.U32(header + 12), *reader.U32(header + 8), *reader.U32(header + 16),
                *reader.U32(header + 20) };
            // A section covers rva up to the larger of its memory and file sizes. Past RawSize the
            // bytes exist only in memory, so such an address maps to nothing.
            const quint32 extent = qMax(section.VirtualSize, section.RawSize);
            if (rva < section.VirtualAddress || qint64(rva) - section.VirtualAddress >= extent)
                continue;
            const qint64 into = qint64(rva) - section.VirtualAddress;
            if (into >= section.RawSize)
                return std::nullopt;
            const qint64 offset = qint64(section.RawOffset) + into;
            if (!reader.Contains(offset, 0))
                return std::nullopt;
            // The length is cut to what both the section and the file hold. For example, raw size
            // 0x200, rva 0x80 into the section and 0x100 bytes left in the file give 0x100.
            const qint64 length = qMin(qint64(section.RawSize) - into, reader.Size() - offset);
            return TMappedRange { offset, length };
        }
        return std::nullopt;
    }

    quint32 ResourceDirectoryRVA() const { return resourceDirectoryRVA; }

private:
    const TByteReader& reader;
    quint32 resourceDirectoryRVA = 0;
    qint64 sectionTable = 0;
    int sectionTableCount = 0;
};

// The resource tree lives in one block; its internal offsets count from the block's start.
class TResourceTree {
public:
    TResourceTree(const TByteReader& _reader, TMappedRange _block)
        : reader(_reader)
        , block(_block)
    {
    }

    // The entry's target under the directory at dirOffset: the one with the given id, or the
    // first when id is empty. Returns the target offset and whether it is a subdirectory.
    std::optional<std::pair<quint32, bool>> Find(quint32 dirOffset, std::optional<quint32> id) const
    {
        // Named entries precede id entries, so the loop covers both counts. A directory whose
        // header lies outside the block gives nothing.
        const auto namedCount = U16(dirOffset + 12);
        const auto idCount = U16(dirOffset + 14);
        if (!namedCount || !idCount)
            return std::nullopt;
        const qint64 total = qint64(*namedCount) + *idCount;
        for (qint64 i = 0; i < total; ++i) {
            const qint64 entry = qint64(dirOffset) + 16 + i * 8;
            const auto name = U32(entry);
            const auto target = U32(entry + 4);
            if (!name || !target)
                return std::nullopt;
            const bool named = (*name & SUBDIRECTORY_FLAG) != 0;
            // With an id, named entries and other ids are skipped. Without one, the first entry of
            // any kind is taken.
            if (id && (named || *name != *id))
                continue;
            return std::make_pair(*target & ~SUBDIRECTORY_FLAG, (*target & SUBDIRECTORY_FLAG) != 0);
        }
        return std::nullopt;
    }

    std::optional<quint32> U32(qint64 offset) const
    {
        // Offsets count from the block's start and are bounded by its mapped length, not just by
        // the file.
        if (offset + 4 > block.Length)
            return std::nullopt;
        return reader.U32(block.FileOffset + offset);
    }

private:
    std::optional<quint16> U16(qint64 offset) const
    {
        if (offset + 2 > block.Length)
            return std::nullopt;
        return reader.U16(block.FileOffset + offset);
    }

    const TByteReader& reader;
    TMappedRange block;
};

// VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO" in UTF-16, padding to
// four bytes, then the fixed information.
bool ReadFixedFileInfo(const TByteReader& reader, TMappedRange data, quint32& versionMS, quint32& versionLS)
{
    static const char16_t key[] = u"VS_VERSION_INFO";
    constexpr qint64 keyBytes = sizeof(key); // with its terminating zero
    // The key is 15 UTF-16 characters plus a terminator, 32 bytes, so the fixed information begins
    // at (6 + 32 + 3) / 4 * 4 = 40 bytes in.
    constexpr qint64 fixedAt = (6 + keyBytes + 3) / 4 * 4;
    constexpr qint64 fixedSize = 52;
    if (data.Length < fixedAt + fixedSize)
        return false;
    const auto valueLength = reader.U16(data.FileOffset + 2);
    // The fixed information is 52 bytes, and a value length below that cannot hold it.
    if (!valueLength || *valueLength < fixedSize)
        return false;
    // The terminating zero is compared too, so a longer key with the same start is refused.
    for (qint64 i = 0; i < keyBytes / 2; ++i) {
        if (reader.U16(data.FileOffset + 6 + 2 * i) != quint16(key[i]))
            return false;
    }
    const qint64 fixed = data.FileOffset + fixedAt;
    if (reader.U32(fixed) != FIXED_FILE_INFO_SIGNATURE)
        return false;
    // The reads at +8 and +12 fall within the 52 bytes already bounded by data.Length, which Map
    // kept inside the file.
    versionMS = *reader.U32(fixed + 8);
    versionLS = *reader.U32(fixed + 12);
    return true;
}

}

bool ReadPEFileVersion(const uchar* data, qint64 size, quint32& versionMS, quint32& versionLS)
{
    if (!data || size <= 0)
        return false;
    const TByteReader reader(data, size);
    TPEImage image(reader);
    if (!image.Parse())
        return false;
    const auto block = image.Map(image.ResourceDirectoryRVA());
    if (!block)
        return false;
    const TResourceTree tree(reader, *block);
    // type -> name -> language; the first name and language will do, as they do for the shell
    const auto byType = tree.Find(0, RT_VERSION);
    if (!byType || !byType->second)
        return false;
    const auto byName = tree.Find(byType->first, std::nullopt);
    if (!byName || !byName->second)
        return false;
    const auto byLanguage = tree.Find(byName->first, std::nullopt);
    if (!byLanguage || byLanguage->second)
        return false;
    // The language entry points at a data entry that holds the version data's RVA and then its
    // size.
    const auto dataRVA = tree.U32(byLanguage->first);
    const auto dataSize = tree.U32(qint64(byLanguage->first) + 4);
    if (!dataRVA || !dataSize)
        return false;
    auto versionData = image.Map(*dataRVA);
    if (!versionData)
        return false;
    // The data entry's size trims the mapped range further, so ReadFixedFileInfo's length check
    // sees the resource's own size.
    versionData->Length = qMin<qint64>(versionData->Length, *dataSize);
    return ReadFixedFileInfo(reader, *versionData, versionMS, versionLS);
}

QString GetFileVersionStr(const QString& fileName, bool shortForm)
{
    // Read rather than mapped: a file cut short while mapped would end the program with SIGBUS.
    constexpr qint64 MAX_IMAGE_SIZE = 512 * 1024 * 1024;
    QFile file(fileName);
    // A file over 512 MiB, or one that cannot be opened, gives an empty string, as does any file
    // without a readable version resource.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_IMAGE_SIZE)
        return {};
    const QByteArray bytes = file.readAll();
    quint32 versionMS = 0;
    quint32 versionLS = 0;
    if (!ReadPEFileVersion(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), versionMS, versionLS))
        return {};
    const quint32 major = versionMS >> 16;
    const quint32 minor = versionMS & 0xFFFF;
    const quint32 release = versionLS >> 16;
    const quint32 build = versionLS & 0xFFFF;
    if (shortForm || (release == 0 && build == 0))
        return QStringLiteral("%1.%2").arg(major).arg(minor);
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}
