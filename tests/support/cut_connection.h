#pragma once
// A target connection cut as a network cuts it, for the tests of what a run says and writes
// when its session goes with records or bills on their way.
#include <QString>

namespace testsupport {

// The session of this process whose backend on the database is `pid` loses its socket at
// once, without a word from the server: whatever answers the server sends it from then on are
// never read, and what the process sends goes nowhere. The server learns of it only when it
// next reads or writes the socket, so what it had received before runs on and may commit.
// Fails the test (a fatal failure) when no such socket is found.
void CutConnection(const QString& dbname, qint64 pid);
// The same for the session whose socket has the local port `clientPort` (the server's
// client_port of it), for a thread that reads the server's sessions through a connection of
// its own.
void CutSocket(int clientPort);

}  // namespace testsupport
