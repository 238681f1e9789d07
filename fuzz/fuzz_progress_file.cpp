// The tool writes its progress file while the list reads its tail once a second: whatever lines it
// holds, and wherever a read cuts them, the item must keep sizes, percent and speed that make sense.

#include "model/DownloadFileData.h"
#include "tool/CommandFile.h"
#include "tool/ProgressReader.h"

#include "FuzzText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One working folder for the whole run, removed at its end.
QString AppDataDir()
{
    static const QTemporaryDir folder;
    static const bool made = folder.isValid() && QDir(folder.path()).mkpath(QStringLiteral("temp"));
    FUZZ_CHECK(made);
    return folder.path() + QLatin1Char('/');
}

void CheckItem(const TDownloadFileData& item)
{
    FUZZ_CHECK(item.DownloadedPercent >= 0 && item.DownloadedPercent <= 100);
    FUZZ_CHECK(item.Size >= 0);
    FUZZ_CHECK(item.DownloadedSize >= 0 && item.DownloadedSize <= item.Size);
    FUZZ_CHECK(item.SpeedBytesSec >= 0);
    FUZZ_CHECK(item.State == dsDownloading || item.State == dsConverting);
    const QString fileName = item.FileName();
    FUZZ_CHECK(item.FileNameLC == fileName.toLower());
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Items look up the tool when they are made; spare the search of PATH on every input.
    qputenv("CLIPWELL_YTDLP", "/bin/false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const QString appDataDir = AppDataDir();
    TDownloadFileData item(11, 0, nullptr, appDataDir);
    item.State = dsDownloading;
    const QString progressFileName = ItemTempFileName(appDataDir, item.ID, QStringLiteral(".ytdp"));
    QFile progressFile(progressFileName);
    FUZZ_CHECK(progressFile.open(QIODevice::WriteOnly | QIODevice::Truncate));

    // Each poll finds what the tool wrote since the last one; a piece written several times over
    // grows the file beyond the tail that one poll reads.
    while (data.remaining_bytes() > 0) {
        const int repeats = data.ConsumeIntegralInRange(1, 4);
        const std::string piece = data.ConsumeRandomLengthString(512);
        for (int i = 0; i < repeats; ++i)
            progressFile.write(piece.data(), qint64(piece.size()));
        progressFile.flush();

        const TProgressTail tail = ParseProgressTail(QByteArray::fromStdString(piece), item.SubtitleFileName);
        FUZZ_CHECK(tail.Percent >= 0 && tail.Percent <= 100);
        FUZZ_CHECK(tail.TotalSize >= 0);

        const QString fileNameBefore = item.FileName();
        const bool changed = item.UpdateDownloadFromYTDLProgressFile(false);
        FUZZ_CHECK(changed || item.FileName() == fileNameBefore);
        CheckItem(item);
    }
    progressFile.close();

    item.UpdateDownloadFromYTDLProgressFile(true);
    CheckItem(item);
    FUZZ_CHECK(!QFile::exists(progressFileName));
    return 0;
}
