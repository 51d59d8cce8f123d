#include "import/masterdata/type_fullname_functions.h"

namespace shell::masterdata {

QStringList SourceFunctionStatements(const TypeFunctionNames& n) {
    const QString drop =
        QStringLiteral("IF  EXISTS (SELECT * FROM sys.objects  \r\n") +
        QStringLiteral(" WHERE object_id = OBJECT_ID(N'[dbo].[") + n.sourceFunction +
        QStringLiteral("]') AND type in (N'FN', N'IF', N'TF', N'FS', N'FT')) \r\n") +
        QStringLiteral(" DROP FUNCTION [dbo].[") + n.sourceFunction + QStringLiteral("] ");
    const QString var = QStringLiteral("@") + n.sourceVariable;
    // The code and each ancestor's name are as wide as the full name: a varchar counts bytes
    // on a GBK server, so 64 would cut an ancestor's name after 32 Chinese characters and
    // its children would lose their parent.
    const QString create =
        QStringLiteral("create function ") + n.sourceFunction + QStringLiteral("(@") + n.sourceParam +
        QStringLiteral(" int) \r\n") +
        QStringLiteral("  returns varchar(1024) \r\n") +
        QStringLiteral("  as \r\n") +
        QStringLiteral("begin \r\n") +
        QStringLiteral("  declare @lcode varchar(1000) \r\n") +
        QStringLiteral("  declare ") + var + QStringLiteral(" varchar(1024) \r\n") +
        QStringLiteral("  declare @pname varchar(1000) \r\n ") +
        QStringLiteral("  select ") + var + QStringLiteral(" = name, @lcode = lcode \r\n ") +
        n.sourceFromLine +
        n.sourceFirstCut +
        QStringLiteral("  while @lcode is not null and @lcode <> '' \r\n") +
        QStringLiteral("  begin \r\n") +
        QStringLiteral("    select @pname = name from ") + n.sourceTable + QStringLiteral(" where  lcode = @lcode \r\n") +
        QStringLiteral("    set ") + var + QStringLiteral(" = @pname + '->' +  ") + var + QStringLiteral(" \r\n") +
        n.sourceLoopCut +
        QStringLiteral("  end \r\n ") +
        QStringLiteral("  return ") + var + QStringLiteral(" \r\n") +
        QStringLiteral("end ");
    return {drop, create};
}

namespace {

// One level off the walking code. An empty or blank code (and whatever a cut leaves shorter
// than a level) stands for no code, as NULL does: the type keeps its own name, where cutting
// two characters off it would fail on a negative length and take every caller's query along.
const QString kTargetCut =
    QStringLiteral("case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end");

}  // namespace

QStringList TargetFunctionStatements(const TypeFunctionNames& n) {
    // The code and the ancestor's name pass through variables as wide as the full name, so
    // a long name or a deep code cannot make the function fail. A type whose code has an odd
    // length has no full name (NULL): its code cannot be walked two characters at a time.
    // A blank code is no code, whatever its length.
    const QString create =
        QStringLiteral("CREATE OR REPLACE FUNCTION public.") + n.targetFunction + QStringLiteral("( \r\n") +
        QStringLiteral("     _") + n.targetParam + QStringLiteral(" int \r\n") +
        QStringLiteral(" ) \r\n") +
        QStringLiteral(" RETURNS varchar(1000) \r\n") +
        QStringLiteral("      LANGUAGE 'plpgsql' \r\n") +
        QStringLiteral("    COST 100 \r\n") +
        QStringLiteral("   VOLATILE PARALLEL UNSAFE \r\n") +
        QStringLiteral(" AS $BODY$ \r\n") +
        QStringLiteral("   declare  _fullname varchar(1000); \r\n") +
        QStringLiteral("   declare  _lcode varchar(1000); \r\n") +
        QStringLiteral("   declare  _pname varchar(1000); \r\n") +
        QStringLiteral(" begin \r\n") +
        QStringLiteral("   select  name,lcode \r\n") +
        QStringLiteral("       from ") + n.targetTable + QStringLiteral(" where ") + n.targetIdColumn +
        QStringLiteral(" = _") + n.targetParam +
        QStringLiteral(" and (lcode is null or btrim(lcode) = '' or length(lcode) % 2 = 0)") +
        QStringLiteral(" into _fullname,_lcode  ; \r\n") +
        QStringLiteral("   _lcode = ") + kTargetCut + QStringLiteral("; \r\n") +
        QStringLiteral("   while _lcode is not null and _lcode <> '' loop \r\n") +
        QStringLiteral("     select name from ") + n.targetTable + QStringLiteral(" where lcode = _lcode into _pname ; \r\n") +
        QStringLiteral("     _fullname = _pname || '->' || _fullname ; \r\n") +
        QStringLiteral("     _lcode = ") + kTargetCut + QStringLiteral("; \r\n") +
        QStringLiteral("   end loop; \r\n") +
        QStringLiteral("   return _fullname ; \r\n") +
        QStringLiteral(" end \r\n") +
        QStringLiteral("$BODY$; \r\n");
    const QString owner = QStringLiteral(" ALTER FUNCTION public.") + n.targetFunction + QStringLiteral("(int) \r\n") +
                          QStringLiteral("   OWNER TO postgres; ");
    return {create, owner};
}

}  // namespace shell::masterdata
