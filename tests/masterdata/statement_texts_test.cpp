// The full-name functions are sent as the account sets' own products would have written
// them (runs of whitespace made one blank, as the servers read them).
#include "masterdata_env.h"

#include <optional>

#include "support/recording_providers.h"
#include "support/sql_text.h"

namespace mdtest {
namespace {

using testsupport::OneBlank;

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
        QStringLiteral(R"(
            IF EXISTS (SELECT * FROM sys.objects
                       WHERE object_id = OBJECT_ID(N'[dbo].[gettradertypefullname]')
                         AND type in (N'FN', N'IF', N'TF', N'FS', N'FT'))
            DROP FUNCTION [dbo].[gettradertypefullname])"),
        QStringLiteral(R"(
            create function gettradertypefullname(@tradertypeid int)
              returns varchar(1024)
              as
            begin
              declare @lcode varchar(1000)
              declare @tradertypename varchar(1024)
              declare @pname varchar(1000)
              select @tradertypename = name, @lcode = lcode
              from crm_tradertype where tradetypeid = @tradertypeid and (lcode is null or len(lcode) % 2 = 0)
              set @lcode = case when len(@lcode) >= 2 then substring(@lcode, 1,len(@lcode)-2) end
              while @lcode is not null and @lcode <> ''
              begin
                select @pname = name from crm_tradertype where lcode = @lcode
                set @tradertypename = @pname + '->' + @tradertypename
                set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1, len(@lcode)-2) end
              end
              return @tradertypename
            end)"),
    };
    EXPECT_EQ(OneBlank(sourceCommands), OneBlank(source));
    // The code and ancestor variables are as wide as the full name, so a long name cannot
    // make the function fail; a type with an odd-length code has no full name.
    const QStringList target = {
        QStringLiteral(R"(
            CREATE OR REPLACE FUNCTION public.fn_gettradertypefullname(
                 _tradertypeid int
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
              select name,lcode
                  from l_tradertype where tradetypeid = _tradertypeid
                   and (lcode is null or btrim(lcode) = '' or length(lcode) % 2 = 0) into _fullname,_lcode ;
              _lcode = case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end;
              while _lcode is not null and _lcode <> '' loop
                select name from l_tradertype where lcode = _lcode into _pname ;
                _fullname = _pname || '->' || _fullname ;
                _lcode = case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end;
              end loop;
              return _fullname ;
            end
            $BODY$;)"),
        QStringLiteral(R"(ALTER FUNCTION public.fn_gettradertypefullname(int) OWNER TO postgres;)"),
    };
    EXPECT_EQ(OneBlank(targetCommands), OneBlank(target));
}

TEST_F(StatementTextTest, AreaFunctionSpellsItsOwnCuts) {
    base.ImportAreas();
    ASSERT_EQ(sourceCommands.size(), 2);
    EXPECT_EQ(OneBlank(sourceCommands[1]), OneBlank(QStringLiteral(R"(
        create function getareafullname(@areaid int)
          returns varchar(1024)
          as
        begin
          declare @lcode varchar(1000)
          declare @areaname varchar(1024)
          declare @pname varchar(1000)
          select @areaname = name, @lcode = lcode
          from area where areaid = @areaid and (lcode is null or len(lcode) % 2 = 0)
          set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end
          while @lcode is not null and @lcode <> ''
          begin
            select @pname = name from area where lcode = @lcode
            set @areaname = @pname + '->' + @areaname
            set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end
          end
          return @areaname
        end)")));
    ASSERT_EQ(targetCommands.size(), 2);
    EXPECT_TRUE(OneBlank(targetCommands[0]).contains(OneBlank(QStringLiteral(R"(
        from l_area where areaid = _areaid
         and (lcode is null or btrim(lcode) = '' or length(lcode) % 2 = 0) into _fullname,_lcode ;)"))));
}

}  // namespace
}  // namespace mdtest
