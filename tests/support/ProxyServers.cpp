/*
 * Starts a real tinyproxy, danted or microsocks on a loopback port for tests. The constructor
 * finds the program, also in the sbin folders, picks a port and writes the configuration into its
 * temporary folder. It then starts the process with its output in output.txt and waits until the
 * port accepts a connection. If any step fails, Running stays false and ErrorText gives the
 * reason; Output reads what the server has written.
 */
#include "ProxyServers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

namespace {

// Owns one IPv4 stream socket and closes it when it goes out of scope. Fd is negative when
// socket() failed, and callers check that first. Copying is deleted so that the descriptor is
// closed only once.
class TSocket {
public:
    TSocket()
        : Fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
    }
    ~TSocket()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Fd;
};

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool WriteText(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    // Succeeds only when every byte of the UTF-8 text was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

}

int FreeLoopbackPort()
{
    TSocket socket;
    // Binding to port 0 lets the kernel pick a free port, which getsockname then reports. The
    // socket closes on return, so another process may take the port before the server binds it.
    sockaddr_in address = LoopbackAddress(0);
    if (socket.Fd < 0 || ::bind(socket.Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 0;
    socklen_t length = sizeof address;
    if (::getsockname(socket.Fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool WaitForListening(int port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Each attempt uses a fresh socket. The deadline is checked only after an attempt, so even a
    // zero timeout tries to connect once.
    for (;;) {
        TSocket socket;
        sockaddr_in address = LoopbackAddress(port);
        if (socket.Fd >= 0 && ::connect(socket.Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

QString TProxyServer::ProgramName(TKind kind)
{
    switch (kind) {
    case pkTinyproxy:
        return "tinyproxy";
    case pkDanted:
        return "danted";
    case pkMicrosocks:
        return "microsocks";
    }
    return {};
}

bool TProxyServer::IsInstalled(TKind kind)
{
    // PATH comes first, then the sbin folders, which PATH may not include.
    const QString name = ProgramName(kind);
    return !QStandardPaths::findExecutable(name).isEmpty()
        || !QStandardPaths::findExecutable(name, { "/usr/sbin", "/sbin", "/usr/local/sbin" }).isEmpty();
}

QStringList TProxyServer::WriteConfiguration(const TOptions& options)
{
    // Each kind gets its own configuration: tinyproxy and danted read a file written here, while
    // microsocks takes everything as arguments. For the first two, an empty list means the file
    // could not be written.
    const QString dir = Dir.path();
    const QString port = QString::number(Port);
    switch (options.kind) {
    case pkTinyproxy: {
        QString text = "Port " + port + "\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nAllow 127.0.0.1\n"
            + "LogLevel Info\nLogFile \"" + dir + "/tinyproxy.log\"\n";
        if (!options.user.isEmpty())
            text += "BasicAuth " + options.user + " " + options.password + "\n";
        if (!WriteText(dir + "/tinyproxy.conf", text))
            return {};
        return { "-d", "-c", dir + "/tinyproxy.conf" };
    }
    case pkDanted: {
        const QString text = "logoutput: " + dir + "/danted.log\n" + "internal: 127.0.0.1 port = " + port + "\n"
            + "external: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n"
            // only root may switch users; as anyone else danted runs as that user
            + (::geteuid() == 0 ? "user.privileged: root\nuser.unprivileged: nobody\n" : "")
            + "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
            + "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
            + (options.socksVersion ? QString("  proxyprotocol: socks_v%1\n").arg(options.socksVersion) : QString())
            + "}\n";
        if (!WriteText(dir + "/danted.conf", text))
            return {};
        // The pid file also goes into the temporary folder, alongside the configuration and log.
        return { "-f", dir + "/danted.conf", "-p", dir + "/danted.pid" };
    }
    case pkMicrosocks: {
        QStringList arguments { "-i", "127.0.0.1", "-p", port };
        if (!options.user.isEmpty())
            arguments << "-u" << options.user << "-P" << options.password;
        return arguments;
    }
    }
    return {};
}

TProxyServer::TProxyServer(const TOptions& options)
{
    QString program = QStandardPaths::findExecutable(ProgramName(options.kind));
    if (program.isEmpty())
        program
            = QStandardPaths::findExecutable(ProgramName(options.kind), { "/usr/sbin", "/sbin", "/usr/local/sbin" });
    if (program.isEmpty()) {
        ErrorText = ProgramName(options.kind) + " is not installed";
        return;
    }
    // A port given in the options is used as is; 0 asks for a free one.
    Port = options.port > 0 ? options.port : FreeLoopbackPort();
    if (!Dir.isValid() || Port <= 0) {
        ErrorText = "no temporary folder or no free port";
        return;
    }
    const QStringList arguments = WriteConfiguration(options);
    if (arguments.isEmpty()) {
        ErrorText = "could not write the configuration";
        return;
    }
    if (!Process.Start(program, arguments, Dir.path() + "/output.txt")) {
        ErrorText = program + " could not be started";
        return;
    }
    // Both checks are needed: the port must accept a connection within the default 15 seconds, and
    // the started process must still be running. Otherwise another program already listening on a
    // fixed port would pass for this server.
    Running = WaitForListening(Port) && Process.IsRunning();
    if (!Running)
        ErrorText = program + " did not listen on port " + QString::number(Port) + ": " + Output();
}

TProxyServer::~TProxyServer() = default;

QString TProxyServer::Output() const
{
    QFile output(Dir.path() + "/output.txt");
    if (!output.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(output.readAll());
}

}
