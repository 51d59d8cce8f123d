#pragma once
// The test program's own PostgreSQL 15 cluster: created in a temporary folder on first use
// (initdb's, trust authentication, UTF8; the first program's initdb is kept in the temporary
// folder and copied by the next ones), listening on 127.0.0.1 at a free port and on
// a socket in that folder, and stopped and removed when the program ends, however it ends.
// No test ever talks to a server it did not start.
#include <QString>
#include <string>

namespace testsupport {

class PgCluster {
public:
    // Starts the cluster on the first call; raises std::runtime_error (with initdb's or
    // pg_ctl's output) when it cannot.
    static PgCluster& Instance();
    // Stops and removes the running cluster, if any (program exit, gtest tear-down).
    static void Shutdown();

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return port_; }
    QString User() const { return QStringLiteral("postgres"); }  // superuser, no password
    QString SocketDir() const { return QString::fromStdString(dir_); }
    // Changes each time a new cluster is started (a second gtest repetition after a
    // tear-down), so callers can drop what they built on the previous one.
    int Generation() const { return generation_; }

    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

private:
    PgCluster() = default;
    void Start();
    void Stop();

    std::string dir_;       // temporary folder: data/ below it, socket and logs in it
    int port_ = 0;
    int generation_ = 0;
    int watchdogPipe_ = -1;  // write end; its closing (our exit) wakes the clean-up watchdog
    bool running_ = false;
};

}  // namespace testsupport
