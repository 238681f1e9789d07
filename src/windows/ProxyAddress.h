#pragma once

#include "settings/ProgramOptions.h"

#include <QString>

#include <optional>

// What a whole proxy address pasted into the proxy window's server field sets. Fields that are
// not set leave their entry field as it is.
struct TParsedProxyAddress {
    // What stays in the server field: the host alone when the address could be split, else the
    // whole pasted text, trimmed.
    QString Server;
    std::optional<TProxyType> Type;
    std::optional<QString> User;
    std::optional<QString> Pass;
    std::optional<QString> Port;
};

// Splits "scheme://user:password@host:port", each part optional. The HTTP schemes are recognised
// in any letter case, the SOCKS ones only in lower case; the credentials end at the first "@"; a
// host is split from its port only when it has at least six characters, so that a short name
// followed by a colon stays whole in the server field.
TParsedProxyAddress ParseProxyAddress(const QString& text);
