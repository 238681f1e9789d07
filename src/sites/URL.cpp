/*
 * Parses an address into TURL's fields in one pass at construction: scheme, user and password,
 * port, host, URI without fragment, and a decoded file name. It then fills in the default protocol
 * and port and the isDownloadURL and isProxyURL flags. The methods rebuild an address from
 * Protocol, Host and URI, and read or delete a query parameter in URI. The free functions
 * percent-decode and UTF-8 percent-encode text. Parse returns early on rejected input, so fields
 * past that point stay as initialised.
 */
#include "sites/URL.h"

#include <QByteArray>

#include <algorithm>

namespace {

const QLatin1String SchemeSeparator("://");

// Gives the value 0 to 15 of one hex digit in either case, or -1 for anything else.
int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// s with everything up to and including the first `what` removed (s itself when absent).
QString AfterFirst(const QString& s, const QString& what)
{
    const qsizetype pos = s.indexOf(what);
    return pos < 0 ? s : s.mid(pos + what.size());
}

QString BeforeFirst(const QString& s, QChar what)
{
    const qsizetype pos = s.indexOf(what);
    return pos < 0 ? s : s.left(pos);
}

QString ParamAfterAmpersand(const QString& paramName) { return QLatin1Char('&') + paramName + QLatin1Char('='); }

QString ParamAfterQuestionMark(const QString& paramName) { return QLatin1Char('?') + paramName + QLatin1Char('='); }

} // namespace

TURL::TURL(const QString& _OriginURL)
    : OriginURL(_OriginURL.trimmed())
{
    Parse();
}

void TURL::SetFileName(const QString& value)
{
    FFileName = value;
    // Keeps the lower-cased copy in step with every change of the file name.
    FileNameLC = value.toLower();
}

void TURL::Parse()
{
    // An address under 6 characters or of 1500 or more, or one holding a line break, is rejected
    // before any field is set.
    if (OriginURL.size() < 6 || OriginURL.size() >= 1500 || OriginURL.contains(QLatin1Char('\r'))
        || OriginURL.contains(QLatin1Char('\n')))
        return;

    QString s = OriginURL;

    const qsizetype schemeEnd = s.indexOf(SchemeSeparator);
    if (schemeEnd >= 0) {
        // The scheme before "://" must be 3 to 5 characters long and, once lower-cased, one of
        // ftp, http and https.
        if (schemeEnd < 3 || schemeEnd > 5)
            return;
        const QString scheme = s.left(schemeEnd).toLower();
        if (scheme != QLatin1String("ftp") && scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return;
        Protocol = scheme;
        s.remove(0, schemeEnd + SchemeSeparator.size());
    }

    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    const qsizetype at = s.indexOf(QLatin1Char('@'));
    const qsizetype slash = s.indexOf(QLatin1Char('/'));
    if (colon >= 0 && at > colon && (slash < 0 || at < slash)) {
        User = PercentDecode(s.left(colon));
        s.remove(0, colon + 1);
        // The password may hold "@" itself, so it runs to the last "@" before the path; an "@" inside
        // the path belongs to the path.
        for (;;) {
            // Example: after "u:" is removed from "u:p@ss@host/a@b", the loop builds Password
            // "p@ss" and leaves "host/a@b".
            const qsizetype nextAt = s.indexOf(QLatin1Char('@'));
            const qsizetype nextSlash = s.indexOf(QLatin1Char('/'));
            if (nextAt < 0 || (nextSlash >= 0 && nextSlash < nextAt))
                break;
            if (!Password.isEmpty())
                Password += QLatin1Char('@');
            Password += s.left(nextAt);
            s.remove(0, nextAt + 1);
        }
        Password = PercentDecode(Password);
        HaveUserName = true;
    } else if (at >= 0 && slash >= 0 && at < slash) {
        User = s.left(at);
        s.remove(0, at + 1);
        HaveUserName = true;
    }

    const qsizetype portColon = s.indexOf(QLatin1Char(':'));
    const qsizetype pathStart = s.indexOf(QLatin1Char('/'));
    // A port is a ':' after at least one host character and before the path, and it is cut out of
    // s even when it fails to parse; Port then stays 0 and gets a default below. Example:
    // "host:8080/x" gives Port 8080 and s "host/x".
    if (portColon >= 1 && (pathStart < 0 || portColon < pathStart)) {
        const qsizetype portEnd = pathStart < 0 ? s.size() : pathStart;
        const QString portText = s.mid(portColon + 1, portEnd - portColon - 1);
        s.remove(portColon, portEnd - portColon);
        if (!portText.isEmpty()) {
            bool ok = false;
            const int value = portText.toInt(&ok);
            Port = ok ? value : 0;
        }
    }

    // This makes URI start with '/' from here on.
    if (!s.contains(QLatin1Char('/')))
        s += QLatin1Char('/');
    const qsizetype hostEnd = s.indexOf(QLatin1Char('/'));
    Host = s.left(hostEnd);
    HostName = Host.startsWith(QLatin1String("www.")) ? Host.mid(4) : Host;
    URI = BeforeFirst(s.mid(hostEnd), QLatin1Char('#'));

    // The file name is the last path segment, decoded and without its query. Example:
    // "/a/b%20c.mp4?x=1" gives "b c.mp4". A URI ending in '/' gives an empty name, which becomes
    // "noname.htm" below.
    QString name = BeforeFirst(PercentDecode(URI), QLatin1Char('?'));
    const qsizetype lastSlash = name.lastIndexOf(QLatin1Char('/'));
    if (lastSlash >= 0)
        name = name.mid(lastSlash + 1);
    SetFileName(name);

    if (Protocol.isEmpty()) {
        // With no scheme, port 21 or a host starting with "ftp" means ftp. Otherwise, text with no
        // '/', or with its first '/' or a backslash among its first three characters, stops
        // parsing as not being an address.
        if (Port == 21 || Host.startsWith(QLatin1String("ftp"))) {
            Protocol = QStringLiteral("ftp");
        } else {
            // a local path or a bare word, not an address
            const qsizetype firstSlash = OriginURL.indexOf(QLatin1Char('/'));
            const qsizetype firstBackslash = OriginURL.indexOf(QLatin1Char('\\'));
            if (firstSlash < 0 || firstSlash <= 2 || (firstBackslash >= 0 && firstBackslash <= 2))
                return;
            Protocol = QStringLiteral("http");
        }
    }

    if (!OriginURL.contains(SchemeSeparator))
        OriginURL = Protocol + SchemeSeparator + OriginURL;

    if (Port == 0) {
        if (Protocol == QLatin1String("ftp"))
            Port = 21;
        else if (Protocol == QLatin1String("https"))
            Port = 443;
        else
            Port = 80;
    }

    isDownloadURL = !URI.isEmpty() && !Host.isEmpty() && !Host.contains(QLatin1Char(' '))
        && !Host.contains(QLatin1Char('"')) && !Host.contains(QLatin1Char('\''));
    isProxyURL = !Host.isEmpty() && URI.isEmpty();

    if (FFileName.isEmpty())
        SetFileName(QStringLiteral("noname.htm"));

    // FTP URIs are stored decoded; GetUTF8EncodedURLFromStruct encodes them again.
    if (Protocol == QLatin1String("ftp"))
        URI = PercentDecode(URI);
}

QString TURL::GetURLFromStruct() const { return Protocol + SchemeSeparator + Host + URI; }

QString TURL::GetUTF8EncodedURLFromStruct() const
{
    QString encodedURI = PercentEncodeUTF8(URI);
    // Encoding writes lowercase hex, hence the case-blind match. Slashes come back as separators,
    // while '?', '&' and '=' stay encoded and blanks become '+'.
    encodedURI.replace(QLatin1String("%2F"), QLatin1String("/"), Qt::CaseInsensitive);
    return Protocol + SchemeSeparator + Host + encodedURI;
}

QString TURL::GetParamValue(const QString& paramName) const
{
    const QString afterAmpersand = ParamAfterAmpersand(paramName);
    const QString afterQuestionMark = ParamAfterQuestionMark(paramName);
    QString value;
    // "&name=" takes precedence over "?name=". Example: URI "/watch?v=ID&t=5" with "v" gives "ID".
    if (URI.contains(afterAmpersand))
        value = AfterFirst(URI, afterAmpersand);
    else if (URI.contains(afterQuestionMark))
        value = AfterFirst(URI, afterQuestionMark);
    else
        return QString();
    return BeforeFirst(value, QLatin1Char('&')).trimmed();
}

bool TURL::DeleteParamFromURI(const QString& paramName)
{
    const QString afterAmpersand = ParamAfterAmpersand(paramName);
    const qsizetype first = URI.indexOf(ParamAfterQuestionMark(paramName));
    if (first >= 0) {
        QString result = URI;
        // Example: "/p?playlist=x&v=1" first loses "playlist=", giving "/p?x&v=1", then the value
        // with its '&', giving "/p?v=1". With no later parameter, the URI ends before the '?'.
        result.remove(first + 1, paramName.size() + 1);
        const qsizetype nextParam = result.indexOf(QLatin1Char('&'), first + 1);
        if (nextParam < 0)
            result.truncate(first);
        else
            result.remove(first + 1, nextParam - first);
        URI = result;
        return true;
    }
    const qsizetype later = URI.indexOf(afterAmpersand);
    if (later < 0)
        return false;
    const qsizetype valueStart = later + afterAmpersand.size();
    const qsizetype nextParam = URI.indexOf(QLatin1Char('&'), valueStart);
    // Example: "/p?a=1&playlist=x&b=2" becomes "/p?a=1&b=2".
    URI = URI.left(later) + (nextParam < 0 ? QString() : URI.mid(nextParam));
    return true;
}

QString PercentDecode(const QString& text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            result += c;
            continue;
        }
        // Up to two hex digits after '%' are read, and a lone digit at the end is decoded alone.
        // If any digit is not hex, only the '%' is copied and the scan goes on at the next
        // character, e.g. "%4g" stays as it is.
        const qsizetype digits = std::min<qsizetype>(2, size - i - 1);
        int code = 0;
        bool ok = digits > 0;
        for (qsizetype d = 1; ok && d <= digits; ++d) {
            const int v = HexDigitValue(text.at(i + d));
            ok = v >= 0;
            code = code * 16 + v;
        }
        if (ok) {
            result += QChar(code);
            i += digits;
        } else {
            result += c;
        }
    }
    return result;
}

QString PercentEncodeUTF8(const QString& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    QString result;
    result.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        // Letters, digits and *@._-$!'() pass through and a blank becomes '+'. Every other byte of
        // the UTF-8 form becomes %xx, e.g. 'é' gives "%c3%a9".
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || QByteArrayView("*@._-$!'()").contains(ch);
        if (kept) {
            result += QLatin1Char(ch);
        } else if (byte == ' ') {
            result += QLatin1Char('+');
        } else {
            result += QLatin1Char('%');
            result += QLatin1Char(hexDigits[byte >> 4]);
            result += QLatin1Char(hexDigits[byte & 0xF]);
        }
    }
    return result;
}
