#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

typedef void CURL;
struct curl_slist;

// One libcurl client set up the way every HTTP client of the program is: redirects followed,
// certificates verified, connect time-out 40 s, no data for 50 s ends the transfer, the browser
// identity as User-Agent, and the proxy of the proxy XML string (a direct connection without one).
// Used by one thread at a time.
class THttpClient {
public:
    // Receives the body in pieces; returning false aborts the transfer.
    using TBodySink = std::function<bool(const char* data, size_t size)>;

    explicit THttpClient(const QString& proxyXMLStr, const QString& cookieStr = {});
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // A GET, or a form POST when postFields is not null (already URL-encoded). True when the final
    // answer had a 2xx status; otherwise errorText says why and the body of the failed answer is
    // not passed to the sink.
    bool Perform(const QString& url, const TBodySink& sink, QString& errorText, const QByteArray* postFields = nullptr);

    // The Content-Type of the last answer, empty when none.
    QString ContentType() const;

private:
    static size_t OnHeader(char* buffer, size_t size, size_t count, void* self);
    static size_t OnBody(char* buffer, size_t size, size_t count, void* self);

    CURL* Client = nullptr;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> ExtraHeaders;
    const TBodySink* Sink = nullptr;
    QByteArray StatusLine;
    long Status = 0;
    bool SinkRefused = false;
    char ErrorBuffer[256] = {};
};
