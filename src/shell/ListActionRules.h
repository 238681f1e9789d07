#pragma once

#include <QString>

class TDownloadFileData;

// Which commands of the File menu and the list's popup menu apply to the current row.
struct TItemActionsEnabled {
    bool Start = false;
    bool Stop = false;
    bool Play = false;
    bool OpenFolder = false;
    bool Delete = false;
    bool DeleteWithFile = false;
    bool CopyURL = false;
    bool OpenInBrowser = false;
};

// current is the item of the current row, nullptr when no row is current. Delete with file looks
// at the disk: it applies only when the file or its partial download is there.
TItemActionsEnabled ItemActionsFor(const TDownloadFileData* current);

// "Start all (3)" while there is something to start, the bare caption otherwise.
QString GroupActionCaption(const QString& caption, int count);
