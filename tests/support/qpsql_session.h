#pragma once
// A PostgreSQL session through Qt's QPSQL driver, for the tests only: the fixtures, the
// source stand-in and the reads the libpq session is compared with.
#include <QString>
#include <memory>

#include "data/provider.h"

namespace testsupport {

// Opens a session on a PostgreSQL database; raises data::EDatabaseError with the server's
// message. The session runs with standard_conforming_strings on (the tool's SQL doubles
// quotes in literals and never escapes with backslashes).
std::unique_ptr<data::Session> OpenQpsqlSession(const QString& host, int port, const QString& database,
                                                const QString& user, const QString& password);

}  // namespace testsupport
