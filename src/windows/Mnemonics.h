#pragma once

#include <QStringList>

// The texts with a keyboard mnemonic each ("&" before one letter), for captions that come from
// the language files and so carry none: each takes the first letter of one of its words that no
// earlier text took, else any such letter; a text without a free letter gets none. An "&" already
// in a text is doubled so that it shows as written. lettersTaken: letters already used elsewhere
// in the window (lower case).
QStringList WithMnemonics(const QStringList& texts, const QString& lettersTaken = {});
