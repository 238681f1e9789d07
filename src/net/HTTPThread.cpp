/*
 * Runs one HTTP GET, form POST or file download on a thread of its own through THttpClient, then
 * calls the request's handler on the UI thread. It also builds the User-Agent text and turns a
 * proxy description into libcurl options. Get, Post and GetFile store their inputs, and Start
 * launches Execute, which fills the reply or error text before calling Report.
 */
#include "net/HTTPThread.h"

#include "net/DetachedThread.h"
#include "net/HttpClient.h"
#include "util/SystemHelpers.h"
#include "util/TextFormat.h"
#include "util/UiThread.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>
#include <curl/curl.h>

// On Windows the version comes from the registry value read below. Elsewhere, or when that value
// is missing or empty, the fixed version is used.
QString BuildBrowserIdentity()
{
    QString version;
#ifdef Q_OS_WIN
    version = QSettings("HKEY_CURRENT_USER\\Software\\Google\\Chrome\\BLBeacon", QSettings::NativeFormat)
                  .value("version")
                  .toString();
#endif
    if (version.isEmpty())
        version = "84.0.4147.105";
    return "Mozilla/5.0 (" + GetOSNameForBrowser() + ") AppleWebKit/537.36 (KHTML, like Gecko) Chrome/" + version
        + " Safari/537.36";
}

const QString& BrowserIdentity()
{
    // A function-local static is initialised once even when threads race for it, and it is never
    // written afterwards.
    static const QString identity = BuildBrowserIdentity();
    return identity;
}

bool ApplyProxySettings(const QString& proxyText, CURL* client)
{
    // Every field is read from a child tag of proxyText, and without a server nothing is set on
    // client.
    QString server = GetXMLTagValue(proxyText, "server");
    if (server.isEmpty() || !client)
        return false;
    bool ok = false;
    int type = GetXMLTagValue(proxyText, "type").trimmed().toInt(&ok);
    // Type 2 selects SOCKS 4, type 3 SOCKS 5, and any other value an HTTP proxy; text that is not
    // a number counts as 1. Only the low byte counts, so 258 acts as 2.
    type = ok ? (type & 0xFF) : 1;
    // The port defaults to 1080 when it is not a number and keeps only its low 16 bits, so 65616
    // becomes 80.
    long port = GetXMLTagValue(proxyText, "port").trimmed().toInt(&ok);
    if (!ok)
        port = 1080;
    port &= 0xFFFF;
    const QByteArray user = GetXMLTagValue(proxyText, "user").toUtf8();
    const QByteArray password = GetXMLTagValue(proxyText, "pass").toUtf8();
    // a bare IPv6 address needs brackets to be told from a port
    if (server.contains(':') && !server.contains('['))
        server = '[' + server + ']';
    const QByteArray host = server.toUtf8();

    bool applied = true;
    // Every option is still set after one has failed. Because setopt runs before the &&, applied
    // stays false once any call has failed.
    auto set = [&](CURLoption option, auto value) {
        applied = curl_easy_setopt(client, option, value) == CURLE_OK && applied;
    };
    if (type == 2 || type == 3) {
        // SOCKS 4 (not 4A: the name is resolved here); SOCKS 5 lets the proxy resolve it
        set(CURLOPT_PROXYTYPE, long(type == 2 ? CURLPROXY_SOCKS4 : CURLPROXY_SOCKS5_HOSTNAME));
        set(CURLOPT_PROXY, host.constData());
        set(CURLOPT_PROXYPORT, port);
        if (!user.isEmpty()) {
            set(CURLOPT_PROXYUSERNAME, user.constData());
            set(CURLOPT_PROXYPASSWORD, password.constData());
        }
    } else {
        set(CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        set(CURLOPT_PROXY, host.constData());
        set(CURLOPT_PROXYPORT, port);
        if (!user.isEmpty()) {
            // basic only, so that the credentials go with the first request instead of after a challenge
            set(CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            set(CURLOPT_PROXYUSERNAME, user.constData());
            set(CURLOPT_PROXYPASSWORD, password.constData());
        }
    }
    return applied;
}

void THTTPThread::Get(
    const QString& _URL, TOnGetSuccess _GetSuccess, const QString& _ProxyXMLStr, const QString& _CookieStr)
{
    GetSuccess = std::move(_GetSuccess);
    Start(qtGet, _URL, _ProxyXMLStr, _CookieStr);
}

void THTTPThread::Post(const QString& _URL, const QString& _postStringListAsString, TOnPostSuccess _PostSuccess,
    const QString& _ProxyXMLStr, const QString& _CookieStr)
{
    // Each line of the text is one name=value field, whatever its line ending.
    PostParamStringList = _postStringListAsString.split(QRegularExpression("\r\n|\n|\r"));
    // Only a final line break is dropped, so "a=1\nb=2\n" gives two fields. An empty line
    // elsewhere stays and is encoded as a bare "=".
    if (!PostParamStringList.isEmpty() && PostParamStringList.last().isEmpty())
        PostParamStringList.removeLast();
    PostSuccess = std::move(_PostSuccess);
    Start(qtPost, _URL, _ProxyXMLStr, _CookieStr);
}

void THTTPThread::GetFile(const QString& _URL, const QString& _SaveToFile, TOnGetSuccess _GetSuccess,
    const QString& _ProxyXMLStr, const QString& _CookieStr, const QString& _ExpectedSha256)
{
    SaveToFile = _SaveToFile;
    // Lower case matches the output of toHex; an empty value means no check.
    ExpectedSha256 = _ExpectedSha256.trimmed().toLower().toLatin1();
    GetSuccess = std::move(_GetSuccess);
    Start(qtGetFile, _URL, _ProxyXMLStr, _CookieStr);
}

void THTTPThread::Start(queryType _qType, const QString& _URL, const QString& _ProxyXMLStr, const QString& _CookieStr)
{
    qType = _qType;
    URL = _URL;
    ProxyXMLStr = _ProxyXMLStr;
    CookieStr = _CookieStr;
    // the identity is built here, on the starting thread, so that workers only ever read it
    BrowserIdentity();
    // When no thread can be started, a download reports failure in the reply text, as Execute
    // does, and the other requests report it in the error text. Otherwise the worker deletes the
    // object after Execute.
    if (!StartDetachedThread([this] {
            Execute();
            delete this;
        })) {
        // no thread to be had: the request fails at once
        if (qType == qtGetFile)
            ServerReplyStr = "Error download to " + SaveToFile;
        else
            ServerErrorStr = "Could not start the request";
        Report();
        delete this;
    }
}

namespace {

// Each line is split at its first '=', and a line without one becomes a name with an empty value.
// "a=b=c" and "q=x y" give "a=b%3Dc&q=x%20y".
QByteArray EncodeFormFields(const QStringList& lines)
{
    QByteArray body;
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf('=');
        const QString name = equals < 0 ? line : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QString DecodeText(const QByteArray& body, const QString& contentType)
{
    // The charset parameter is taken with or without quotes, e.g. ISO-8859-1 from text/html;
    // charset="ISO-8859-1". A missing or unknown charset falls back to UTF-8.
    static const QRegularExpression charsetPattern(
        "charset\\s*=\\s*\"?([^\";\\s]+)", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charsetPattern.match(contentType);
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

}

void THTTPThread::Execute()
{
    {
        // The block ends the client, and with it the libcurl handle, before Report runs.
        THttpClient client(ProxyXMLStr, CookieStr);
        QString errorText;
        switch (qType) {
        case qtGet:
        case qtPost: {
            QByteArray body;
            const THttpClient::TBodySink sink = [&body](const char* data, size_t size) {
                body.append(data, qsizetype(size));
                return true;
            };
            const QByteArray fields = EncodeFormFields(PostParamStringList);
            PostParamStringList.clear();
            if (client.Perform(URL, sink, errorText, qType == qtPost ? &fields : nullptr))
                ServerReplyStr = DecodeText(body, client.ContentType());
            else
                ServerErrorStr = errorText;
            break;
        }
        case qtGetFile: {
            // the data goes to a temporary file that replaces SaveToFile only when it is whole
            QSaveFile file(SaveToFile);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            bool ok = file.open(QIODevice::WriteOnly);
            if (ok) {
                // Every received byte is hashed. A short write returns false, which makes Perform
                // fail.
                const THttpClient::TBodySink sink = [&file, &hash](const char* data, size_t size) {
                    hash.addData(QByteArrayView(data, qsizetype(size)));
                    return file.write(data, qint64(size)) == qint64(size);
                };
                // The hash is checked before commit, so a download that does not match never
                // replaces SaveToFile.
                ok = client.Perform(URL, sink, errorText)
                    && (ExpectedSha256.isEmpty() || hash.result().toHex() == ExpectedSha256) && file.commit();
            }
            // Any failure discards the temporary file and then also removes SaveToFile, including
            // a file that was already there.
            if (!ok) {
                file.cancelWriting();
                QFile::remove(SaveToFile);
            }
            ServerReplyStr
                = (ok && QFile::exists(SaveToFile) ? "File downloaded to " : "Error download to ") + SaveToFile;
            break;
        }
        }
    }

    Report();
}

void THTTPThread::Report()
{
    RunOnUiThread([this] {
        // the handlers are released here, on the thread that made them
        TOnGetSuccess getSuccess = std::move(GetSuccess);
        TOnPostSuccess postSuccess = std::move(PostSuccess);
        try {
            // Post uses PostSuccess, while Get and GetFile use GetSuccess; when the handler is
            // missing, nothing is called.
            if (qType == qtPost) {
                if (postSuccess)
                    postSuccess(URL, ServerReplyStr, ServerErrorStr);
            } else if (getSuccess) {
                getSuccess(URL, ServerReplyStr, ServerErrorStr);
            }
        } catch (...) {
            // a failing handler must not take the worker down with it
        }
    });
}
