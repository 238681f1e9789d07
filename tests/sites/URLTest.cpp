#include "sites/URL.h"

#include <gtest/gtest.h>

namespace {

struct ParsedFields {
    const char* input;
    const char* protocol;
    const char* host;
    const char* hostName;
    int port;
    const char* uri;
    const char* fileName;
    const char* originURL;
    bool isDownloadURL;
};

void ExpectFields(const ParsedFields& c)
{
    SCOPED_TRACE(c.input);
    const TURL url(QString::fromUtf8(c.input));
    EXPECT_EQ(url.Protocol, QString::fromUtf8(c.protocol));
    EXPECT_EQ(url.Host, QString::fromUtf8(c.host));
    EXPECT_EQ(url.HostName, QString::fromUtf8(c.hostName));
    EXPECT_EQ(url.Port, c.port);
    EXPECT_EQ(url.URI, QString::fromUtf8(c.uri));
    EXPECT_EQ(url.FileName(), QString::fromUtf8(c.fileName));
    EXPECT_EQ(url.FileNameLC, QString::fromUtf8(c.fileName).toLower());
    EXPECT_EQ(url.OriginURL, QString::fromUtf8(c.originURL));
    EXPECT_EQ(url.isDownloadURL, c.isDownloadURL);
    EXPECT_FALSE(url.isProxyURL); // every parsed URI begins with "/"
}

TEST(TURL, ParsesAddresses)
{
    const ParsedFields cases[] = {
        { "http://localhost:8080/dir/name%20x.mp4?a=1#top", "http", "localhost", "localhost", 8080,
            "/dir/name%20x.mp4?a=1", "name x.mp4", "http://localhost:8080/dir/name%20x.mp4?a=1#top", true },
        { "localhost/abc", "http", "localhost", "localhost", 80, "/abc", "abc", "http://localhost/abc", true },
        { "https://localhost", "https", "localhost", "localhost", 443, "/", "noname.htm", "https://localhost", true },
        { "  HTTPS://www.Example.com/Watch/Clip.MP4  ", "https", "www.Example.com", "Example.com", 443,
            "/Watch/Clip.MP4", "Clip.MP4", "HTTPS://www.Example.com/Watch/Clip.MP4", true },
        { "http://WWW.example.com/a/", "http", "WWW.example.com", "WWW.example.com", 80, "/a/", "noname.htm",
            "http://WWW.example.com/a/", true },
        { "ftp://files.example.org/pub/a%20b.zip", "ftp", "files.example.org", "files.example.org", 21, "/pub/a b.zip",
            "a b.zip", "ftp://files.example.org/pub/a%20b.zip", true },
        { "ftp.example.org/pub/x", "ftp", "ftp.example.org", "ftp.example.org", 21, "/pub/x", "x",
            "ftp://ftp.example.org/pub/x", true },
        { "example.org:21/x", "ftp", "example.org", "example.org", 21, "/x", "x", "ftp://example.org:21/x", true },
        { "http://host:abc/x", "http", "host", "host", 80, "/x", "x", "http://host:abc/x", true },
        { "http://a.b/p?x=1/2", "http", "a.b", "a.b", 80, "/p?x=1/2", "p", "http://a.b/p?x=1/2", true },
        { "http://a.b/p%3Fq/r", "http", "a.b", "a.b", 80, "/p%3Fq/r", "p", "http://a.b/p%3Fq/r", true },
        { "http://my host/x", "http", "my host", "my host", 80, "/x", "x", "http://my host/x", false },
        { "http://a'b/x", "http", "a'b", "a'b", 80, "/x", "x", "http://a'b/x", false },
    };
    for (const ParsedFields& c : cases)
        ExpectFields(c);
}

TEST(TURL, RefusesTextsThatAreNotAddresses)
{
    struct Case {
        const char* input;
        const char* protocol; // what parsing had reached when it stopped
        const char* host;
    } const cases[] = {
        { "localhost", "", "localhost" }, // no "/" at all
        { "hello world", "", "hello world" },
        { "C:\\videos\\a.mp4", "", "C" },
        { "ab/cdef", "", "ab" }, // "/" among the first three characters
        { "rtmp://example.com/live", "", "" },
        { "file:///etc/passwd", "", "" },
        { "ab://example.com/x", "", "" }, // "://" too early
        { "abcdefg://example.com/x", "", "" }, // "://" too late
        { "a.b/c", "", "" }, // 5 characters
        { "http://a.b/c\r\nd", "", "" },
        { "http://a.b/c\nd", "", "" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TURL url(QString::fromUtf8(c.input));
        EXPECT_FALSE(url.isDownloadURL);
        EXPECT_FALSE(url.isProxyURL);
        EXPECT_EQ(url.Protocol, QString::fromUtf8(c.protocol));
        EXPECT_EQ(url.Host, QString::fromUtf8(c.host));
    }
}

TEST(TURL, LengthLimits)
{
    const QString prefix = QStringLiteral("http://a.b/");
    const TURL longest(prefix + QString(1499 - prefix.size(), QLatin1Char('x')));
    EXPECT_TRUE(longest.isDownloadURL);
    const TURL tooLong(prefix + QString(1500 - prefix.size(), QLatin1Char('x')));
    EXPECT_FALSE(tooLong.isDownloadURL);
    EXPECT_TRUE(tooLong.Host.isEmpty());
    EXPECT_TRUE(TURL(QStringLiteral("ab.c/d")).isDownloadURL); // 6 characters
}

TEST(TURL, SplitsUserAndPasswordBeforeTheHost)
{
    struct Case {
        const char* input;
        const char* user;
        const char* password;
        bool haveUserName;
        const char* host;
        int port;
        const char* uri;
    } const cases[] = {
        { "http://us%40er:p%3Ass@host.example:8080/x", "us@er", "p:ss", true, "host.example", 8080, "/x" },
        { "http://user:pa@ss@host.example/x", "user", "pa@ss", true, "host.example", 80, "/x" },
        { "http://user:pw@host.example", "user", "pw", true, "host.example", 80, "/" },
        { "http://us%20er@host.example/x", "us%20er", "", true, "host.example", 80, "/x" }, // not decoded
        { "http://user@host.example", "", "", false, "user@host.example", 80, "/" },
        { "http://host.example/a@b", "", "", false, "host.example", 80, "/a@b" },
        { "http://host.example/a:b@c", "", "", false, "host.example", 80, "/a:b@c" },
        // an "@" in the path stays in the path
        { "http://user:pw@host.example/mail@example.com", "user", "pw", true, "host.example", 80, "/mail@example.com" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TURL url(QString::fromUtf8(c.input));
        EXPECT_EQ(url.User, QString::fromUtf8(c.user));
        EXPECT_EQ(url.Password, QString::fromUtf8(c.password));
        EXPECT_EQ(url.HaveUserName, c.haveUserName);
        EXPECT_EQ(url.Host, QString::fromUtf8(c.host));
        EXPECT_EQ(url.Port, c.port);
        EXPECT_EQ(url.URI, QString::fromUtf8(c.uri));
    }
}

TEST(TURL, RebuildsAddressFromItsParts)
{
    TURL url(QStringLiteral("localhost:8080/a?b=1#frag"));
    EXPECT_EQ(url.GetURLFromStruct(), QStringLiteral("http://localhost/a?b=1"));
    url.Host = QStringLiteral("example.com");
    url.URI = QStringLiteral("/other");
    EXPECT_EQ(url.GetURLFromStruct(), QStringLiteral("http://example.com/other"));
}

TEST(TURL, EncodesPathAsUTF8KeepingSlashes)
{
    const TURL url(QStringLiteral("http://example.com/пап ка/a+b?q=1&r=~"));
    EXPECT_EQ(url.GetUTF8EncodedURLFromStruct(),
        QStringLiteral("http://example.com/%d0%bf%d0%b0%d0%bf+%d0%ba%d0%b0/a%2bb%3fq%3d1%26r%3d%7e"));
}

TEST(TURL, GetParamValue)
{
    struct Case {
        const char* uri;
        const char* name;
        const char* expected;
    } const cases[] = {
        { "/watch?feature=share&v=abc123&t=5", "v", "abc123" },
        { "/watch?v=abc123", "v", "abc123" },
        { "/watch?vv=1", "v", "" },
        { "/watch?x=1", "v", "" },
        { "/watch?v=first&v=second", "v", "second" }, // "&name=" is preferred
        { "/watch?v= spaced &t=1", "v", "spaced" },
        { "/watch?v=a%20b", "v", "a%20b" }, // as written
        { "/watch?v=", "v", "" },
        { "/p?viewkey=ph5f&x=1", "viewkey", "ph5f" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 / %2").arg(QString::fromLatin1(c.uri), QString::fromLatin1(c.name)).toStdString());
        TURL url(QStringLiteral("http://example.com/"));
        url.URI = QString::fromLatin1(c.uri);
        EXPECT_EQ(url.GetParamValue(QString::fromLatin1(c.name)), QString::fromLatin1(c.expected));
    }
}

TEST(TURL, DeleteParamFromURI)
{
    struct Case {
        const char* uri;
        bool found;
        const char* expected;
    } const cases[] = {
        { "/a?x=1&playlist=abc&y=2", true, "/a?x=1&y=2" },
        { "/a?playlist=abc&y=2", true, "/a?y=2" },
        { "/a?playlist=abc", true, "/a" },
        { "/x?playlist=&y=2", true, "/x?y=2" },
        { "/x?a=1&playlist=&y=2", true, "/x?a=1&y=2" },
        { "/x?a=1&playlist=abc", true, "/x?a=1" },
        { "/x?a=1&myplaylist=abc", false, "/x?a=1&myplaylist=abc" },
        { "/x/playlist=abc", false, "/x/playlist=abc" },
        { "/x", false, "/x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        TURL url(QStringLiteral("http://example.com/"));
        url.URI = QString::fromLatin1(c.uri);
        EXPECT_EQ(url.DeleteParamFromURI(QStringLiteral("playlist")), c.found);
        EXPECT_EQ(url.URI, QString::fromLatin1(c.expected));
    }
}

TEST(PercentDecode, DecodesEachEscapeToOneCharacter)
{
    struct Case {
        QString text;
        QString expected;
    } const cases[] = {
        { QStringLiteral("%41%zz%4"), QStringLiteral("A%zz") + QChar(4) },
        { QStringLiteral("no escapes+here"), QStringLiteral("no escapes+here") },
        { QStringLiteral("%"), QStringLiteral("%") },
        { QStringLiteral("100%"), QStringLiteral("100%") },
        { QStringLiteral("%%41"), QStringLiteral("%A") },
        { QStringLiteral("%4g"), QStringLiteral("%4g") },
        { QStringLiteral("%e9t%C3%A9"), QStringLiteral("\u00e9t\u00c3\u00a9") }, // bytes, not UTF-8
        { QStringLiteral("a%2Fb"), QStringLiteral("a/b") },
        { QStringLiteral("%00"), QString(QChar(0)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PercentDecode(c.text), c.expected);
    }
}

TEST(PercentEncodeUTF8, KeepsSafeCharactersAndEncodesTheRest)
{
    EXPECT_EQ(PercentEncodeUTF8(QStringLiteral("aZ09*@._-$!'()")), QStringLiteral("aZ09*@._-$!'()"));
    EXPECT_EQ(PercentEncodeUTF8(QStringLiteral("a b/c?d=e&f~g%")), QStringLiteral("a+b%2fc%3fd%3de%26f%7eg%25"));
    EXPECT_EQ(PercentEncodeUTF8(QStringLiteral("é€")), QStringLiteral("%c3%a9%e2%82%ac"));
    EXPECT_EQ(PercentEncodeUTF8(QString()), QString());
}

} // namespace
