#pragma once
// The source stand-in: SQL Server cannot run on the test machines, so tests register this
// provider in place of "SQLOLEDB.1". It opens a PostgreSQL session on the database that
// the connection string's Initial Catalog names (Data Source "server[\instance],port" gives
// the host and port; the instance is ignored) and rewrites every statement from T-SQL
// first (tsql_rewriter.h). Results, field metadata, primary keys and identifier quoting
// are the PostgreSQL session's own.
//
// Where it differs from SQL Server, so that no test relies on either behaviour:
//  - text compares case-sensitively and trailing blanks count ('a' <> 'a '), while the
//    source server's usual collation ignores both (LEN still ignores trailing blanks);
//  - result column names come back in lower case unless the SQL quotes them;
//  - temporary tables are the session's PostgreSQL temporary tables named "#name";
//  - an int column compared with a varchar column converts the text to int (as SQL Server
//    does) through the operators of tests/fixtures/source/05_standin.sql;
//  - stored procedures are refused: the tool calls none on the source.
#include <QMap>
#include <QString>
#include <memory>

#include "data/provider.h"

namespace testsupport {

// Registers the stand-in for the "SQLOLEDB.1" provider (for the rest of the program).
void InstallSourceStandIn();

// The stand-in's factory, for a test that wants a session without the registry.
std::unique_ptr<data::Session> OpenSourceStandIn(const QMap<QString, QString>& params);

}  // namespace testsupport
