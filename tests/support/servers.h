#pragma once
// Loopback servers for tests: a pyftpdlib FTP server, a small HTTP server
// and a tunnelling proxy, each started on 127.0.0.1 and a free port.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace testsupport {

// Starts ftp_server.py on a fresh temporary root, or uses the external
// server named by QUILLON_TEST_FTP_URL (ftp://user:password@host:port/login/dir/)
// and QUILLON_TEST_FTP_ROOT (the local folder behind that log-in directory).
class FtpServer {
public:
    struct Options {
        QString loginSubdir;          // the named user starts in /<loginSubdir>
        int idleTimeoutSeconds = 0;   // server drops idle control connections
        bool countConnections = false;
        bool silentIdleDrop = false;  // idle connections are dropped without a 421 reply
        int bytesPerSecond = 0;       // data connections paced to this rate each way; 0: no limit
        bool listDots = false;        // every listing starts with "." and ".."
        QString tlsCertificate = {};  // PEM with certificate and key: FTP over TLS (AUTH TLS)
        bool tlsImplicit = false;     // TLS from the first byte instead of AUTH TLS
        bool tlsRequired = false;     // plain log-ins and plain data refused
        quint16 port = 0;             // 0: a free port
    };

    FtpServer();
    explicit FtpServer(Options options);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Whether this kind of server can honour options (an external one cannot
    // change its log-in directory, idle time-out or count connections).
    static bool supports(const Options& options);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool external() const { return m_external; }
    QString host() const { return m_host; }
    // What a person types in the server box: the host, or for TLS an
    // address with its scheme and port.
    QString address() const;
    quint16 port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // The local folder behind the server's "/" (behind loginDir() for an external server).
    QString root() const { return m_root; }
    // Server path of the log-in directory: "/" or "/<loginSubdir>".
    QString loginDir() const { return m_loginDir; }
    // Server path of an empty folder this test may fill: the log-in directory,
    // or a fresh folder inside it on an external server.
    QString workDir() const { return m_workDir; }
    // The local file behind a server path.
    QString localPath(const QString& serverPath) const;
    // Control connections seen so far, and those dropped for idling;
    // -1 when unknown (external server).
    int connectionCount() const;
    int idleDropCount() const;
    // USER commands received so far; -1 when unknown.
    int userCommandCount() const;
    // Kills the server now.
    void stop();
    // Freezes the local server process (it stops sending, its connections
    // stay open) and lets it run on again.
    void freeze();
    void thaw();

private:
    void startLocal(const Options& options);
    void useExternal();

    QTemporaryDir m_tempDir;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    bool m_external = false;
    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = 0;
    QString m_user = QStringLiteral("tester");
    QString m_password = QStringLiteral("secret");
    QString m_root;
    QString m_loginDir = QStringLiteral("/");
    QString m_workDir = QStringLiteral("/");
    QString m_countFile;
    QString m_externalScratch;
    QString m_scheme;  // empty for plain FTP  // local folder of workDir() on an external server
};

// Test certificates made afresh in a temporary folder (tls_certs.py).
class TlsCertificates {
public:
    TlsCertificates();
    bool ok() const { return m_ok; }
    QString caFile() const { return path("ca.pem"); }
    QString caSigned() const { return path("ca-signed.pem"); }
    QString selfSigned() const { return path("self-signed.pem"); }
    QString otherSelfSigned() const { return path("other-self-signed.pem"); }

private:
    QString path(const char* name) const { return m_dir.path() + QLatin1Char('/') + QLatin1String(name); }
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// OpenSSH's sshd (ssh_server.py) on 127.0.0.1 and a free port, serving SFTP
// from a fresh folder to this machine's user, who logs in with the key in
// home()/.ssh/id_ed25519. home() is a fresh folder for HOME, without known_hosts.
class SshServer {
public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    bool ok() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString user() const;
    // "sftp://127.0.0.1:<port>"
    QString address() const;
    // The folder the SFTP session starts in (its server path is the same).
    QString root() const { return m_dir.path() + QStringLiteral("/root"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    // The host's public key as a known_hosts key part: "ssh-ed25519 AAAA...".
    QByteArray hostKey() const;
    void stop();
    // Stops sshd, dropping every session, and starts it again on the same
    // port with the same keys.
    bool restart();
    // Stops (and lets go on) sshd and every session it serves: the
    // connections stay open, and nothing is answered meanwhile.
    void freeze();
    void thaw();

private:
    quint16 start(quint16 port);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    quint16 m_port = 0;
};

// Serves files from a fresh temporary root; /status/<code> answers that status.
class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool ok() const { return m_port != 0; }
    QString root() const { return m_tempDir.path(); }
    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port><path>, path starting with "/".
    QString url(const QString& path) const;

private:
    QTemporaryDir m_tempDir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

// An HTTP CONNECT or SOCKS5 proxy (proxy_server.py) that tunnels to
// loopback addresses only and counts the tunnels it opened.
class ProxyServer {
public:
    enum class Kind { HttpConnect, Socks5 };

    explicit ProxyServer(Kind kind);
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    bool ok() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>" for the HTTP proxy, "socks5://127.0.0.1:<port>" for SOCKS5.
    QString address() const;
    // Tunnels opened so far, and requests the proxy turned down.
    int tunnelCount() const;
    int refusedCount() const;
    // Kills the proxy now: its tunnels break.
    void stop();

private:
    Kind m_kind;
    QTemporaryDir m_tempDir;
    std::unique_ptr<QProcess> m_process;
    QString m_countFile;
    QString m_error;
    quint16 m_port = 0;
};

// Starts a fixture script and reads the port it prints; 0 on failure or
// after a bounded wait. Leaves the process running on success.
quint16 startScript(QProcess& process, const QString& script, const QStringList& args, QString* error);

}  // namespace testsupport
