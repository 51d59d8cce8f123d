#pragma once
// Rewrites one T-SQL statement, as the tool sends it to the source account set, into
// PostgreSQL for the source stand-in. Only the forms the tool sends are known:
//  - SELECT, INSERT, UPDATE, DELETE (SELECT ... INTO is refused);
//  - CREATE TABLE #name (columns of int, bigint, bit, datetime, numeric(p,s), varchar(n)
//    [COLLATE Chinese_PRC_BIN | database_default]) -> a temporary table "#name" of the
//    session; a text column is a bpchar of at most n GBK bytes, under tempdb's collation
//    unless the statement names one (see standin.h);
//  - CREATE [UNIQUE] INDEX name ON table (columns);
//  - SET DATEFORMAT ymd, SET LOCK_TIMEOUT n (-> lock_timeout);
//  - the two drop idioms: IF EXISTS (... tempdb.sys.objects ... OBJECT_ID(N'tempdb..#x')
//    ... type in (N'U')) DROP TABLE #x, and IF EXISTS (... sys.objects ...
//    OBJECT_ID(N'[dbo].[f]') ... type in (N'FN', N'IF', N'TF', N'FS', N'FT')) DROP FUNCTION
//    [dbo].[f] -> DROP ... IF EXISTS;
//  - CREATE FUNCTION with a T-SQL body (see tsql_function.h);
//  - inside them: #name, [name], N'...', ISNULL, LEN, SUBSTRING, YEAR, MONTH, the aggregates,
//    dbo.-qualified functions, COLLATE Chinese_PRC_BIN | database_default, LIKE and the
//    string "+" (tsql_expression.h).
// Everything else raises data::EDatabaseError naming the construct: a statement that
// passed unchanged could behave differently on the two servers without anyone noticing.
#include <QString>

namespace testsupport {

QString RewriteTSql(const QString& sql);

}  // namespace testsupport
