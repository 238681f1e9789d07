#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What the tail of a download's progress file says, line rules applied in order.
struct TProgressTail {
    // The file the tool writes or wrote last; empty when no line named one.
    QString FileNameCandidate;
    // A "has already been downloaded" line named a file that exists.
    bool AlreadyDownloaded = false;
    // A merger or extractor "Destination:" line: the transfer is over and the tool post-processes.
    bool PostProcessingSeen = false;
    // The subtitle file after the window's lines; equal to the one passed in when none changed it.
    QString SubtitleFileName;
    // The last line is a "[download] ... %" line; TotalSize is 0 when its size could not be read.
    bool LastLineIsPercentLine = false;
    // 0 to 100
    double Percent = 0;
    std::int64_t TotalSize = 0;
};

// Applies the progress line rules to the tail bytes of a progress file. The current subtitle
// file is needed because the tool announces the conversion without repeating the file name.
TProgressTail ParseProgressTail(const QByteArray& tail, const QString& subtitleFileName);

// Bytes done of a total at a percentage, rounded to the nearest byte, ties to even; from 0 to the total.
std::int64_t BytesDoneOfPercent(std::int64_t totalSize, double percent);

// How many bytes at the end of the progress file are read on each poll (the last read, which
// deletes the file, reads all of it).
inline constexpr int ProgressTailBytes = 2048;
