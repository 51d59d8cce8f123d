#pragma once
// The full-name functions of the four hierarchical type kinds, one in each database: a
// type's full name is its ancestors' names and its own joined by "->", found by walking
// its lcode up two characters at a time. A type whose lcode has an odd length gets NULL.
#include <QString>
#include <QStringList>

namespace import::masterdata {

struct TypeFunctionNames {
    QString sourceFunction;   // gettradertypefullname
    QString sourceParam;      // tradertypeid (as @tradertypeid)
    QString sourceVariable;   // tradertypename (as @tradertypename)
    QString sourceTable;      // crm_tradertype
    QString sourceIdColumn;   // tradetypeid
    QString targetFunction;   // fn_gettradertypefullname
    QString targetParam;      // tradertypeid (as _tradertypeid)
    QString targetTable;      // l_tradertype
    QString targetIdColumn;   // tradetypeid
};

// Statements for the source connection: drop when present, then create.
QStringList SourceFunctionStatements(const TypeFunctionNames& n);
// Statements for the target connection: create or replace, then the owner.
QStringList TargetFunctionStatements(const TypeFunctionNames& n);

}  // namespace import::masterdata
