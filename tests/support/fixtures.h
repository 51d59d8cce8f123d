#pragma once
// Account-set databases on the test cluster. Each call of CreateTargetDatabase or
// CreateSourceDatabase gives a fresh database copied from a template that is built once per
// program from tests/fixtures/target/*.sql resp. tests/fixtures/source/*.sql, loaded in
// file-name order.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

// A new target database; the name starts with the prefix (lower-cased, other characters
// than letters, digits and "_" dropped) and is unique on the cluster.
QString CreateTargetDatabase(const QString& namePrefix = QStringLiteral("target"));
// A new source database: schema dbo holds the tables and comes first on the search path,
// so "dbo.x" and plain "x" name the same table.
QString CreateSourceDatabase(const QString& namePrefix = QStringLiteral("source"));

// The statement that makes database `name` on the test cluster, as a copy of `templ` when one
// is named. The copy is made file by file: copied block by block (the server's default) each
// database went whole through the server's log of changes, which took about five times the
// server's time of a copy, and a test program makes dozens of them.
QString CreateDatabaseStatement(const QString& name, const QString& templ = QString());

// Runs SQL (one or several statements) on a database of the cluster; raises
// data::EDatabaseError with the server's message.
void ExecSql(const QString& dbname, const QString& sql);
// The rows of a query, each value as text the way the data layer reads it (a float
// without trailing zeros, "12.5"); NULL gives a null QString (isNull() true), so it
// compares equal to "" but can be told apart.
QList<QStringList> QueryRows(const QString& dbname, const QString& sql);

// Every row of every table of a schema, as text: one entry per table (its name first, then
// its rows, each as PostgreSQL writes a row value, sorted), in table-name order. Two dumps
// compare equal when no row was added, removed or changed.
QList<QStringList> DumpTables(const QString& dbname, const QString& schema);

// SQL that leaves the target's key procedure to the first session that calls it: any other
// session's call fails, so keys drawn beside the tool's own session never come.
QString KeysForTheFirstSessionOnly();

// Connection strings as the tool builds them from its connection fields (no password).
QString TargetConnectionString(const QString& dbname);
QString SourceConnectionString(const QString& dbname);

// The message of the data::EDatabaseError an action raises; "<no error>" when it raises
// none (any other exception passes through).
QString DatabaseErrorOf(const std::function<void()>& action);

// Success when the action raises data::EDatabaseError with a message holding `part`.
::testing::AssertionResult RaisesDatabaseError(const std::function<void()>& action, const QString& part);

// Where a test saves a grab to look at: in the folder MIG_GRAB_DIR names when it is set (kept
// after the run), else in a temporary folder of the test program's own.
QString GrabPath(const QString& fileName);

}  // namespace testsupport
