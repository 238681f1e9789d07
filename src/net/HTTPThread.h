#pragma once

#include <QString>
#include <QStringList>
#include <functional>

typedef void CURL;

enum queryType { qtGet = 0, qtPost = 1, qtGetFile = 2 };

using TOnGetSuccess
    = std::function<void(const QString& _URL, const QString& _ResultString, const QString& _ErrorString)>;
using TOnPostSuccess
    = std::function<void(const QString& _URL, const QString& _ResultString, const QString& _ErrorString)>;

// One HTTP(S) request on a thread of its own. Create it with new, call exactly one of Get, Post or
// GetFile, and never touch it again: it frees itself after its handler has run on the UI thread.
class THTTPThread {
public:
    THTTPThread() = default;
    THTTPThread(const THTTPThread&) = delete;
    THTTPThread& operator=(const THTTPThread&) = delete;

    void Get(const QString& _URL, TOnGetSuccess _GetSuccess, const QString& _ProxyXMLStr, const QString& _CookieStr);
    void Post(const QString& _URL, const QString& _postStringListAsString, TOnPostSuccess _PostSuccess,
        const QString& _ProxyXMLStr, const QString& _CookieStr);
    // With _ExpectedSha256 (hex) the file is kept only when its SHA-256 is that one: anything else is
    // reported and cleaned up like a failed download, so that nothing unverified is ever offered.
    void GetFile(const QString& _URL, const QString& _SaveToFile, TOnGetSuccess _GetSuccess,
        const QString& _ProxyXMLStr, const QString& _CookieStr, const QString& _ExpectedSha256 = QString());

private:
    ~THTTPThread() = default;
    void Start(queryType _qType, const QString& _URL, const QString& _ProxyXMLStr, const QString& _CookieStr);
    void Execute();
    void Report();

    queryType qType = qtGet;
    QString URL;
    QString SaveToFile;
    QByteArray ExpectedSha256;
    QStringList PostParamStringList;
    TOnGetSuccess GetSuccess;
    TOnPostSuccess PostSuccess;
    QString ServerReplyStr;
    QString ServerErrorStr;
    QString ProxyXMLStr;
    QString CookieStr;
};

// "Mozilla/5.0 (<OS>) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/<version> Safari/537.36".
QString BuildBrowserIdentity();

// The process-wide User-Agent text, built once on first use and only read afterwards.
const QString& BrowserIdentity();

// Configures the client's proxy from the inner text of a <proxy> element; false when it names no
// server (a direct connection) or the settings could not be applied.
bool ApplyProxySettings(const QString& proxyText, CURL* client);
