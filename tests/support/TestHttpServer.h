#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test {

// A loopback HTTP(S) server (tests/support/http_server.py) for network and end-to-end tests.
// It serves the files of a folder (with Range requests) and these special paths:
//   /status/<code>                   answers with that status and a short text body
//   /redirect/<n>?to=<path>          n redirects (302), then to <path>
//   /slow/<bytes>?rate=<bytes per s> that many bytes of "x", sent at that rate
//   /headers                         the request's header lines as the text body
//   /echo                            a POST's content type line, then its body
//   /raw?hex=<bytes>&type=<type>     exactly these bytes with that Content-Type
// Any path takes ?rate=<bytes per s> to throttle its body. With https the same port also speaks
// TLS with a self-signed certificate made for the test, which clients that verify must refuse.
class TTestHttpServer {
public:
    struct TOptions {
        QString rootDir {}; // folder served; empty: none
        qint64 rate = 0; // bytes per second for the folder's files; 0: unthrottled
        bool https = false;
    };

    TTestHttpServer();
    explicit TTestHttpServer(const TOptions& options);
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer&) = delete;
    TTestHttpServer& operator=(const TTestHttpServer&) = delete;

    // False when the server could not be started (the reason is in Error()).
    bool IsRunning() const { return Port > 0; }
    QString Error() const { return ErrorText; }
    int GetPort() const { return Port; }

    // "http://127.0.0.1:<port>" + path (https:// when started with https); path begins with "/".
    QString Url(const QString& path) const;
    QString HttpUrl(const QString& path) const;
    QString HttpsUrl(const QString& path) const;

    // The server's certificate (PEM): trusting it lets a verifying client in.
    QString CertificateFile() const { return WorkDir.filePath("cert.pem"); }

    // The request lines seen so far, such as "GET /status/404" (targets without the query).
    QStringList Requests();

private:
    TOptions Options;
    QTemporaryDir WorkDir; // certificate, key and request log
    TChildProcess Process;
    QString ErrorText;
    int Port = 0;
};

}
