// The full-name functions are sent as the account sets' own products would have written
// them: the statements are compared as sent, byte for byte.
#include "masterdata_env.h"

#include <optional>

#include "support/recording_providers.h"

namespace mdtest {
namespace {

class StatementTextTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        recording_.emplace(base, &source_, &target_);
    }
    void TearDown() override { recording_.reset(); }

    testsupport::RecordedStatements source_;
    testsupport::RecordedStatements target_;
    QStringList& sourceCommands = source_.commands;
    QStringList& targetCommands = target_.commands;

private:
    std::optional<testsupport::RecordingProviders> recording_;
};

TEST_F(StatementTextTest, TraderTypeFunctionsAreSentAsWritten) {
    base.ImportTraderTypes();
    const QStringList source = {
        QStringLiteral("IF  EXISTS (SELECT * FROM sys.objects  \r\n"
                       " WHERE object_id = OBJECT_ID(N'[dbo].[gettradertypefullname]') AND type in (N'FN', N'IF', N'TF', N'FS', N'FT')) \r\n"
                       " DROP FUNCTION [dbo].[gettradertypefullname] "),
        QStringLiteral("create function gettradertypefullname(@tradertypeid int) \r\n"
                       "  returns varchar(1024) \r\n"
                       "  as \r\n"
                       "begin \r\n"
                       "  declare @lcode varchar(1000) \r\n"
                       "  declare @tradertypename varchar(1024) \r\n"
                       "  declare @pname varchar(1000) \r\n "
                       "  select @tradertypename = name, @lcode = lcode \r\n "
                       "  from crm_tradertype   where tradetypeid = @tradertypeid and (lcode is null or len(lcode) % 2 = 0) \r\n "
                       "  set @lcode = case when len(@lcode) >= 2 then substring(@lcode, 1,len(@lcode)-2) end \r\n"
                       "  while @lcode is not null and @lcode <> '' \r\n"
                       "  begin \r\n"
                       "    select @pname = name from crm_tradertype where  lcode = @lcode \r\n"
                       "    set @tradertypename = @pname + '->' +  @tradertypename \r\n"
                       "    set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1, len(@lcode)-2) end \r\n"
                       "  end \r\n "
                       "  return @tradertypename \r\n"
                       "end "),
    };
    EXPECT_EQ(sourceCommands, source);
    // The code and ancestor variables are as wide as the full name, so a long name cannot
    // make the function fail; a type with an odd-length code has no full name.
    const QStringList target = {
        QStringLiteral("CREATE OR REPLACE FUNCTION public.fn_gettradertypefullname( \r\n"
                       "     _tradertypeid int \r\n"
                       " ) \r\n"
                       " RETURNS varchar(1000) \r\n"
                       "      LANGUAGE 'plpgsql' \r\n"
                       "    COST 100 \r\n"
                       "   VOLATILE PARALLEL UNSAFE \r\n"
                       " AS $BODY$ \r\n"
                       "   declare  _fullname varchar(1000); \r\n"
                       "   declare  _lcode varchar(1000); \r\n"
                       "   declare  _pname varchar(1000); \r\n"
                       " begin \r\n"
                       "   select  name,lcode \r\n"
                       "       from l_tradertype where tradetypeid = _tradertypeid and (lcode is null or btrim(lcode) = '' or length(lcode) % 2 = 0) into _fullname,_lcode  ; \r\n"
                       "   _lcode = case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end; \r\n"
                       "   while _lcode is not null and _lcode <> '' loop \r\n"
                       "     select name from l_tradertype where lcode = _lcode into _pname ; \r\n"
                       "     _fullname = _pname || '->' || _fullname ; \r\n"
                       "     _lcode = case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end; \r\n"
                       "   end loop; \r\n"
                       "   return _fullname ; \r\n"
                       " end \r\n"
                       "$BODY$; \r\n"),
        QStringLiteral(" ALTER FUNCTION public.fn_gettradertypefullname(int) \r\n"
                       "   OWNER TO postgres; "),
    };
    EXPECT_EQ(targetCommands, target);
}

TEST_F(StatementTextTest, AreaFunctionSpellsItsOwnCuts) {
    base.ImportAreas();
    ASSERT_EQ(sourceCommands.size(), 2);
    EXPECT_EQ(sourceCommands[1], QStringLiteral("create function getareafullname(@areaid int) \r\n"
                                                "  returns varchar(1024) \r\n"
                                                "  as \r\n"
                                                "begin \r\n"
                                                "  declare @lcode varchar(1000) \r\n"
                                                "  declare @areaname varchar(1024) \r\n"
                                                "  declare @pname varchar(1000) \r\n "
                                                "  select @areaname = name, @lcode = lcode \r\n "
                                                "  from area  where areaid = @areaid and (lcode is null or len(lcode) % 2 = 0) \r\n "
                                                "  set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end \r\n"
                                                "  while @lcode is not null and @lcode <> '' \r\n"
                                                "  begin \r\n"
                                                "    select @pname = name from area where  lcode = @lcode \r\n"
                                                "    set @areaname = @pname + '->' +  @areaname \r\n"
                                                "    set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end \r\n"
                                                "  end \r\n "
                                                "  return @areaname \r\n"
                                                "end "));
    ASSERT_EQ(targetCommands.size(), 2);
    EXPECT_TRUE(targetCommands[0].contains(
        QStringLiteral("       from l_area where areaid = _areaid and (lcode is null or btrim(lcode) = '' or length(lcode) % 2 = 0) into _fullname,_lcode  ; \r\n")));
}

}  // namespace
}  // namespace mdtest
