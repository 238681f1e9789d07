/*
 * Runs tests/support/http_server.py under python3 with its request log in a temporary folder. When
 * https is asked for, it first makes a self-signed certificate with openssl. The constructor reads
 * the port from the server's first output line, and IsRunning depends only on that port being
 * above 0. The URL builders use that port, and Requests filters the log.
 */
#include "TestHttpServer.h"

#include <QFile>

namespace test {

namespace {

bool MakeSelfSignedCertificate(const QString& dir, QString& error)
{
    TChildProcess openssl;
    const bool made
        = openssl.Start("openssl",
              { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                  "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem" },
              dir + "/openssl.txt")
        && openssl.WaitForExit(60000) == 0;
    if (!made) {
        QFile output(dir + "/openssl.txt");
        output.open(QIODevice::ReadOnly);
        error = "openssl failed: " + QString::fromUtf8(output.readAll());
    }
    return made;
}

}

TTestHttpServer::TTestHttpServer()
    : TTestHttpServer(TOptions {})
{
}

TTestHttpServer::TTestHttpServer(const TOptions& options)
    : Options(options)
{
    if (!WorkDir.isValid()) {
        ErrorText = "no temporary folder";
        return;
    }
    QStringList arguments { QStringLiteral(CLIPWELL_TEST_SUPPORT_DIR "/http_server.py"), "--log",
        WorkDir.filePath("requests.log") };
    if (!Options.rootDir.isEmpty())
        arguments << "--root" << Options.rootDir;
    if (Options.rate > 0)
        arguments << "--rate" << QString::number(Options.rate);
    if (Options.https) {
        if (!MakeSelfSignedCertificate(WorkDir.path(), ErrorText))
            return;
        arguments << "--cert" << WorkDir.filePath("cert.pem") << "--key" << WorkDir.filePath("key.pem");
    }
    if (!Process.Start("python3", arguments)) {
        ErrorText = "python3 could not be started";
        return;
    }
    // This waits up to 20 seconds for the first line. Text that is not a number gives 0, which
    // leaves the server counted as not running.
    Port = Process.ReadLine(20000).trimmed().toInt();
    if (Port <= 0)
        ErrorText = "the server printed no port";
}

TTestHttpServer::~TTestHttpServer() = default;

QString TTestHttpServer::HttpUrl(const QString& path) const
{
    return QString("http://127.0.0.1:%1%2").arg(Port).arg(path);
}

QString TTestHttpServer::HttpsUrl(const QString& path) const
{
    return QString("https://127.0.0.1:%1%2").arg(Port).arg(path);
}

QString TTestHttpServer::Url(const QString& path) const { return Options.https ? HttpsUrl(path) : HttpUrl(path); }

QStringList TTestHttpServer::Requests()
{
    QFile log(WorkDir.filePath("requests.log"));
    QStringList lines;
    if (!log.open(QIODevice::ReadOnly))
        return lines;
    // Only lines beginning "REQ " are kept, with the prefix cut off, so "REQ GET /x" gives "GET
    // /x".
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("REQ "))
            lines << QString::fromUtf8(line.mid(4));
    return lines;
}
}
