#pragma once

#include <QByteArray>
#include <QString>

// Every file the program keeps (list file, history, settings copies) is written here: the bytes
// go to a new file that then replaces the old one, so a crash or a full disk in the middle of a
// write leaves the previous file whole. Returns whether the new file is in place.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
