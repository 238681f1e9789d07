#include "windows/ProxyAddress.h"

#include <gtest/gtest.h>

namespace {

using std::nullopt;
using TText = std::optional<QString>;

TEST(ParseProxyAddress, SplitsAPastedAddressIntoTheProxyFields)
{
    const struct {
        const char* pasted;
        QString server;
        std::optional<TProxyType> type;
        TText user;
        TText pass;
        TText port;
    } cases[] = {
        { "socks5://bob:secret@proxy.example:1080", "proxy.example", ptSOCKS5, "bob", "secret", "1080" },
        { "socks4://10.0.0.5:1080", "10.0.0.5", ptSOCKS4, nullopt, nullopt, "1080" },
        // the SOCKS schemes are known in lower case only, the HTTP ones in any case
        { "SOCKS5://bob:secret@proxy.example:1080", "proxy.example", nullopt, "bob", "secret", "1080" },
        { "Socks4://10.0.0.5:1080", "10.0.0.5", nullopt, nullopt, nullopt, "1080" },
        { "HTTP://10.0.0.5:3128", "10.0.0.5", ptConnect, nullopt, nullopt, "3128" },
        { "https://10.0.0.5:3128", "10.0.0.5", ptConnect, nullopt, nullopt, "3128" },
        { "Http(s)://10.0.0.5:3128", "10.0.0.5", ptConnect, nullopt, nullopt, "3128" },
        { "CONNECT://10.0.0.5:3128", "10.0.0.5", ptConnect, nullopt, nullopt, "3128" },
        { "ftp://10.0.0.5:21", "10.0.0.5", nullopt, nullopt, nullopt, "21" },
        // "://" at the very start is no scheme
        { "://10.0.0.5:21", "://10.0.0.5:21", nullopt, nullopt, nullopt, nullopt },
        // without a password the user alone is filled
        { "alice@proxy.example:8080", "proxy.example", nullopt, "alice", nullopt, "8080" },
        { ":secret@proxy.example:8080", "proxy.example", nullopt, "", "secret", "8080" },
        // the credentials end at the first "@", the password at nothing but that
        { "bob:pa:ss@proxy.example:1080", "proxy.example", nullopt, "bob", "pa:ss", "1080" },
        { "bob:p@ss@proxy.example:1080", "ss@proxy.example", nullopt, "bob", "p", "1080" },
        // a host of six characters is split from its port, one of five is not
        { "abcdef:1080", "abcdef", nullopt, nullopt, nullopt, "1080" },
        { "proxy:3128", "proxy:3128", nullopt, nullopt, nullopt, nullopt },
        { "socks5://bob:pw@proxy:1080", "socks5://bob:pw@proxy:1080", ptSOCKS5, "bob", "pw", nullopt },
        // a port that is no number above 0 is not taken, the host still is
        { "proxy.example:0", "proxy.example", nullopt, nullopt, nullopt, nullopt },
        { "proxy.example:-1", "proxy.example", nullopt, nullopt, nullopt, nullopt },
        { "proxy.example:80/", "proxy.example", nullopt, nullopt, nullopt, nullopt },
        { "proxy.example:", "proxy.example", nullopt, nullopt, nullopt, nullopt },
        { "proxy.example", "proxy.example", nullopt, nullopt, nullopt, nullopt },
        { "  10.0.0.5:3128 \n", "10.0.0.5", nullopt, nullopt, nullopt, "3128" },
        { "", "", nullopt, nullopt, nullopt, nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        const TParsedProxyAddress parsed = ParseProxyAddress(QString::fromUtf8(c.pasted));
        EXPECT_EQ(parsed.Server, c.server);
        EXPECT_EQ(parsed.Type, c.type);
        EXPECT_EQ(parsed.User, c.user);
        EXPECT_EQ(parsed.Pass, c.pass);
        EXPECT_EQ(parsed.Port, c.port);
    }
}

}
