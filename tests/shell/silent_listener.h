#pragma once
// A server that takes every connection and never says a word: to a client, a database
// server stuck before it answers the login. It runs on a thread of its own, so the client
// under test may block the test's thread while it waits.
#include <QtGlobal>
#include <atomic>
#include <thread>

namespace shelltest {

class SilentListener {
public:
    // A connection the client still holds after `patienceSeconds` is closed from this side,
    // so that a client which would wait for ever fails its test instead of hanging it; when
    // the test has still not stopped the listener after as long again, its client is stuck
    // even past the dropped connection and the program is ended with a message.
    explicit SilentListener(int patienceSeconds);
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    quint16 Port() const { return port_; }
    // Stops listening and settles the counts: connections still queued are taken, and one
    // whose client has already closed it counts as hung up.
    void Stop();

    int Accepted() const { return accepted_; }
    int HungUpByClient() const { return hungUp_; }   // the client gave up by itself
    int DroppedByUs() const { return dropped_; }     // the client was still waiting

private:
    void Serve();

    int listenFd_ = -1;
    quint16 port_ = 0;
    int patienceSeconds_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> hungUp_{0};
    std::atomic<int> dropped_{0};
    std::thread thread_;
};

}  // namespace shelltest
