#pragma once
// Token-level rewriting of T-SQL clauses into PostgreSQL: names, literals, the few
// built-in functions the tool calls, COLLATE, LIKE and the string "+". Statements are shaped by
// tsql_rewriter.cpp and tsql_function.cpp; this file rewrites what lies between.
//
// The string "+": T-SQL uses one operator for addition and concatenation, PostgreSQL two.
// Without the column types the rewriter decides by the operands next to each "+": a
// string literal or a text variable on either side makes it "||"; numbers, columns and
// other expressions keep "+". Where that guess could be wrong it refuses rather than pick:
// a string next to a number ('1' + 2 adds in T-SQL), or a chain that mixes a
// concatenation with another "+" or with - * / % (T-SQL evaluates those left to right,
// PostgreSQL would bind them differently).
#include <QString>
#include <map>

#include "support/tsql_lexer.h"

namespace testsupport {

struct TSqlVariable {
    QString pgName;   // "@name", quoted, lower case
    QString pgType;   // e.g. varchar(64)
    bool text = false;
};

// The variables in reach: none outside a function body.
struct TSqlScope {
    std::map<QString, TSqlVariable> variables;  // key: lower-case name with its "@"
    const TSqlVariable* Find(const QString& name) const;
};

// Rewrites tokens [begin, end) and returns their PostgreSQL text. Refuses (EDatabaseError)
// what it does not know: unknown functions, variables outside the scope, T-SQL-only
// keywords, other collations, doubtful "+".
QString RewriteTSqlTokens(const TSqlSource& src, int begin, int end, const TSqlScope& scope);

// The stand-in's collation for a T-SQL one: Chinese_PRC_BIN compares byte for byte ("C"),
// database_default is the account set's own (dbo.standin_ci); empty for any other.
QString TSqlCollation(const QString& name);

// A name as a quoted PostgreSQL identifier, lower-cased as the source schema is folded.
QString PgIdentifier(const QString& name);

// Reads the one- or two-part object name (name, schema.name, [schema].[name]) at the
// significant token i, moves i past it and returns it in PostgreSQL form, qualified by
// defaultSchema when it has no schema of its own.
QString ReadTSqlName(const TSqlSource& src, int& i, int end, const QString& defaultSchema);

// Reads the data type at the significant token i (int, bigint, bit, datetime, varchar(n),
// nvarchar(n), nvarchar(max), numeric(p,s): the ones the tool declares), moves i past it and
// returns it in PostgreSQL form (nvarchar(n) as varchar(n), nvarchar(max) as text); *text
// tells whether it holds text. Refuses any other type, and sizes the server refuses.
QString ReadTSqlType(const TSqlSource& src, int& i, int end, bool* text);

}  // namespace testsupport
