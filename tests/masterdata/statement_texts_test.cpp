// The full-name functions are sent as the account sets' own products would have written
// them (runs of whitespace made one blank, as the servers read them).
#include "masterdata_env.h"

#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace mdtest {
namespace {

using testsupport::OneBlank;

class StatementTextTest : public testsupport::RecordingTest<MasterDataTest> {
protected:
    QStringList& sourceCommands = source_.commands;
    QStringList& targetCommands = target_.commands;
};

TEST_F(StatementTextTest, TraderTypeFunctionsAreSentAsWritten) {
    import::masterdata::ImportTraderTypes(base);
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
              select @tradertypename = substring(name,1,len(name)), @lcode = lcode
              from crm_tradertype where tradetypeid = @tradertypeid and (lcode is null or len(lcode) % 2 = 0)
              set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end
              while @lcode is not null and @lcode <> ''
              begin
                set @pname = null
                select @pname = substring(name,1,len(name)) from crm_tradertype where lcode = @lcode
                set @tradertypename = @pname + '->' + @tradertypename
                set @lcode = case when len(@lcode) >= 2 then substring(@lcode,1,len(@lcode)-2) end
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
              select rtrim(name),lcode
                  from l_tradertype where tradetypeid = _tradertypeid
                   and (lcode is null or btrim(lcode) = '' or length(lcode) % 2 = 0) into _fullname,_lcode ;
              _lcode = case when btrim(_lcode) <> '' and length(_lcode) >= 2 then substring(_lcode,1,length(_lcode)-2) end;
              while _lcode is not null and _lcode <> '' loop
                select rtrim(name) from l_tradertype where lcode = _lcode into _pname ;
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

// The area functions, built from the same text as the others, walk a code two characters
// at a time on both sides: the same full name for each code, none for a code of odd length,
// its own name for a type without a code.
TEST_F(StatementTextTest, AreaFunctionsGiveTheSameFullNamesOnBothSides) {
    import::masterdata::ImportAreas(base);
    struct Case {
        const char* lcode;      // nullptr: NULL
        const char* name;
        const char* fullName;   // nullptr: none
    };
    const Case cases[] = {
        {"01", "华东", "华东"},
        {"0101", "上海", "华东->上海"},
        {"010101", "浦东", "华东->上海->浦东"},
        {"02", "华南", "华南"},
        // A name's trailing blanks do not count, as the source compares names: its children
        // get one full name whichever spelling either side holds.
        {"04", "华中 ", "华中"},
        {"0401", "武汉  ", "华中->武汉"},
        {"011", "奇", nullptr},
        {"  ", "空白", "空白"},
        {nullptr, "无码", "无码"},
        // An ancestor the table lacks (no 03): no full name, not the level below standing in
        // for it ("孤枝->孤枝->孤叶").
        {"0301", "孤枝", nullptr},
        {"030101", "孤叶", nullptr},
    };
    QStringList rows;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString lcode = cases[i].lcode ? QStringLiteral("'%1'").arg(QString::fromUtf8(cases[i].lcode))
                                             : QStringLiteral("NULL");
        rows << QStringLiteral("(%1, %2, '%3')").arg(i + 1).arg(lcode, QString::fromUtf8(cases[i].name));
    }
    Source(QStringLiteral("INSERT INTO area (areaid, lcode, name) VALUES ") + rows.join(u','));
    Target(QStringLiteral("INSERT INTO l_area (areaid, lcode, name) VALUES ") + rows.join(u','));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString expected = cases[i].fullName ? QString::fromUtf8(cases[i].fullName) : QStringLiteral("NULL");
        auto source = base.NewSourceQuery(QStringLiteral("select dbo.getareafullname(%1)").arg(i + 1), true);
        EXPECT_EQ(source->Fields(0)->IsNull() ? QStringLiteral("NULL") : source->Fields(0)->AsString(), expected);
        EXPECT_EQ(TargetRows(QStringLiteral("select public.fn_getareafullname(%1)").arg(i + 1)), Rows({{expected}}));
    }
}

}  // namespace
}  // namespace mdtest
