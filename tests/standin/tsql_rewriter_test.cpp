// The T-SQL rewriter on its own: what each construct the tool sends becomes, and what it
// refuses. The database tests (standin_session_test.cpp) run the same constructs for real.
#include <gtest/gtest.h>

#include "data/errors.h"
#include "support/tsql_rewriter.h"
#include "tsql_texts.h"

using testsupport::RewriteTSql;

namespace {

// One row of the rewrite table. The comparison is exact text, so spacing and keyword case count: a
// statement passed through keeps its double spaces and line breaks, while one that is rebuilt,
// such as CREATE TABLE, takes the rewriter's own layout.
struct RewriteCase {
    // Decoded as UTF-8, so the Chinese literals in the table hold only when the compiler stores
    // narrow strings as UTF-8.
    const char* tsql;
    // The whole expected result. Leading blanks and a closing semicolon are gone from it, but a
    // trailing blank of a passed-through statement stays, as in the update of gcm.
    const char* pg;
};

// A refusal thrown by RewriteTSql is not caught here. In the table loop below it therefore ends
// the test at that row, and the rows after it go unchecked.
QString Rewrite(const char* tsql) { return RewriteTSql(QString::fromUtf8(tsql)); }

}  // namespace

// A varchar length counts GB18030 bytes, so varchar(5) holds two common Chinese characters of two
// bytes each plus one ASCII letter. An nvarchar length counts UTF-16 units: length() counts
// characters, and the regexp_replace strips everything below U+10000 so that characters needing
// two units are counted once more. The letter a followed by one such character gives 2 + 1 = 3.
TEST(TSqlRewriter, RewritesEachConstructOfTheSubset) {
    // Three collations are told apart: Chinese_PRC_BIN becomes "C", database_default becomes
    // dbo.standin_ci, and a temporary table's text column with no COLLATE gets dbo.standin_tempdb.
    // Names that end up quoted are lowered, #Shop to "#shop", because PostgreSQL compares quoted
    // names case-sensitively. LEN ignores trailing blanks, hence the rtrim inside length(). A "+"
    // turns into "||" only with evidence of a string, such as a literal or substring() beside it;
    // two bare columns keep "+".
    const RewriteCase cases[] = {
        // temporary tables, as the mapping tables are built and read
        {"IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = OBJECT_ID(N'tempdb..#shop') AND type in "
         "(N'U'))  DROP TABLE  #shop",
         "DROP TABLE IF EXISTS \"#shop\""},
        {" create table #shop(name varchar(61) COLLATE Chinese_PRC_BIN , shopid int )",
         "CREATE TEMP TABLE \"#shop\"(\"name\" bpchar COLLATE \"C\" CHECK (octet_length(convert_to(\"name\"::text, "
         "'GB18030')) <= 61), \"shopid\" int)"},
        {" create table #goodsunit(unitname varchar(21) collate database_default , rate numeric(38,8) )",
         "CREATE TEMP TABLE \"#goodsunit\"(\"unitname\" bpchar collate dbo.standin_ci CHECK (octet_length(convert_to("
         "\"unitname\"::text, 'GB18030')) <= 21), \"rate\" numeric(38,8))"},
        {" create table #t(name varchar(5))",
         "CREATE TEMP TABLE \"#t\"(\"name\" bpchar COLLATE dbo.standin_tempdb CHECK (octet_length(convert_to("
         "\"name\"::text, 'GB18030')) <= 5))"},
        // nvarchar(n): n UTF-16 code units; nvarchar(max): any text
        {" create table #name_rule(n nvarchar(200) collate database_default , i int )",
         "CREATE TEMP TABLE \"#name_rule\"(\"n\" bpchar collate dbo.standin_ci CHECK (length(\"n\"::text) + "
         "length(regexp_replace(\"n\"::text COLLATE \"C\", '[^\\U00010000-\\U0010FFFF]', '', 'g')) <= 200), \"i\" int)"},
        {" create table #name_rule(n nvarchar(max) collate database_default , i int )",
         "CREATE TEMP TABLE \"#name_rule\"(\"n\" bpchar collate dbo.standin_ci, \"i\" int)"},
        {" create table #t(id bigint , isbatch bit , made datetime )",
         "CREATE TEMP TABLE \"#t\"(\"id\" bigint, \"isbatch\" smallint, \"made\" timestamp(3))"},
        {" create index idx_shop_name on #shop(name)", "CREATE INDEX idx_shop_name ON \"#shop\"(name)"},
        {"create index idx_goods_name2 on #goods(name,specs) ", "CREATE INDEX idx_goods_name2 ON \"#goods\"(name,specs) "},
        {"select * from #shop", "select * from \"#shop\""},
        {"select a.name from #Shop a", "select a.name from \"#shop\" a"},
        // rows posted through a query: the data layer's INSERT, quoted or not
        {"insert into \"#goods\" (\"name\",\"goodsid\") values (?,?)",
         "insert into \"#goods\" (\"name\",\"goodsid\") values (?,?)"},
        {"insert into #goods(name,goodsid) values (?,?),(?,?)",
         "insert into \"#goods\"(name,goodsid) values (?,?),(?,?)"},
        // the function drop idiom
        {"IF  EXISTS (SELECT * FROM sys.objects  \r\n WHERE object_id = OBJECT_ID(N'[dbo].[getareafullname]') AND "
         "type in (N'FN', N'IF', N'TF', N'FS', N'FT')) \r\n DROP FUNCTION [dbo].[getareafullname] ",
         "DROP FUNCTION IF EXISTS \"dbo\".\"getareafullname\""},
        // names and literals
        {"select g.[name] from [dbo].[Goods] g", "select g.\"name\" from \"dbo\".\"goods\" g"},
        {"select * from dbo.goods where name = N'中文'", "select * from dbo.goods where name = '中文'"},
        {"select '#x [y] isnull(a) + N''z''' as s", "select '#x [y] isnull(a) + N''z''' as s"},
        // a backslash right before a line break continues the literal, both dropped; one kept
        // ends its literal and the next goes on
        {"select N'a\\\nb', 'c\\\r\nd', (N'e\\' + N'\nf')", "select 'ab', 'cd', ('e\\' || '\nf')"},
        {"select a.*,dbo.getgoodstypefullname(a.goodstypeid) as goodstypefullname from goods a",
         "select a.*,dbo.getgoodstypefullname(a.goodstypeid) as goodstypefullname from goods a"},
        // built-in functions
        {"select 1 from goods g  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') ",
         "select 1 from goods g  left join \"#goods\" ng on g.name  = ng.name and coalesce(ng.specs,'') = "
         "coalesce(g.specs,'') "},
        {"select len(name), substring(name, 1, len(name)-2) from t",
         "select length(rtrim(name)), substring(name, 1, length(rtrim(name))-2) from t"},
        {" select year(a.creddate) as nyear,MONTH(a.creddate) as nmonth from credence a group by "
         "year(a.creddate),MONTH(a.creddate)",
         "select cast(extract(year from a.creddate) as int) as nyear,cast(extract(month from a.creddate) as int) as "
         "nmonth from credence a group by cast(extract(year from a.creddate) as int),cast(extract(month from "
         "a.creddate) as int)"},
        {"select sum(currwl) as wl, count(*) as n, min(a), max(b) from astbalance",
         "select sum(currwl) as wl, count(*) as n, min(a), max(b) from astbalance"},
        {"select name from t where name = 'a' COLLATE Chinese_PRC_BIN",
         "select name from t where name = 'a' COLLATE \"C\""},
        {"select name from t where name = 'a' collate DATABASE_DEFAULT",
         "select name from t where name = 'a' collate dbo.standin_ci"},
        // LIKE ignores case under the account set's collation
        {"select name from t where name like 'a%' and code not like '0_'",
         "select name from t where name COLLATE \"C\" ILIKE 'a%' and code COLLATE \"C\" NOT ILIKE '0_'"},
        // "+" that adds stays; "+" next to a string concatenates
        {"select 1 from client a left join subject sub1 on  sub1.relevantid = 113 * 100000 + a.clientid ",
         "select 1 from client a left join subject sub1 on  sub1.relevantid = 113 * 100000 + a.clientid "},
        {"select 1 from t a where a.inqty + a.outqty - a.refqty > 0 and a.unitqty > a.returnqty + a.settledqty ",
         "select 1 from t a where a.inqty + a.outqty - a.refqty > 0 and a.unitqty > a.returnqty + a.settledqty "},
        {"select v.shouldpayamt + d.amount as shouldpayamt from v, d",
         "select v.shouldpayamt + d.amount as shouldpayamt from v, d"},
        {"select name + '->' + specs from goods", "select name || '->' || specs from goods"},
        {"select substring(name,1,2) + code from goods", "select substring(name,1,2) || code from goods"},
        // statements passed on as they are
        {" update gcm set name ='折扣' where name ='折扣核算' ", "update gcm set name ='折扣' where name ='折扣核算' "},
        {"select nc.deprmethodid from depreciate c     left join #fadeprmethod nc \r\n       on case when c.name "
         "='平均年限法（一）' or c.name ='平均年限法（二）' then '平均年限法' else c.name end = nc.name ",
         "select nc.deprmethodid from depreciate c     left join \"#fadeprmethod\" nc \r\n       on case when c.name "
         "='平均年限法（一）' or c.name ='平均年限法（二）' then '平均年限法' else c.name end = nc.name "},
        {"delete from \"#shop\" where \"shopid\" = ?;", "delete from \"#shop\" where \"shopid\" = ?"},
        {"select c.name from flow c inner join #cashflow nc on cast(c.cashid as varchar(20)) = nc.code",
         "select c.name from flow c inner join \"#cashflow\" nc on cast(c.cashid as varchar(20)) = nc.code"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every differing row, each
    // labelled with its source statement.
    for (const RewriteCase& c : cases) EXPECT_EQ(Rewrite(c.tsql), QString::fromUtf8(c.pg)) << c.tsql;
}

// Refusing matters where a pass-through would change the meaning. In T-SQL '1' + 2 is the number
// 3, while a "||" would give '12'. In a.x + b.y + 'z' the first "+" may add or concatenate, and
// the text alone does not tell which. The drop idioms are accepted only when the object tested and
// the object dropped are the same, so #store against #shop is refused.
TEST(TSqlRewriter, RefusesWhatItDoesNotKnowAndNamesIt) {
    const struct {
        // The length rows sit one past the limit: 4001 for nvarchar and 8001 for varchar.
        // varchar(max) is refused although nvarchar(max) is accepted in the table above.
        const char* tsql;
        // A part of the message, matched case-sensitively: "TOP" must appear in capitals even
        // though the statement writes it in small letters.
        const char* named;
    } cases[] = {
        {"select top 10 * from shop", "TOP"},
        {"exec sp_who", "EXEC"},
        {"GO", "GO"},
        {"insert into shop(name) values ('a') select @@IDENTITY", "@@IDENTITY"},
        {"select * from shop with (nolock)", "WITH (...)"},
        {"select getdate()", "getdate()"},
        {"select convert(varchar(10), billdate, 120) from recieved", "convert()"},
        {"select name into #copy from shop", "SELECT ... INTO"},
        {"select 1; select 2", "several statements"},
        {"declare @x int", "DECLARE"},
        {"select @x", "@x"},
        {"create view v as select 1", "CREATE VIEW"},
        {"create table shop2(name varchar(10))", "permanent table"},
        {"create table #t(m money)", "money"},
        {"create table #t(n varchar(max))", "max"},
        {"create table #t(n nvarchar(4001))", "at most 4000"},
        {"create table #t(n varchar(8001))", "at most 8000"},
        {"select name collate Chinese_PRC_CI_AS from shop", "Chinese_PRC_CI_AS"},
        {"IF OBJECT_ID('tempdb..#shop') IS NOT NULL DROP TABLE #shop", "IF statement"},
        {"IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = OBJECT_ID(N'tempdb..#store') AND type in "
         "(N'U'))  DROP TABLE  #shop",
         "another object"},
        {"IF  EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[f]') AND type in (N'FN', N'IF', "
         "N'TF', N'FS', N'FT')) DROP FUNCTION [dbo].[g]",
         "another object"},
        {"select '1' + 2", "between a string and a number"},
        {"select a.x + b.y + 'z' from a, b", "mixing"},
        {"select 'a' + b.x - 1 from b", "mixing"},
        {"select a || b from t", "'||'"},
        {"select 'open", "unterminated string literal"},
        {"select (1", "unbalanced parentheses"},
        {"create function f(@a int) returns int as begin if @a > 0 return 1 return 0 end", "'if'"},
        {"create function f(@a int) returns int as begin set @b = 1 return @a end", "undeclared variable @b"},
    };
    // Each row has its own try block, so a refusal in one row does not keep the following rows
    // from running.
    for (const auto& c : cases) {
        try {
            // The result is kept only so that the failure message can show what a wrongly accepted
            // statement was turned into.
            const QString pg = RewriteTSql(QString::fromUtf8(c.tsql));
            // Needed because a normal return would otherwise skip the catch block and let the row
            // pass unchecked.
            ADD_FAILURE() << c.tsql << " passed as: " << pg.toStdString();
        } catch (const data::EDatabaseError& e) {
            // Other exception types are not caught here and would end the test, so a refusal has
            // to be an EDatabaseError.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.named))) << c.tsql << " -> " << e.Message().toStdString();
            // The prefix marks the refusal as the rewriter's own, so a message that merely happens
            // to contain the named text is not enough.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("source stand-in"))) << e.Message().toStdString();
        }
    }
}

// The server cannot index an nvarchar(max) column: neither can the stand-in, though the
// table was made by an earlier statement. Its other columns and a later table of the same
// name without it may be indexed.
TEST(TSqlRewriter, AnIndexOnAnUnboundedTextColumnIsRefused) {
    // The result is dropped because the call matters for what the rewriter remembers. A CREATE
    // INDEX text carries no column types, so the refusal below can rest only on this earlier call,
    // and the order of the calls in this test must stay.
    RewriteTSql(QStringLiteral(" create table #long_names(name nvarchar(max) collate database_default , id int )"));
    // The refusal goes by column, not by table: id is an int and may be indexed although name in
    // the same table may not.
    EXPECT_EQ(RewriteTSql(QStringLiteral(" create index idx_long_names_id on #long_names(id)")),
              QStringLiteral("CREATE INDEX idx_long_names_id ON \"#long_names\"(id)"));
    try {
        RewriteTSql(QStringLiteral(" create index idx_long_names_name on #long_names(name)"));
        ADD_FAILURE() << "an index on nvarchar(max) passed";
    } catch (const data::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nvarchar(max) column name"))) << e.Message().toStdString();
    }
    // The second CREATE must replace what was remembered under this table name, with no DROP in
    // between. If the old entry survived, the index on name would still be refused.
    RewriteTSql(QStringLiteral(" create table #long_names(name nvarchar(200) collate database_default , id int )"));
    // The same statement that was refused above now passes, since name is limited to 200 units.
    EXPECT_EQ(RewriteTSql(QStringLiteral(" create index idx_long_names_name on #long_names(name)")),
              QStringLiteral("CREATE INDEX idx_long_names_name ON \"#long_names\"(name)"));
}

// A T-SQL SELECT that assigns variables leaves them unchanged when no row matches and keeps the
// last row's values when several do. SELECT INTO in plpgsql would set them to null on no row, so
// each such SELECT becomes a FOR loop over a record, with the columns aliased c1, c2 by position.
// The explicit varchar casts cut an overlong value silently, as T-SQL assignment does, where a
// plain plpgsql assignment would raise an error.
TEST(TSqlRewriter, TranslatesAFullNameFunctionIntoPlpgsqlKeepingTSqlAssignment) {
    // Copied by value, so it stays valid after the returned list is gone. The list must not be
    // empty, and its first entry must be gettradertypefullname, the function the expected text is
    // written for.
    const standin_test::FullNameFunction f = standin_test::FullNameFunctions().front();
    // With a code of 010203 the first cut leaves 0102, the next 01, and the last an empty string,
    // which ends the WHILE; each pass puts the parent's name and '->' in front. The even-length
    // filter keeps the cut from reaching a negative length, which PostgreSQL's substring rejects:
    // a length of 1 would ask for 1 - 2 = -1. If no row matches, @lcode stays null, the WHILE is
    // skipped and the result is null.
    const QString expected = QStringLiteral(
        "CREATE FUNCTION \"dbo\".\"gettradertypefullname\"(\"@tradertypeid\" int) RETURNS varchar(1024) LANGUAGE "
        "plpgsql AS $tsql$\n"
        "DECLARE\n"
        "  \"@lcode\" varchar(1000);\n"
        "  \"@tradertypename\" varchar(1024);\n"
        "  \"@pname\" varchar(1000);\n"
        "  \"@@row\" record;\n"
        "BEGIN\n"
        "  FOR \"@@row\" IN SELECT name AS c1, lcode AS c2 from crm_tradertype   where tradetypeid = "
        "\"@tradertypeid\" and (lcode is null or length(rtrim(lcode)) % 2 = 0) LOOP\n"
        "    \"@tradertypename\" := (\"@@row\".c1)::varchar(1024);\n"
        "    \"@lcode\" := (\"@@row\".c2)::varchar(1000);\n"
        "  END LOOP;\n"
        "  \"@lcode\" := (substring(\"@lcode\", 1,length(rtrim(\"@lcode\"))-2))::varchar(1000);\n"
        "  WHILE \"@lcode\" is not null and \"@lcode\" <> '' LOOP\n"
        "    FOR \"@@row\" IN SELECT name AS c1 from crm_tradertype where  lcode = \"@lcode\" LOOP\n"
        "      \"@pname\" := (\"@@row\".c1)::varchar(1000);\n"
        "    END LOOP;\n"
        "    \"@tradertypename\" := (\"@pname\" || '->' ||  \"@tradertypename\")::varchar(1024);\n"
        "    \"@lcode\" := (substring(\"@lcode\",1, length(rtrim(\"@lcode\"))-2))::varchar(1000);\n"
        "  END LOOP;\n"
        "  RETURN (\"@tradertypename\")::varchar(1024);\n"
        "END\n"
        "$tsql$");
    // The whole text is compared, so blanks carried over from the source, such as the two before
    // "@tradertypename", are part of the expectation.
    EXPECT_EQ(RewriteTSql(f.create), expected);
}

// Only fragments are checked, which leaves the header and the declarations free to change. For @n
// = 3 the function counts @i from 0 to 3 and returns 3.
TEST(TSqlRewriter, FunctionBodyFormsBeyondTheFullNameFunctions) {
    // A SELECT without FROM assigns directly; a single-statement WHILE body; numbers add.
    const QString pg = RewriteTSql(QStringLiteral(
        "create function dbo.f(@n int) returns int as begin declare @i int, @s varchar(10) "
        "select @i = 0, @s = 'x' while @i < @n set @i = @i + 1 return @i end"));
    // Without FROM there is exactly one row, so no loop is needed and the assignments follow in
    // written order. The int takes no cast, while the varchar(10) gets one to keep T-SQL's silent
    // cut.
    EXPECT_TRUE(pg.contains(QStringLiteral("\"@i\" := 0;\n  \"@s\" := ('x')::varchar(10);"))) << pg.toStdString();
    // END LOOP must come right after the single SET. Were the RETURN drawn into the loop, a call
    // with 3 would give 1. The "+" stays an addition because neither operand is a string.
    EXPECT_TRUE(pg.contains(QStringLiteral("WHILE \"@i\" < \"@n\" LOOP\n    \"@i\" := \"@i\" + 1;\n  END LOOP;")))
        << pg.toStdString();
    EXPECT_TRUE(pg.contains(QStringLiteral("RETURN \"@i\";"))) << pg.toStdString();
}

// Cutting a statement at successive points checks that running out of text is reported as a
// refusal wherever it happens, not answered with partial SQL.
TEST(TSqlRewriter, TruncatedStatementsAreRefusedNotMisread) {
    // Not every row is a plain cut: one has an END too many, one tests an empty object name, and
    // one gives varchar no length. The first three hold no statement at all, and that too is
    // refused rather than returned as empty text.
    const char* cases[] = {"",
                           "   ",
                           ";",
                           "create",
                           "create table",
                           "create table #t",
                           "create table #t(",
                           "create table #t()",
                           "create table #t(a)",
                           "create table #t(a varchar)",
                           "create index",
                           "create index i",
                           "create index i on",
                           "create index i on #t",
                           "create unique",
                           "create function",
                           "create function f",
                           "create function f(",
                           "create function f(@a int)",
                           "create function f(@a int) returns",
                           "create function f(@a int) returns int as",
                           "create function f(@a int) returns int as begin",
                           "create function f(@a int) returns int as begin return end",
                           "create function f(@a int) returns int as begin set @a end",
                           "create function f(@a int) returns int as begin select @a end",
                           "create function f(@a int) returns int as begin while end",
                           "create function f(@a int) returns int as begin return @a end end",
                           "if",
                           "if exists",
                           "IF  EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'') AND type in (N'FN', "
                           "N'IF', N'TF', N'FS', N'FT')) DROP FUNCTION [dbo].[f]",
                           "select isnull(",
                           "select a collate"};
    // Passes only for EDatabaseError; a normal return or another exception type fails the row, and
    // the loop still goes on. The message text is not checked here.
    for (const char* c : cases) EXPECT_THROW(RewriteTSql(QString::fromUtf8(c)), data::EDatabaseError) << c;
}
