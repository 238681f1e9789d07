#pragma once

#include <QString>

// A new version of a tool waits beside it as toolFile + ".new" until it can be put in place.
QString NewToolFileName(const QString& toolFile);

enum class TToolSwapResult {
    NoNewFile, // nothing waits
    InUse, // a tool run is going: try again later
    Failed, // the file system refused; the new file still waits
    Swapped // the new file is now toolFile, executable
};

// Puts toolFile + ".new" in place of toolFile in one step, so that a run starting meanwhile finds
// either the old tool or the new one, never none.
TToolSwapResult SwapInNewTool(const QString& toolFile, bool toolInUse);
