#pragma once
// Pieces the benchmarks share: the FTP server, the run order of a
// comparison, a big test file and the peak resident memory.

#include "support/servers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// The FTP server a benchmark runs against. run-benchmarks.sh starts one
// vsftpd for all programs and names it in the environment:
//   QUILLON_BENCH_FTP_URL        ftp://user:password@127.0.0.1:port/
//   QUILLON_BENCH_FTP_ROOT       the log-in folder on this machine's disk
//   QUILLON_BENCH_FTP_LOGIN_DIR  the server path of that folder as PWD
//                                shows it (optional, "/" when left out)
//   QUILLON_BENCH_FTP_NAME       the server's name for the report (optional)
// Without them (vsftpd could not start, or a program run by hand) it starts
// a pyftpdlib of its own. Every path handed to a peer (curl, lftp) or to
// the window's tree is relative to the log-in folder: url(rel) for curl,
// rel itself for lftp, key(rel) for the tree; serverPath(rel) is the same
// place as an absolute server path and localPath(rel) on disk.
// Files and folders the benchmark makes for the server's user are made
// with a umask of 0 so that it may write into them.
class Server {
public:
    Server()
    {
        const QUrl url(qEnvironmentVariable("QUILLON_BENCH_FTP_URL"));
        m_root = qEnvironmentVariable("QUILLON_BENCH_FTP_ROOT");
        if (url.isValid() && url.scheme() == QStringLiteral("ftp") && !m_root.isEmpty()) {
            m_kind = qEnvironmentVariable("QUILLON_BENCH_FTP_NAME", QStringLiteral("external server"));
            m_host = url.host();
            m_port = quint16(url.port(21));
            m_user = url.userName();
            m_password = url.password();
            const QString login = qEnvironmentVariable("QUILLON_BENCH_FTP_LOGIN_DIR");
            m_loginDir = login.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(login);
            ::umask(0);
        } else {
            m_own = std::make_unique<testsupport::FtpServer>();
            m_kind = QStringLiteral("pyftpdlib");
            m_error = m_own->error();
            m_host = m_own->host();
            m_port = m_own->port();
            m_user = m_own->user();
            m_password = m_own->password();
            m_root = m_own->localPath(m_own->loginDir());
            m_loginDir = m_own->loginDir();
        }
        std::fprintf(stderr, "bench: server: %s on %s:%u\n", qPrintable(m_kind), qPrintable(m_host), m_port);
    }

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // "vsftpd", "pyftpdlib" or another name, for the report.
    QString kind() const { return m_kind; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // ftp://user:password@host:port/rel
    QString url(const QString& rel = {}) const
    {
        return QStringLiteral("ftp://%1:%2@%3:%4/%5").arg(m_user, m_password, m_host).arg(m_port).arg(rel);
    }
    QString loginDir() const { return m_loginDir; }
    QString serverPath(const QString& rel) const { return QDir::cleanPath(m_loginDir + '/' + rel); }
    QString localPath(const QString& rel) const { return QDir::cleanPath(m_root + '/' + rel); }
    // The window's tree key of a folder or file below the log-in folder.
    QString key(const QString& rel) const
    {
        const QString below = QDir::cleanPath('/' + rel);
        return below == QStringLiteral("/") ? m_host : m_host + below;
    }

private:
    std::unique_ptr<testsupport::FtpServer> m_own;
    QString m_kind, m_error, m_host, m_user, m_password, m_root, m_loginDir;
    quint16 m_port = 0;
};

struct Pair {
    double other = 0;  // median wall time of the other tool's runs, in seconds
    double ours = 0;
    bool ok = true;
};

inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n == 0 ? 0 : n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Runs the other tool and ours in the order other, ours, ours, other, ...
// and returns the median wall times (the mean of two). The machine drifts
// during a benchmark (closed connections hold their ports for a minute,
// freshly freed disk inodes slow down creating files), and this order lets
// the drift fall on both alike where strict alternation and best times
// favour whoever runs first; the median of three or more keeps one run
// caught by disk write-back from deciding. prepare(run) runs untimed before
// each run, then the disk settles.
inline Pair compare(const char* what, const std::function<bool(int)>& otherRun,
                    const std::function<bool(int)>& ourRun, const std::function<void(int)>& prepare, int rounds)
{
    Pair pair;
    std::vector<double> other, ours;
    for (int run = 0; run < rounds * 2; ++run) {
        const bool otherTurn = run % 4 == 0 || run % 4 == 3;
        prepare(run);
        QProcess::execute(QStringLiteral("sync"), {});
        QElapsedTimer timer;
        timer.start();
        const bool ok = otherTurn ? otherRun(run) : ourRun(run);
        const double seconds = timer.nsecsElapsed() / 1e9;
        (otherTurn ? other : ours).push_back(seconds);
        std::fprintf(stderr, "bench: %s: run %d (%s): %.3f s%s\n", what, run, otherTurn ? "other" : "ours", seconds,
                     ok ? "" : ", failed");
        pair.ok = pair.ok && ok;
    }
    pair.other = median(other);
    pair.ours = median(ours);
    return pair;
}

// A program ours is compared with, and one timed run of it.
struct Peer {
    QString name;
    std::function<bool(int)> run;
};

struct Comparison {
    std::vector<double> peers;  // median wall time of each peer's runs, in seconds
    double ours = 0;
    double oursCpu = 0;         // median CPU seconds (user and system) of our runs
    long oursPeakKiB = 0;       // the largest peak resident set of our runs
    bool ok = true;
    bool skipped = false;       // left out by QUILLON_BENCH_ONLY
    size_t best = 0;            // the fastest peer
    double ratio() const { return peers.empty() || peers[best] <= 0 ? 0 : ours / peers[best]; }
};

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long peakRssKiB();
inline void resetPeakRss();

// Whether the comparison named what runs (QUILLON_BENCH_ONLY, below).
inline bool wanted(const char* what)
{
    const QString only = qEnvironmentVariable("QUILLON_BENCH_ONLY");
    return only.isEmpty() || QString::fromUtf8(what).contains(only);
}

// Runs the peers and ours in the order peers, ours, ours, peers in reverse,
// ... (see compare), rounds runs each, and returns the medians.
// For profiling and quick checks: QUILLON_BENCH_ONLY=<part of a name> runs
// only the comparisons so named, QUILLON_BENCH_OURS_ONLY=1 leaves the peers
// out, QUILLON_BENCH_ROUNDS=<n> sets the runs of each.
inline Comparison comparePeers(const char* what, const std::vector<Peer>& peers, const std::function<bool(int)>& ourRun,
                               const std::function<void(int)>& prepare, int rounds)
{
    Comparison result;
    if (!wanted(what)) {
        result.skipped = true;
        return result;
    }
    const bool oursOnly = qEnvironmentVariableIntValue("QUILLON_BENCH_OURS_ONLY") != 0;
    if (const int n = qEnvironmentVariableIntValue("QUILLON_BENCH_ROUNDS"); n > 0)
        rounds = n;
    std::vector<std::vector<double>> peerTimes(peers.size());
    std::vector<double> ours, cpu;
    int run = 0;
    const auto timed = [&](const QString& who, const std::function<bool(int)>& body) {
        prepare(run);
        QProcess::execute(QStringLiteral("sync"), {});
        QElapsedTimer timer;
        timer.start();
        const bool ok = body(run);
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::fprintf(stderr, "bench: %s: run %d (%s): %.3f s%s\n", what, run, qPrintable(who), seconds,
                     ok ? "" : ", failed");
        result.ok = result.ok && ok;
        ++run;
        return seconds;
    };
    const auto ourTurn = [&] {
        resetPeakRss();
        const double cpuBefore = cpuSeconds();
        ours.push_back(timed(QStringLiteral("ours"), ourRun));
        cpu.push_back(cpuSeconds() - cpuBefore);
        result.oursPeakKiB = std::max(result.oursPeakKiB, peakRssKiB());
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2)
            ourTurn();
        for (size_t i = 0; i < peers.size() && !oursOnly; ++i) {
            const size_t p = round % 2 ? peers.size() - 1 - i : i;
            peerTimes[p].push_back(timed(peers[p].name, peers[p].run));
        }
        if (round % 2 == 0)
            ourTurn();
    }
    for (size_t p = 0; p < peers.size(); ++p) {
        result.peers.push_back(oursOnly ? 0 : median(peerTimes[p]));
        if (result.peers[p] < result.peers[result.best])
            result.best = p;
    }
    result.ours = median(ours);
    result.oursCpu = median(cpu);
    return result;
}

// Prints a comparison: the seconds of every side to standard error and the
// ratio ours / best peer as a bench line with its goal.
inline void report(const char* program, const char* what, const std::vector<Peer>& peers, const Comparison& c,
                   double goal)
{
    if (c.skipped)
        return;
    QString times;
    for (size_t p = 0; p < peers.size(); ++p)
        times += QStringLiteral("%1 %2 s, ").arg(peers[p].name).arg(c.peers[p], 0, 'f', 3);
    std::fprintf(stderr, "bench %s: %s: medians: %sours %.3f s (%.2f s CPU, peak %.1f MiB)\n", program, what,
                 qPrintable(times), c.ours, c.oursCpu, c.oursPeakKiB / 1024.0);
    std::printf("bench %s %s (our time / %s's): %.2f (goal <= %.1f)\n", program, what,
                qPrintable(peers.empty() ? QString() : peers[c.best].name), c.ratio(), goal);
    std::fflush(stdout);
}

// The big files' size: 1 GiB, or QUILLON_BENCH_BIG_MIB MiB for a quick
// check of a benchmark itself.
inline qint64 bigFileSize()
{
    const int mib = qEnvironmentVariableIntValue("QUILLON_BENCH_BIG_MIB");
    return mib > 0 ? qint64(mib) << 20 : 1LL << 30;
}

// Writes size bytes of random data (4 MiB blocks, no two alike) to path.
inline bool makeBigFile(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator random(7);
    QByteArray block(4 << 20, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    for (qint64 done = 0; done < size; done += block.size()) {
        block[0] = char(done >> 22);
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

// The process's peak resident set (VmHWM) in KiB; -1 when unknown.
inline long peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts a new peak from the current resident set.
inline void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

}  // namespace bench
