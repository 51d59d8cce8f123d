/*
 * Plays a server on the loopback address that accepts connections, sends nothing and counts how
 * they ended. The constructor opens the socket and starts a thread on Serve, which alone holds the
 * list of clients; the counters and the stop flag are atomic because the caller's thread uses them
 * too. Each round takes queued connections, then removes those the client closed, then drops those
 * kept waiting too long.
 */
#include "silent_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace shelltest {

namespace {

using Clock = std::chrono::steady_clock;

struct Client {
    int fd;
    Clock::time_point since;
};

// Reads and drops whatever the client has sent; false once the client has closed its end.
bool ClientStillThere(int fd) {
    char buffer[4096];
    // Unread bytes would make poll return at once every round, and the end of the stream shows
    // only after the bytes before it are read.
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;   // end of stream or a reset: the client has gone
    }
}

// Closes with a reset, as a server that drops a connection does.
void Drop(int fd) {
    // Linger switched on with zero seconds makes close send a reset instead of the normal end of
    // stream.
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
}

}  // namespace

SilentListener::SilentListener(int patienceSeconds) : patienceSeconds_(patienceSeconds) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) throw std::runtime_error("silent listener: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 16) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listenFd_);
        throw std::runtime_error("silent listener: cannot listen on the loopback address");
    }
    port_ = ntohs(address.sin_port);
    // Started last, so the thread finds a listening socket and a throw above leaves no thread
    // behind.
    thread_ = std::thread([this] { Serve(); });
}

SilentListener::~SilentListener() { Stop(); }

void SilentListener::Stop() {
    // A second call finds the thread already joined, so the destructor may follow an explicit
    // Stop. The socket is closed after the join because Serve still accepts from it on its way
    // out.
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    close(listenFd_);
}

void SilentListener::Serve() {
    std::vector<Client> clients;
    Clock::time_point firstDrop;
    const auto acceptQueued = [&] {
        // The listening socket does not block, so accept4 fails once the queue is empty and ends
        // the loop.
        for (int fd; (fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
            clients.push_back({fd, Clock::now()});
            ++accepted_;
        }
    };
    const auto forgetGone = [&] {
        std::erase_if(clients, [&](const Client& c) {
            if (ClientStillThere(c.fd)) return false;
            close(c.fd);
            ++hungUp_;
            return true;
        });
    };
    while (!stop_) {
        std::vector<pollfd> watched{{listenFd_, POLLIN, 0}};
        for (const Client& c : clients) watched.push_back({c.fd, POLLIN, 0});
        // The tick only lets Stop() and the patience be noticed; every event wakes it at once.
        poll(watched.data(), watched.size(), 100);
        acceptQueued();
        forgetGone();
        const auto patience = std::chrono::seconds(patienceSeconds_);
        // Runs after forgetGone, so a client seen to have hung up in this round is not counted as
        // dropped.
        std::erase_if(clients, [&](const Client& c) {
            if (Clock::now() - c.since < patience) return false;
            Drop(c.fd);
            if (dropped_++ == 0) firstDrop = Clock::now();
            return true;
        });
        // With a patience of 5, a client accepted at 0 s is dropped at about 5 s, and the program
        // ends soon after 10 s unless Stop came first.
        if (dropped_ > 0 && Clock::now() - firstDrop > patience) {
            std::fprintf(stderr, "silent listener: the client still waits after its connection was dropped\n");
            std::abort();
        }
    }
    acceptQueued();
    forgetGone();
    // Clients still connected at the stop enter neither count, so accepted_ can be larger than the
    // other two together.
    for (const Client& c : clients) close(c.fd);
}

}  // namespace shelltest
