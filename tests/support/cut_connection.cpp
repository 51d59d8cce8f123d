#include "support/cut_connection.h"

#include <QDir>
#include <QStringList>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/fixtures.h"

namespace testsupport {

void CutConnection(const QString& dbname, qint64 pid) {
    const QList<QStringList> port =
        QueryRows(dbname, QStringLiteral("select client_port from pg_stat_activity where pid = %1").arg(pid));
    ASSERT_EQ(port.size(), 1) << "no session " << pid << " on " << dbname.toStdString();
    CutSocket(port.at(0).at(0).toInt());
}

void CutSocket(int clientPort) {
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        const int fd = entry.toInt();
        sockaddr_in address{};
        socklen_t size = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET ||
            ntohs(address.sin_port) != clientPort)
            continue;
        // In its place a socket whose other end is closed already: reads find its end, writes
        // fail, and the socket to the server is closed with nothing more read from it.
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        close(pair[1]);
        ASSERT_GE(dup2(pair[0], fd), 0);
        close(pair[0]);
        return;
    }
    FAIL() << "no socket with the local port " << clientPort;
}

}  // namespace testsupport
