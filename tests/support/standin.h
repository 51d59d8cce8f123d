#pragma once
// The source stand-in: SQL Server cannot run on the test machines, so tests register this
// provider in place of "SQLOLEDB.1". It opens the tool's own source session (data::OdbcSession:
// Qt's ODBC driver over the ODBC driver manager) with the PostgreSQL ODBC driver, on the
// database that the connection string's Initial Catalog names (Data Source
// "server[\instance],port" gives the host and port; the instance is ignored), and rewrites
// every statement from T-SQL first (tsql_rewriter.h). So a failure reaches the tests as the
// source's ODBC diagnostics, classed by the session production uses; the PostgreSQL driver
// gives the server's SQLSTATE, and its native numbers are no SQL Server's, so the states
// decide. Results, field metadata and primary keys are the ODBC driver's; the command
// time-out is the server's statement_timeout (FreeTDS takes it with the connection text), the
// lock wait the session's own SET LOCK_TIMEOUT, rewritten. The driver rolls back only a failed
// statement of a transaction, where PostgreSQL itself would abort the whole; the tool only
// reads the source's tables, so no test depends on either. The connection string's
// User ID is the login: another login than the fixtures' finds the account set's names as
// every user of the database does (tests/fixtures/source/05_standin.sql), and reads the tables
// a test grants it.
//
// Text compares as the account sets' usual collations do (tests/fixtures/source/05_standin.sql
// and 99_standin_text.sql): every text column of the account set is a bpchar under
// dbo.standin_ci, so letter case, character width and trailing blanks do not count in "=",
// joins, IN, group by and union, while leading and inner blanks do; LIKE ignores case too
// (rewritten to ILIKE under a deterministic collation, as PostgreSQL refuses LIKE under a
// nondeterministic one). The views of the account set are made again over the converted
// columns. A temporary table's text
// column takes the account set's collation only with "collate database_default"; left to
// tempdb's (dbo.standin_tempdb) or given Chinese_PRC_BIN, a join with an account-set column
// fails on the collation conflict, as on a server whose default collation differs (found
// when the join compares its first row, where SQL Server refuses the statement itself).
//
// Where it differs from SQL Server, so that no test relies on either behaviour:
//  - a text that went through an expression is plain text: concatenation drops a bpchar's
//    trailing blanks, and such an expression compared with a literal counts them;
//  - text sorts in ICU's root order, not the Chinese collation's;
//  - LIKE folds the case of Latin letters only, and counts character width and the
//    value's trailing blanks;
//  - a varchar counts characters where the source counts bytes of its code page (GBK,
//    two per Chinese character): account-set columns have no width at all, a function's
//    variable is cut at n characters; only a temporary table's column holds at most n
//    bytes, counted in GB18030 (GBK's bytes for every GBK character; four for one GBK
//    lacks, which SQL Server would store as '?');
//  - result column names come back in lower case unless the SQL quotes them;
//  - temporary tables are the session's PostgreSQL temporary tables named "#name";
//  - an int column compared with a varchar column converts the text to int (as SQL Server
//    does) through the operators of tests/fixtures/source/05_standin.sql;
//  - stored procedures are refused: the tool calls none on the source;
//  - tables a test creates itself keep PostgreSQL's own text rules unless it declares them
//    with "collate dbo.standin_ci".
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
