#include "TestHttpServer.h"

#include <QDeadlineTimer>

namespace test {

namespace {

bool MakeSelfSignedCertificate(const QString& dir, QString& error)
{
    QProcess openssl;
    openssl.start("openssl",
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
            "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem" });
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        error = "openssl failed: " + QString::fromUtf8(openssl.readAllStandardError());
        return false;
    }
    return true;
}

}

TTestHttpServer::TTestHttpServer()
    : TTestHttpServer(TOptions {})
{
}

TTestHttpServer::TTestHttpServer(const TOptions& options)
    : Options(options)
{
    QStringList arguments { QStringLiteral(CLIPWELL_TEST_SUPPORT_DIR "/http_server.py") };
    if (!Options.rootDir.isEmpty())
        arguments << "--root" << Options.rootDir;
    if (Options.rate > 0)
        arguments << "--rate" << QString::number(Options.rate);
    if (Options.https) {
        CertDir = std::make_unique<QTemporaryDir>();
        if (!CertDir->isValid() || !MakeSelfSignedCertificate(CertDir->path(), ErrorText))
            return;
        arguments << "--cert" << CertDir->path() + "/cert.pem"
                  << "--key" << CertDir->path() + "/key.pem";
    }

    Process = std::make_unique<QProcess>();
    Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process->start("python3", arguments);
    if (!Process->waitForStarted(10000)) {
        ErrorText = "python3 did not start: " + Process->errorString();
        return;
    }
    QDeadlineTimer deadline(20000);
    while (!Pending.contains('\n') && !deadline.hasExpired() && Process->state() == QProcess::Running) {
        Process->waitForReadyRead(100);
        Pending += Process->readAllStandardOutput();
    }
    const int end = Pending.indexOf('\n');
    if (end < 0) {
        ErrorText = "the server did not print its port";
        return;
    }
    Port = Pending.left(end).trimmed().toInt();
    Pending.remove(0, end + 1);
    if (Port <= 0)
        ErrorText = "the server printed no port";
}

TTestHttpServer::~TTestHttpServer()
{
    if (!Process || Process->state() == QProcess::NotRunning)
        return;
    Process->terminate();
    if (!Process->waitForFinished(5000)) {
        Process->kill();
        Process->waitForFinished(5000);
    }
}

QString TTestHttpServer::HttpUrl(const QString& path) const
{
    return QString("http://127.0.0.1:%1%2").arg(Port).arg(path);
}

QString TTestHttpServer::HttpsUrl(const QString& path) const
{
    return QString("https://127.0.0.1:%1%2").arg(Port).arg(path);
}

QString TTestHttpServer::Url(const QString& path) const { return Options.https ? HttpsUrl(path) : HttpUrl(path); }

void TTestHttpServer::ReadOutput()
{
    if (!Process)
        return;
    Pending += Process->readAllStandardOutput();
    int end;
    while ((end = Pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(Pending.left(end)).trimmed();
        Pending.remove(0, end + 1);
        if (line.startsWith("REQ "))
            RequestLines << line.mid(4);
    }
}

QStringList TTestHttpServer::Requests()
{
    if (Process)
        Process->waitForReadyRead(0);
    ReadOutput();
    return RequestLines;
}

}
