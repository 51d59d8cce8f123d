#pragma once
// What "连接" tells beyond the driver's words: why a side could not be reached, in a sentence
// the user can act on, and what the run will need of either side that the login or the
// database does not give it.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"

namespace core {

// Where a side's connection went, as its connection string names it.
struct ConnectPlace {
    QString host;
    QString port;       // empty: the driver finds it (a named instance)
    QString login;
    QString database;
};

// The sentence for a connection failure the tool knows (a refused login or password, an
// unknown database, a server name that does not resolve, a server that cannot be reached or
// does not answer), decided by the failure's SQLSTATE or ODBC state, with the driver's own
// text after it. Empty for any other failure.
QString ConnectFailureText(const data::EDatabaseError& failure, const ConnectPlace& place);

// Whether the name resolves to a network address (an empty name is the local socket's).
bool HostResolves(const QString& host);

// One sentence for each thing the run needs of the target and does not have: EXECUTE on the
// key procedure, write rights on the key table and on the account set's tables, CREATE on
// schema public, membership in role postgres with its rights inherited (the functions the run
// creates are handed to it, and a later run replaces them), a database that is not read-only.
// Empty when the target gives all of it.
QStringList MissingTargetNeeds(const std::function<std::unique_ptr<data::TADOQuery>(const QString&)>& query);

// The sentence for a target login that may not use schema public, where the account set's
// tables are: without it they look absent. Empty when it may.
QString TargetSchemaUnusable(const std::function<std::unique_ptr<data::TADOQuery>(const QString&)>& query);

// Whether the server refused a statement for the login's rights, by the one failure rule:
// PostgreSQL's 42501, SQL Server's refusals by their error numbers (229, 230, 262, ...), which
// the source session reads from the ODBC diagnostics. Other errors of the class 42000 (a
// syntax error, say) are not a missing right.
bool IsPermissionDenied(const data::EDatabaseError& failure);

// One sentence for each thing the run needs of the source and does not have: reading the
// tables the kinds read (those the source lacks are not asked about), creating (and dropping)
// a function in dbo and a temporary table. The creations are tried in a transaction that is
// rolled back: nothing is left in the source. A table another session holds locked raises at
// once (kConnectLockWaitSeconds), naming it.
// How long "连接" waits for a table another session holds locked before it says so.
inline constexpr int kConnectLockWaitSeconds = 2;

QStringList MissingSourceNeeds(data::TADOConnection& connection, const QString& login, const QStringList& tables);

}  // namespace core
