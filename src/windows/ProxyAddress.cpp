#include "windows/ProxyAddress.h"

namespace {

// A colon before this index is not read as the one between host and port.
constexpr qsizetype ShortestHostBeforePort = 6;

std::optional<TProxyType> TypeOfScheme(const QString& address)
{
    const QString lower = address.toLower();
    for (const char* scheme : { "http://", "https://", "http(s)://", "connect://" }) {
        if (lower.startsWith(QLatin1String(scheme)))
            return ptConnect;
    }
    if (address.startsWith(QLatin1String("socks4://")))
        return ptSOCKS4;
    if (address.startsWith(QLatin1String("socks5://")))
        return ptSOCKS5;
    return std::nullopt;
}

}

TParsedProxyAddress ParseProxyAddress(const QString& text)
{
    TParsedProxyAddress parsed;
    QString rest = text.trimmed();
    parsed.Server = rest;

    const qsizetype schemeEnd = rest.indexOf(QLatin1String("://"));
    if (schemeEnd >= 1) {
        parsed.Type = TypeOfScheme(rest);
        rest = rest.mid(schemeEnd + 3);
    }

    const qsizetype at = rest.indexOf(u'@');
    if (at >= 0) {
        const QString credentials = rest.left(at);
        const qsizetype colon = credentials.indexOf(u':');
        if (colon >= 0) {
            parsed.User = credentials.left(colon);
            parsed.Pass = credentials.mid(colon + 1);
        } else {
            parsed.User = credentials;
        }
        rest = rest.mid(at + 1);
    }

    const qsizetype colon = rest.indexOf(u':');
    if (colon >= ShortestHostBeforePort) {
        parsed.Server = rest.left(colon);
        bool ok = false;
        const int number = rest.mid(colon + 1).toInt(&ok);
        if (ok && number > 0)
            parsed.Port = QString::number(number);
    }
    return parsed;
}
