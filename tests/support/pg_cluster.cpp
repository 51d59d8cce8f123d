#include "support/pg_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

const char* kDefaultBinDir = "/usr/lib/postgresql/15/bin";

std::string BinDir() {
    const char* env = std::getenv("MIG_PG_BINDIR");
    return (env && *env) ? env : kDefaultBinDir;
}

// initdb refuses to run as root, so as root every server command runs as the postgres
// system user, which then also owns the cluster folder.
bool RunningAsRoot() { return geteuid() == 0; }

std::vector<std::string> AsClusterOwner(std::vector<std::string> argv) {
    if (!RunningAsRoot())
        return argv;
    std::vector<std::string> wrapped{"runuser", "-u", "postgres", "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Joined(const std::vector<std::string>& argv) {
    std::string s;
    for (const auto& a : argv)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

// Runs a program to its end with stdout and stderr appended to logPath; returns the exit
// status (-1 when it could not be started).
int Run(const std::vector<std::string>& argv, const std::string& logPath) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunOrThrow(const std::vector<std::string>& argv, const std::string& logPath) {
    if (Run(argv, logPath) != 0)
        throw std::runtime_error("test cluster: '" + Joined(argv) + "' failed:\n" + ReadFile(logPath));
}

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("test cluster: no socket for a free port");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    if (port == 0)
        throw std::runtime_error("test cluster: no free port on 127.0.0.1");
    return port;
}

std::vector<std::string> StopCommand(const std::string& dir) {
    return AsClusterOwner({BinDir() + "/pg_ctl", "-D", dir + "/data", "-m", "immediate", "-w", "stop"});
}

// A detached shell that waits until this program's end closes the pipe, then stops the
// server and removes the folder. It covers the endings no handler sees: a crash, an
// abort, SIGKILL from a test-runner time-out, Ctrl-C.
int StartWatchdog(const std::string& dir) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> argv{"sh", "-c", "dir=$1; shift; read _; \"$@\"; rm -rf -- \"$dir\"", "sh", dir};
    for (const auto& a : StopCommand(dir))
        argv.push_back(a);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // out of reach of the terminal's Ctrl-C
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "sh", &fa, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        return -1;
    }
    return fds[1];
}

void RemoveTree(const std::string& dir) {
    if (!dir.empty())
        Run({"rm", "-rf", "--", dir}, "/dev/null");
}

std::vector<std::string> InitdbCommand(const std::string& dataDir) {
    return AsClusterOwner({BinDir() + "/initdb", "-D", dataDir, "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8", "-U",
                           "postgres", "--no-sync"});
}

// Where the first program keeps what initdb made, for every later program of the same user,
// server and initdb options to copy: initdb takes about two seconds of processor time, a
// copy of its 40 MB a tenth of that, and a run of the suite starts some forty clusters.
// It stays in the temporary folder for the next run.
std::string InitdbCopyDir() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string key = Joined(InitdbCommand("")) + "|" + std::to_string(geteuid());
    char name[64];
    std::snprintf(name, sizeof name, "/mig-pg-initdb-%016zx", std::hash<std::string>{}(key));
    return std::string(tmp && *tmp ? tmp : "/tmp") + name;
}

// A new data folder at dataDir: a copy of the kept one (true), else initdb's, then kept for
// the next program. Programs that start together each run initdb; the first to finish its
// copy keeps it (a folder renamed into place is whole or absent).
bool MakeDataDir(const std::string& dataDir, const std::string& logPath) {
    const std::string kept = InitdbCopyDir();
    if (access((kept + "/PG_VERSION").c_str(), R_OK) == 0 &&
        Run(AsClusterOwner({"cp", "-a", "--", kept, dataDir}), logPath) == 0)
        return true;
    RemoveTree(dataDir);
    RunOrThrow(InitdbCommand(dataDir), logPath);
    const std::string part = kept + ".part-" + std::to_string(getpid());
    if (Run(AsClusterOwner({"cp", "-a", "--", dataDir, part}), logPath) != 0 || rename(part.c_str(), kept.c_str()) != 0)
        RemoveTree(part);
    return false;
}

// The kept copy is thrown away and initdb makes the data folder: a copy the server does not
// start from (files of it removed by a cleaner of the temporary folder) is never used again.
void MakeDataDirAfresh(const std::string& dataDir, const std::string& logPath) {
    RemoveTree(InitdbCopyDir());
    RemoveTree(dataDir);
    MakeDataDir(dataDir, logPath);
}

std::mutex g_mutex;
PgCluster* g_instance = nullptr;  // never destroyed: it must outlive every static object

class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::Shutdown(); }
};
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

}  // namespace

PgCluster& PgCluster::Instance() {
    std::lock_guard lock(g_mutex);
    if (!g_instance) {
        g_instance = new PgCluster;
        std::atexit([] { PgCluster::Shutdown(); });
    }
    if (!g_instance->running_)
        g_instance->Start();
    return *g_instance;
}

void PgCluster::Shutdown() {
    std::lock_guard lock(g_mutex);
    if (g_instance)
        g_instance->Stop();
}

void PgCluster::Start() {
    char tmpl[] = "/tmp/mig-pg-XXXXXX";
    if (!mkdtemp(tmpl))
        throw std::runtime_error(std::string("test cluster: mkdtemp failed: ") + std::strerror(errno));
    dir_ = tmpl;
    if (RunningAsRoot()) {
        passwd* pw = getpwnam("postgres");
        if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            RemoveTree(dir_);
            throw std::runtime_error("test cluster: running as root needs the postgres system user");
        }
    }
    watchdogPipe_ = StartWatchdog(dir_);
    const std::string log = dir_ + "/commands.log";
    try {
        bool copied = MakeDataDir(dir_ + "/data", log);
        // A port taken between our probe and the server's bind: try another.
        for (int attempt = 0;; ++attempt) {
            port_ = FreePort();
            const std::string options = "-p " + std::to_string(port_) + " -k " + dir_ +
                                        " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                                        " -c full_page_writes=off -c max_connections=300"
                                        // The log of changes is kept short: the tests' runs
                                        // write much, which would otherwise grow it to 1 GB.
                                        " -c max_wal_size=64MB -c min_wal_size=32MB";
            int rc = Run(AsClusterOwner({BinDir() + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/server.log",
                                         "-o", options, "-w", "-t", "60", "start"}),
                         log);
            if (rc == 0)
                break;
            if (copied) {
                MakeDataDirAfresh(dir_ + "/data", log);
                copied = false;
                continue;
            }
            if (attempt >= 2)
                throw std::runtime_error("test cluster: pg_ctl start failed:\n" + ReadFile(log) +
                                         ReadFile(dir_ + "/server.log"));
        }
    } catch (...) {
        Run(StopCommand(dir_), "/dev/null");
        RemoveTree(dir_);
        throw;
    }
    running_ = true;
    ++generation_;
}

void PgCluster::Stop() {
    if (!running_)
        return;
    running_ = false;
    Run(StopCommand(dir_), "/dev/null");
    RemoveTree(dir_);
    if (watchdogPipe_ >= 0) {
        close(watchdogPipe_);  // the watchdog finds nothing left to do
        watchdogPipe_ = -1;
    }
}

}  // namespace testsupport
