#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

namespace test {

// A free TCP port on 127.0.0.1 at the time of asking (0 when none could be had).
int FreeLoopbackPort();

// Polls connects to 127.0.0.1:port until one succeeds or the time is up.
bool WaitForListening(int port, int timeoutMs = 15000);

// A real proxy server of the system's packages, run in the foreground on 127.0.0.1 with a
// configuration written into a temporary folder, and stopped when this object goes.
//   tinyproxy:  HTTP proxy, basic authentication when a user is given
//   danted:     SOCKS 4 and/or SOCKS 5 without authentication (its user/password method checks
//               system accounts, which tests do not create)
//   microsocks: SOCKS 5, with user name and password when a user is given
class TProxyServer {
public:
    enum TKind { pkTinyproxy, pkDanted, pkMicrosocks };

    struct TOptions {
        TKind kind = pkTinyproxy;
        QString user {};
        QString password {};
        int port = 0; // 0: a free one
        int socksVersion = 0; // danted: 4 or 5 to accept only that version; 0: both
    };

    static QString ProgramName(TKind kind);
    static bool IsInstalled(TKind kind);

    explicit TProxyServer(const TOptions& options);
    ~TProxyServer();
    TProxyServer(const TProxyServer&) = delete;
    TProxyServer& operator=(const TProxyServer&) = delete;

    bool IsRunning() const { return Running; }
    QString Error() const { return ErrorText; }
    int GetPort() const { return Port; }
    // What the server has written so far (microsocks notes each connection it makes).
    QString Output() const;

private:
    QStringList WriteConfiguration(const TOptions& options);

    QTemporaryDir Dir;
    TChildProcess Process;
    QString ErrorText;
    int Port = 0;
    bool Running = false;
};

}
