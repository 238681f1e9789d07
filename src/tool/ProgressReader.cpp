#include "tool/ProgressReader.h"

#include "model/DownloadFileData.h"

TProgressTail ParseProgressTail(const QByteArray&, const QString& subtitleFileName)
{
    TProgressTail result;
    result.SubtitleFileName = subtitleFileName;
    return result;
}

std::int64_t BytesDoneOfPercent(std::int64_t, double) { return 0; }

bool TDownloadFileData::UpdateDownloadFromYTDLProgressFile(bool) { return false; }
