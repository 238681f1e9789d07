#pragma once

#include <QtGlobal>

// Finds the fixed version information (VS_FIXEDFILEINFO) in the bytes of a PE image: the first
// RT_VERSION resource of the resource section. Every offset is checked against size, so any file,
// however damaged or hostile, gives either a version or false.
bool ReadPEFileVersion(const uchar* data, qint64 size, quint32& versionMS, quint32& versionLS);
