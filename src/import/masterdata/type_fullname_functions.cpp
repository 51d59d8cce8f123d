#include "import/masterdata/type_fullname_functions.h"

namespace import::masterdata {

QStringList SourceFunctionStatements(const TypeFunctionNames& n) {
    const QString drop = QStringLiteral(R"(
IF EXISTS (SELECT * FROM sys.objects
  WHERE object_id = OBJECT_ID(N'[dbo].[%1]') AND type in (N'FN', N'IF', N'TF', N'FS', N'FT'))
  DROP FUNCTION [dbo].[%1]
)").arg(n.sourceFunction);
    // The code and each ancestor's name are as wide as the full name: a varchar counts bytes
    // on a GBK server, so 64 would cut an ancestor's name after 32 Chinese characters and
    // its children would lose their parent. LEN leaves trailing blanks out, so an empty or
    // blank code counts 0: it stands for no code, as NULL does, and the type keeps its own
    // name, where cutting two characters off it would fail on a negative length and end
    // every caller. A type whose code has an odd length has no full name (NULL), and so has
    // one with an ancestor the table lacks: SELECT @v = ... keeps the value @v had when no row
    // matches, so the ancestor's name is cleared before each look-up, or the level above would
    // stand in for the missing one ("F->F->E").
    // Each level's name goes in without its trailing blanks (substring to LEN, the server's
    // own reading of a name): the server does not count them when it compares names, so
    // "华东 " and "华东" are one area, and its children must get one full name whichever
    // spelling the account set holds, here and in the target's function alike.
    const QString create = QStringLiteral(R"(
create function %1(@%2 int)
  returns varchar(1024)
  as
begin
  declare @lcode varchar(1000)
  declare @%3 varchar(1024)
  declare @pname varchar(1000)
  select @%3 = substring(name,1,len(name)), @lcode = lcode
    from %4 where %5 = @%2 and (lcode is null or len(lcode) % 2 = 0)
  set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end
  while @lcode is not null and @lcode <> ''
  begin
    set @pname = null
    select @pname = substring(name,1,len(name)) from %4 where lcode = @lcode
    set @%3 = @pname + '->' + @%3
    set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end
  end
  return @%3
end
)").arg(n.sourceFunction, n.sourceParam, n.sourceVariable, n.sourceTable, n.sourceIdColumn);
    return {drop, create};
}

QStringList TargetFunctionStatements(const TypeFunctionNames& n) {
    // The code and the ancestor's name pass through variables as wide as the full name, so
    // a long name or a deep code cannot make the function fail. A type whose code has an odd
    // length has no full name (NULL): its code cannot be walked two characters at a time.
    // A blank code is no code, whatever its length: it (and whatever a cut leaves shorter than
    // a level) stands for no code, as NULL does, and the type keeps its own name, where cutting
    // two characters off it would fail on a negative length and take every caller's query along.
    // Names go in without their trailing blanks, as in the source's function.
    const QString create = QStringLiteral(R"(
CREATE OR REPLACE FUNCTION public.%1(
    _%2 int
)
RETURNS varchar(1000)
    LANGUAGE 'plpgsql'
    COST 100
    VOLATILE PARALLEL UNSAFE
AS $BODY$
  declare _fullname varchar(1000);
  declare _lcode varchar(1000);
  declare _pname varchar(1000);
begin
  select rtrim(name),lcode
    from %3 where %4 = _%2
     and (lcode is null or btrim(lcode) = '' or length(lcode) % 2 = 0) into _fullname,_lcode ;
  _lcode = case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end;
  while _lcode is not null and _lcode <> '' loop
    select rtrim(name) from %3 where lcode = _lcode into _pname ;
    _fullname = _pname || '->' || _fullname ;
    _lcode = case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end;
  end loop;
  return _fullname ;
end
$BODY$;
)").arg(n.targetFunction, n.targetParam, n.targetTable, n.targetIdColumn);
    const QString owner = QStringLiteral("ALTER FUNCTION public.%1(int) OWNER TO postgres;").arg(n.targetFunction);
    return {create, owner};
}

}  // namespace import::masterdata
