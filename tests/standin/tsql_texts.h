/*
 * Builds the text of four T-SQL functions that turn the id of a tree node into its path of names
 * from the root down, joined with '->', each with the statement that drops it.
 * MakeFullNameFunction holds the wording they share, and FullNameFunctions supplies the names, the
 * from line and the spacing that differ. The pieces are joined with nothing between them, so their
 * blanks and line ends are part of the text.
 */
#pragma once
// The T-SQL that the hierarchical type imports send to the source for their full-name
// functions, piece by piece as the tool joins them, for the four tree tables.
#include <QString>
#include <vector>

namespace standin_test {

// drop and create stay apart because T-SQL wants create function to be the first statement of its
// batch. idColumn is the table's column and may differ from the parameter: crm_tradertype has
// tradetypeid, its function takes @tradertypeid.
struct FullNameFunction {
    QString function;  // e.g. gettradertypefullname
    QString table;
    QString idColumn;
    QString drop;
    QString create;
};

inline FullNameFunction MakeFullNameFunction(const QString& function, const QString& param, const QString& var,
                                             const QString& table, const QString& idColumn, const QString& fromPiece,
                                             bool tightSubstring) {
    // The area function writes its two substring calls without blanks.
    const QString firstCut = tightSubstring ? QStringLiteral("  set @lcode = substring(@lcode,1,len(@lcode)-2) \r\n")
                                            : QStringLiteral("  set @lcode = substring(@lcode, 1,len(@lcode)-2) \r\n");
    // The loose form has its blank before len here but before the 1 in firstCut, so the two cuts
    // cannot share one string.
    const QString loopCut = tightSubstring ? QStringLiteral("    set @lcode = substring(@lcode,1,len(@lcode)-2) \r\n")
                                           : QStringLiteral("    set @lcode = substring(@lcode,1, len(@lcode)-2) \r\n");
    FullNameFunction f{function, table, idColumn, {}, {}};
    f.drop = QStringLiteral("IF  EXISTS (SELECT * FROM sys.objects  \r\n") +
             QStringLiteral(" WHERE object_id = OBJECT_ID(N'[dbo].[%1]') AND type in (N'FN', N'IF', N'TF', N'FS', "
                            "N'FT')) \r\n")
                 .arg(function) +
             QStringLiteral(" DROP FUNCTION [dbo].[%1] ").arg(function);
    // Each arg call fills only the literal right before it, so %1 is the function, the variable or
    // the table by turns. With lcode '010203' the function takes the node's own name, cuts to
    // '0102' and puts that name in front, cuts to '01' and does the same, then cuts to '' and
    // stops. A null lcode skips the loop and leaves the bare name.
    f.create = QStringLiteral("create function %1(@%2 int) \r\n").arg(function, param) +
               QStringLiteral("  returns varchar(1024) \r\n") + QStringLiteral("  as \r\n") +
               QStringLiteral("begin \r\n") + QStringLiteral("  declare @lcode varchar(1000) \r\n") +
               QStringLiteral("  declare @%1 varchar(1024) \r\n").arg(var) +
               QStringLiteral("  declare @pname varchar(1000) \r\n ") +
               QStringLiteral("  select @%1 = name, @lcode = lcode \r\n ").arg(var) + fromPiece +
               firstCut +
               QStringLiteral("  while @lcode is not null and @lcode <> '' \r\n") + QStringLiteral("  begin \r\n") +
               QStringLiteral("    select @pname = name from %1 where  lcode = @lcode \r\n").arg(table) +
               QStringLiteral("    set @%1 = @pname + '->' +  @%1 \r\n").arg(var) +
               loopCut +
               QStringLiteral("  end \r\n ") + QStringLiteral("  return @%1 \r\n").arg(var) + QStringLiteral("end ");
    return f;
}

inline std::vector<FullNameFunction> FullNameFunctions() {
    // The from lines admit only a null lcode or one of even length, since cuts of two must end
    // exactly at ''. For a row left out, the select assigns nothing and the function returns null.
    return {
        MakeFullNameFunction(QStringLiteral("gettradertypefullname"), QStringLiteral("tradertypeid"),
                             QStringLiteral("tradertypename"), QStringLiteral("crm_tradertype"),
                             QStringLiteral("tradetypeid"),
                             QStringLiteral("  from crm_tradertype   where tradetypeid = @tradertypeid and (lcode is null or len(lcode) % 2 = 0) \r\n "), false),
        MakeFullNameFunction(QStringLiteral("getietypefullname"), QStringLiteral("ietypeid"),
                             QStringLiteral("ietypename"), QStringLiteral("ietype"), QStringLiteral("ietypeid"),
                             QStringLiteral("  from ietype  where ietypeid = @ietypeid and (lcode is null or len(lcode) % 2 = 0) \r\n "), false),
        MakeFullNameFunction(QStringLiteral("getgoodstypefullname"), QStringLiteral("goodstypeid"),
                             QStringLiteral("goodstypename"), QStringLiteral("goodstype"),
                             QStringLiteral("goodstypeid"),
                             QStringLiteral("  from goodstype  where goodstypeid = @goodstypeid and (lcode is null or len(lcode) % 2 = 0) \r\n "), false),
        MakeFullNameFunction(QStringLiteral("getareafullname"), QStringLiteral("areaid"), QStringLiteral("areaname"),
                             QStringLiteral("area"), QStringLiteral("areaid"),
                             QStringLiteral("  from area  where areaid = @areaid and (lcode is null or len(lcode) % 2 = 0) \r\n "), true),
    };
}

}  // namespace standin_test
