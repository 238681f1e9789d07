#pragma once

#include <QString>
#include <QtGlobal>

// Reversible scrambling of option values that should not sit in the settings file as plain
// text (proxy user name and password). Not encryption: it only keeps the values from being
// read at a glance. Only the low byte of each character is kept, so characters above 255 do
// not come back unchanged. The generator is fixed so that stored values read back in every
// build.
QString EncodeOptionString(const QString& text, quint32 seed);
QString DecodeOptionString(const QString& base64Text, quint32 seed);
