#include "net/HttpClient.h"

#include "net/DetachedThread.h"
#include "net/HTTPThread.h"
#include "util/TextFormat.h"

#include <curl/curl.h>

namespace {

// Gives up the transfer once the program is ending.
int AbortWhenStopping(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return DetachedThreadsStopping() ? 1 : 0;
}

// curl_global_init is not safe to race with other threads, so it runs once, under the guard of a
// function-local static, before the first client exists.
void InitCurlOnce()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

bool IsSuccessStatus(long status) { return status >= 200 && status < 300; }

}

THttpClient::THttpClient(const QString& proxyXMLStr, const QString& cookieStr)
    : ExtraHeaders(nullptr, curl_slist_free_all)
{
    InitCurlOnce();
    Client = curl_easy_init();
    if (!Client)
        return;
    curl_easy_setopt(Client, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Client, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(Client, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(Client, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(Client, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(Client, CURLOPT_MAXREDIRS, 15L);
    curl_easy_setopt(Client, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(Client, CURLOPT_SSL_VERIFYHOST, 2L);
    // CLIPWELL_CA_FILE trusts the authorities of that file instead of the system's: a company's
    // own mirror, or the local server of the tests. Verification stays on either way.
    const QByteArray authorities = qgetenv("CLIPWELL_CA_FILE");
    if (!authorities.isEmpty())
        curl_easy_setopt(Client, CURLOPT_CAINFO, authorities.constData());
    curl_easy_setopt(Client, CURLOPT_CONNECTTIMEOUT_MS, 40000L);
    // a read time-out: give up when less than a byte a second arrived for 50 s
    curl_easy_setopt(Client, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(Client, CURLOPT_LOW_SPEED_TIME, 50L);
    curl_easy_setopt(Client, CURLOPT_USERAGENT, BrowserIdentity().toUtf8().constData());
    curl_easy_setopt(Client, CURLOPT_HEADERFUNCTION, &THttpClient::OnHeader);
    curl_easy_setopt(Client, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(Client, CURLOPT_WRITEFUNCTION, &THttpClient::OnBody);
    curl_easy_setopt(Client, CURLOPT_WRITEDATA, this);
    // called about once a second even while connecting, so that the program's end is not held up
    curl_easy_setopt(Client, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(Client, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopping);
    // no proxy from the environment: without a configured one the connection is direct, and a
    // configured one is used for every host, the local machine included
    curl_easy_setopt(Client, CURLOPT_PROXY, "");
    curl_easy_setopt(Client, CURLOPT_NOPROXY, "");

    const QString proxyText = GetXMLTagValue(proxyXMLStr, "proxy");
    if (!proxyText.isEmpty())
        ApplyProxySettings(proxyText, Client);

    if (!cookieStr.isEmpty()) {
        const QByteArray line = "Cookie:" + cookieStr.toUtf8();
        ExtraHeaders.reset(curl_slist_append(nullptr, line.constData()));
        curl_easy_setopt(Client, CURLOPT_HTTPHEADER, ExtraHeaders.get());
    }
}

THttpClient::~THttpClient()
{
    if (Client)
        curl_easy_cleanup(Client);
}

size_t THttpClient::OnHeader(char* buffer, size_t size, size_t count, void* self)
{
    auto* client = static_cast<THttpClient*>(self);
    const QByteArray line = QByteArray(buffer, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        client->StatusLine = line;
        curl_easy_getinfo(client->Client, CURLINFO_RESPONSE_CODE, &client->Status);
    }
    return size * count;
}

size_t THttpClient::OnBody(char* buffer, size_t size, size_t count, void* self)
{
    auto* client = static_cast<THttpClient*>(self);
    const size_t bytes = size * count;
    // the body of an error answer is not what was asked for
    if (!IsSuccessStatus(client->Status) || !client->Sink)
        return bytes;
    if (!(*client->Sink)(buffer, bytes)) {
        client->SinkRefused = true;
        return 0;
    }
    return bytes;
}

bool THttpClient::Perform(const QString& url, const TBodySink& sink, QString& errorText, const QByteArray* postFields)
{
    if (!Client) {
        errorText = "Could not create the HTTP client";
        return false;
    }
    Sink = &sink;
    StatusLine.clear();
    Status = 0;
    SinkRefused = false;
    ErrorBuffer[0] = '\0';
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(Client, CURLOPT_URL, address.constData());
    if (postFields) {
        curl_easy_setopt(Client, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postFields->size()));
        curl_easy_setopt(Client, CURLOPT_POSTFIELDS, postFields->constData());
    } else {
        curl_easy_setopt(Client, CURLOPT_HTTPGET, 1L);
    }
    const CURLcode code = curl_easy_perform(Client);
    Sink = nullptr;
    if (code != CURLE_OK) {
        if (SinkRefused)
            errorText = "Could not store the received data";
        else
            errorText = ErrorBuffer[0] ? QString::fromUtf8(ErrorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(Client, CURLINFO_RESPONSE_CODE, &status);
    if (!IsSuccessStatus(status)) {
        errorText = StatusLine.isEmpty() ? QString("HTTP status %1").arg(status) : QString::fromUtf8(StatusLine);
        return false;
    }
    return true;
}

QString THttpClient::ContentType() const
{
    char* type = nullptr;
    if (!Client || curl_easy_getinfo(Client, CURLINFO_CONTENT_TYPE, &type) != CURLE_OK || !type)
        return {};
    return QString::fromLatin1(type);
}
