#pragma once
// Translates a T-SQL scalar function (CREATE FUNCTION ... RETURNS type AS BEGIN ... END)
// into a PL/pgSQL one with the same meaning, for the statements the tool's functions use:
// DECLARE, SET, SELECT @v = ... [FROM ...], WHILE, BEGIN ... END and RETURN.
//
// Kept T-SQL behaviour:
//  - a SELECT that assigns variables and finds no row leaves them as they were; with
//    several rows the last one wins;
//  - assigning a longer text to a varchar(n) variable (or returning one) cuts it to n
//    characters instead of failing;
//  - a function named without a schema goes into dbo.
// Variables keep their names as quoted identifiers ("@lcode"), so they never clash with
// a column.
#include <QString>

#include "support/tsql_lexer.h"

namespace testsupport {

// `create` is the index of the CREATE token, [create, end) the whole statement.
QString TranslateTSqlFunction(const TSqlSource& src, int create, int end);

}  // namespace testsupport
