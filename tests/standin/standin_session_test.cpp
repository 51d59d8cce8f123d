// The stand-in for real: T-SQL sent through a "SQLOLEDB.1" connection runs on a source
// database of the test cluster.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "support/fixtures.h"
#include "support/standin.h"
#include "tsql_texts.h"

namespace {

using Rows = QList<QStringList>;

// gtest builds a new fixture object for each test, so conn_ is a new session each time and no
// temporary table reaches the next test. SetUp fills db_ before it calls Connect, which builds its
// connection string from that name.
class StandInTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::InstallSourceStandIn(); }

    void SetUp() override {
        db_ = testsupport::CreateSourceDatabase(QStringLiteral("standin"));
        conn_ = Connect();
    }

    // Each call opens a session of its own on the same database; the test of two connections
    // relies on that.
    std::unique_ptr<data::TADOConnection> Connect() const {
        auto c = std::make_unique<data::TADOConnection>();
        c->SetConnectionString(testsupport::SourceConnectionString(db_));
        c->Open();
        return c;
    }

    // Every value as text; NULL as a null QString.
    static Rows Read(data::TADOConnection& conn, const QString& tsql) {
        // Rows are kept in the order in which they arrive, so a query that is to give several rows
        // needs an order by to have a fixed answer.
        data::TADOQuery q(&conn);
        q.SetSQL(tsql);
        q.Open();
        Rows rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row << (q.Fields(i)->IsNull() ? QString() : q.Fields(i)->AsString());
            rows << row;
        }
        return rows;
    }
    Rows Read(const QString& tsql) { return Read(*conn_, tsql); }

    // q must be open on a select that has both columns. The row goes to the server at Post, as
    // bound values and not as literals in a statement.
    static void AppendShop(data::TADOQuery& q, const QString& name, int shopid) {
        q.Append();
        q.FieldByName(QStringLiteral("name"))->SetAsString(name);
        q.FieldByName(QStringLiteral("shopid"))->SetAsInteger(shopid);
        q.Post();
    }

    QString db_;
    std::unique_ptr<data::TADOConnection> conn_;
};

// The check for the table lets this run when there is no #shop yet, as at the first build in a
// session; a bare DROP TABLE would fail there.
const QString kDropShop = QStringLiteral(
    "IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = OBJECT_ID(N'tempdb..#shop') AND type in (N'U')) "
    " DROP TABLE  #shop");
// "collate database_default" gives name the account set's collation. Without it, a join with
// shop.name would raise the conflict that a test below expects of such tables.
const QString kCreateShop = QStringLiteral(" create table #shop(name varchar(61) collate database_default , shopid int )");
// The index name is fixed, so two sessions that each build their own #shop use the same one at the
// same time.
const QString kIndexShopName = QStringLiteral(" create index idx_shop_name on #shop(name)");
const QString kIndexShopId = QStringLiteral(" create index idx_shop_id on #shop(shopid)");

// Gives the braces a type. EXPECT_EQ cannot deduce one from a bare braced list, and the
// parentheses keep the commas between rows from splitting the macro's arguments.
Rows R(std::initializer_list<QStringList> rows) { return Rows(rows); }
// The expected value for SQL NULL, in the form in which Read returns it.
QString Null() { return QString(); }

}  // namespace

TEST_F(StandInTest, RunsEachConstructOnTheSourceDatabase) {
    // The details of these rows decide the results. The two blanks after 'ab' do not count in len,
    // which gives 2 and a cut of 'a'. The NULL specs of row 2 makes its whole concatenation NULL.
    // Its time is exactly midnight, so it still falls within an upper bound of '2024-04-30'.
    testsupport::ExecSql(db_, QStringLiteral(
        "create table dbo.standin_item(id int primary key, name varchar(20), specs varchar(20), made timestamp,"
        " qty numeric(18,4), code varchar(10));"
        "insert into dbo.standin_item values (1, 'ab  ', 's1', '2024-03-05 10:00', 1.5, '01'),"
        " (2, '中文', null, '2024-04-30 00:00', 2, '2'), (3, 'x', 's3', '2023-12-31 23:59', 3, 'x');"
        "create table dbo.standin_code(code varchar(10), label varchar(10));"
        "insert into dbo.standin_code values ('01', 'one'), ('2', 'two'), ('5', 'five');"));
    // Joining i.id with c.code compares a number with text: '01' counts as 1 and finds id 1, which
    // a comparison as text would miss. Id 3 has no code of that number and appears only in the
    // left join, where its name 'x' selects '5' and so 'five'. In the arithmetic case 113 * 100000
    // + 1 gives 11300001.
    const struct {
        const char* tsql;
        Rows expected;
    } cases[] = {
        {"select id, isnull(specs,'-') as specs from standin_item order by id",
         R({{"1", "s1"}, {"2", "-"}, {"3", "s3"}})},
        {"select len(name) as n, substring(name,1,len(name)-1) as cut from standin_item where id = 1",
         R({{"2", "a"}})},
        {"select year(made) as y, MONTH(made) as m from standin_item where id = 2", R({{"2024", "4"}})},
        {"select year(made) as y, count(*) as n, sum(qty) as q from standin_item group by year(made) order by "
         "year(made)",
         R({{"2023", "1", "3"}, {"2024", "2", "3.5"}})},
        {"select id from standin_item where made between '2024-03-01' and '2024-04-30' order by id", R({{"1"}, {"2"}})},
        {"select id from standin_item where made <'2024-01-01'", R({{"3"}})},
        {"select id from standin_item where name = N'中文'", R({{"2"}})},
        {"select [name] from [dbo].[standin_item] where [id] = 3", R({{"x"}})},
        {"select s.name from dbo.standin_item s where s.id = 3", R({{"x"}})},
        {"select name + '->' + specs as full_name from standin_item where id in (1, 2) order by id",
         R({{"ab  ->s1"}, {Null()}})},
        {"select 113 * 100000 + id as rel, qty + qty as q from standin_item where id = 1", R({{"11300001", "3"}})},
        {"select i.id, c.label from standin_item i join standin_code c on i.id = c.code order by i.id",
         R({{"1", "one"}, {"2", "two"}})},
        {"select i.id, c.label from standin_code c join standin_item i on c.code = i.id order by i.id",
         R({{"1", "one"}, {"2", "two"}})},
        {"select i.id, c.label from standin_item i left join standin_code c "
         "on case when i.name ='x' then '5' else i.code end = c.code order by i.id",
         R({{"1", "one"}, {"2", "two"}, {"3", "five"}})},
    };
    // All cases fail on this one line, so the statement is added to the message to tell them
    // apart.
    for (const auto& c : cases) EXPECT_EQ(Read(QString::fromUtf8(c.tsql)), c.expected) << c.tsql;

    // Has to follow the cases above, which still need row 3 to be called 'x'. The Chinese literal
    // carries no N here and must be stored intact all the same.
    conn_->Execute(QStringLiteral(" update standin_item set name ='折扣' where name ='x' "));
    EXPECT_EQ(Read(QStringLiteral("select name from standin_item where id = 3")), R({{QStringLiteral("折扣")}}));
}

// The int/text "=" operators of the stand-in must not take over a varchar column compared
// with a literal: the text would be cast to int and fail ("货品2001") or match by number.
TEST_F(StandInTest, VarcharColumnsCompareWithLiteralsAsText) {
    // Rows 1 and 3 have the code '2001' and row 2 has '02001', the same number but another text. A
    // comparison by number would find all three where two are expected.
    testsupport::ExecSql(db_, QStringLiteral("create table dbo.standin_goods(goodsid int, name varchar(66) collate dbo.standin_ci,"
                                             " code varchar(10));"
                                             "insert into dbo.standin_goods values (1, '货品2001', '2001'), "
                                             "(2, '货品2002', '02001'), (3, 'x', '2001');"));
    // #goods follows the database's collation and #shopc has a binary one; a literal has to match
    // as text under both.
    conn_->Execute(QStringLiteral(" create table #goods(name varchar(66) collate database_default,goodsid int,code varchar(10))"));
    conn_->Execute(QStringLiteral(" create table #shopc(name varchar(66) COLLATE Chinese_PRC_BIN,goodsid int)"));
    // Both tables are copies of standin_goods, so a name leads to the same goodsid whichever table
    // a case reads.
    conn_->Execute(QStringLiteral("insert into #goods(name,goodsid,code) select name,goodsid,code from standin_goods"));
    conn_->Execute(QStringLiteral("insert into #shopc(name,goodsid) select name,goodsid from standin_goods"));
    // The literals come with and without N, on either side of the "=", in an IN list and against
    // isnull, since each form could pick another operator. In the join only row 2 has the code
    // '02001', and its name leads back to goodsid 2.
    const struct {
        const char* tsql;
        Rows expected;
    } cases[] = {
        {"select goodsid from #goods where name = N'货品2001'", R({{"1"}})},
        {"select goodsid from #goods where name = '货品2001'", R({{"1"}})},
        {"select goodsid from #shopc where name = N'货品2001'", R({{"1"}})},
        {"select goodsid from standin_goods where name = N'货品2001'", R({{"1"}})},
        {"select goodsid from dbo.standin_goods where N'货品2002' = name", R({{"2"}})},
        {"select goodsid from #goods where name in (N'货品2001', N'x') order by goodsid", R({{"1"}, {"3"}})},
        {"select goodsid from #goods where name <> N'x' order by goodsid", R({{"1"}, {"2"}})},
        // A numeric-looking literal is still text: '02001' is not '2001'.
        {"select goodsid from #goods where code = N'2001' order by goodsid", R({{"1"}, {"3"}})},
        {"select goodsid from standin_goods where code = '02001'", R({{"2"}})},
        {"select g.goodsid from #goods g join standin_goods s on g.name = s.name where s.code = N'02001'",
         R({{"2"}})},
        {"select goodsid from #goods where isnull(name,'') = N'x'", R({{"3"}})},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(QString::fromUtf8(c.tsql)), c.expected) << c.tsql;
}

// The account sets' usual collation, as the stand-in follows it: letter case, character
// width and trailing blanks do not count in "=", joins, IN, group by and union; leading
// and inner blanks do.
// LIKE ignores case as well. Each case is one account-set row and one row of a temporary
// table declared as the mapping tables are.
TEST_F(StandInTest, TextComparesAsTheAccountSetsCollationDoes) {
    conn_->Execute(QStringLiteral(" create table #m(name varchar(21) collate database_default ,id int )"));
    // The flag is the answer required of all four queries below: join, literal, IN and union have
    // to agree on every pair.
    const struct {
        const char* source;
        const char* mapped;
        bool equal;
    } cases[] = {
        {"abc", "abc", true},     {"abc ", "ABC", true},  {"ABC", "abc  ", true}, {"中文 ", "中文", true},
        {"Ab-C", "aB-c", true},   {"ＡＢＣ", "abc", true},
        {" abc", "abc", false},   {"a b", "ab", false},   {"abc", "abd", false},  {"中文", "中 文", false},
    };
    for (const auto& c : cases) {
        const QString source = QString::fromUtf8(c.source);
        const QString mapped = QString::fromUtf8(c.mapped);
        SCOPED_TRACE(("'" + source + "' ~ '" + mapped + "'").toStdString());
        // The text is put between the quotes as it is, so a case must not contain an apostrophe.
        testsupport::ExecSql(db_, QStringLiteral("delete from shop; insert into shop (shopid, code, name) values (1, 'S1', '%1')")
                                      .arg(source));
        // #m lives as long as the session, so the row of the case before has to go, or the counts
        // below would include it.
        conn_->Execute(QStringLiteral("delete from #m"));
        conn_->Execute(QStringLiteral("insert into #m (name, id) values (N'%1', 7)").arg(mapped));
        // Each table holds one row, so a match counts 1 and a miss 0.
        const QString n = c.equal ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(Read(QStringLiteral("select count(*) from shop s join #m m on s.name = m.name")), R({{n}}));
        EXPECT_EQ(Read(QStringLiteral("select count(*) from shop where name = N'%1'").arg(mapped)), R({{n}}));
        // The sides are swapped here: the account-set text is the literal and the mapped one the
        // column. N'x' equals none of the mapped texts, so it adds nothing to the count.
        EXPECT_EQ(Read(QStringLiteral("select count(*) from #m where name in (N'x', N'%1')").arg(source)), R({{n}}));
        // A union drops duplicates by the same comparison: equal texts become one row, different
        // ones stay two.
        EXPECT_EQ(Read(QStringLiteral("select count(*) from (select name from shop union select name from #m) u")),
                  R({{c.equal ? QStringLiteral("1") : QStringLiteral("2")}}));
    }
    testsupport::ExecSql(db_, QStringLiteral("delete from shop; insert into shop (shopid, code, name) values"
                                             " (1, 'S1', 'Main'), (2, 'S2', 'MAIN '), (3, 'S3', 'main x')"));
    // 'Main' and 'MAIN ' form one group, 'main x' the other.
    EXPECT_EQ(Read(QStringLiteral("select count(*) as n from (select name from shop group by name) g")), R({{"2"}}));
    EXPECT_EQ(Read(QStringLiteral("select shopid from shop where name like 'ma%' order by shopid")),
              R({{"1"}, {"2"}, {"3"}}));
    // The pattern wants a blank and exactly one more character after "main". 'main x' has both;
    // 'MAIN ' ends at the blank and 'Main' has none, so shops 1 and 2 are the ones that do not
    // match.
    EXPECT_EQ(Read(QStringLiteral("select shopid from shop where name not like 'MAIN _' order by shopid")),
              R({{"1"}, {"2"}}));
}

// A temporary table's text column left to tempdb's collation cannot be joined with an
// account-set column, as on a server whose default collation differs from the account set's.
// The stand-in finds the conflict only when it compares a row: each table holds one.
TEST_F(StandInTest, TempTableTextWithoutTheAccountSetsCollationConflicts) {
    testsupport::ExecSql(db_, QStringLiteral("insert into shop (shopid, code, name) values (1, 'S1', 'Main')"));
    // #t names no collation and #b a binary one; neither agrees with that of shop.name, so both
    // joins have to fail.
    conn_->Execute(QStringLiteral(" create table #t(name varchar(21) ,id int )"));
    conn_->Execute(QStringLiteral(" create table #b(name varchar(21) COLLATE Chinese_PRC_BIN ,id int )"));
    for (const char* table : {"#t", "#b"}) {
        SCOPED_TRACE(table);
        conn_->Execute(QStringLiteral("insert into %1 (name, id) values (N'Main', 1)").arg(QLatin1String(table)));
        // The two names are the same text, so an error can come only from the collations and not
        // from the data.
        EXPECT_TRUE(testsupport::RaisesDatabaseError(
            [&] { Read(QStringLiteral("select s.shopid from shop s join %1 t on s.name = t.name").arg(QLatin1String(table))); },
            QStringLiteral("collation")));
    }
    // A literal takes the column's collation: no conflict.
    EXPECT_EQ(Read(QStringLiteral("select count(*) from #t where name = N'MAIN'")), R({{"1"}}));
}

TEST_F(StandInTest, FullNameFunctionsWalkTheTreeAsTSqlDoes) {
    // The same tree and the same expected names serve every function; only the table, the id
    // column and the function's name change from one to the next.
    for (const standin_test::FullNameFunction& f : standin_test::FullNameFunctions()) {
        SCOPED_TRACE(f.function.toStdString());
        // Three levels and a second top-level type, then gaps: a SELECT that finds no row
        // leaves the variable as it was, so "F" (parent missing) and "G" (no ancestor
        // at all) get NULL, while "E" (grandparent missing) repeats its parent's name; "I",
        // whose code has an odd length, has no full name.
        testsupport::ExecSql(db_, QStringLiteral("insert into %1 (%2, lcode, name) values (1, '01', 'A'), "
                                                 "(2, '0101', 'B'), (3, '010101', '中文'), (4, '02', 'D'), "
                                                 "(5, '030101', 'E'), (6, '0301', 'F'), (7, '040101', 'G'), "
                                                 "(8, '05', 'H'), (9, '051', 'I')")
                                      .arg(f.table, f.idColumn));
        // Twice, as every run of the import does: the second drop finds the function.
        for (int run = 0; run < 2; ++run) {
            // Without the drop, the second create would meet a function of the same name.
            conn_->Execute(f.drop);
            conn_->Execute(f.create);
        }
        // The order is by lcode, where '0301' comes before '030101', so row 6 stands ahead of row
        // 5. Row 3 shows the plain walk: '010101' is 中文, '0101' is B and '01' is A, which gives
        // A->B->中文. Row 5 finds F at '0301' and nothing at '03', so F is put in front twice.
        EXPECT_EQ(Read(QStringLiteral("select a.%2,dbo.%1(a.%2) as fullname from %3 a order by a.lcode")
                           .arg(f.function, f.idColumn, f.table)),
                  R({{"1", "A"},
                     {"2", "A->B"},
                     {"3", QStringLiteral("A->B->中文")},
                     {"4", "D"},
                     {"6", Null()},
                     {"5", "F->F->E"},
                     {"7", Null()},
                     {"8", "H"},
                     {"9", Null()}}));
        // No row has this id, so there is no name to start from and the result is NULL.
        EXPECT_EQ(Read(QStringLiteral("select dbo.%1(999) as fullname").arg(f.function)), R({{Null()}}));
    }
}

TEST_F(StandInTest, TempTablesAreCreatedFilledReadDroppedAndCreatedAgain) {
    testsupport::ExecSql(db_, QStringLiteral("insert into shop (shopid, name) values (10, '总店'), (11, 'branch')"));
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        conn_->Execute(kDropShop);
        conn_->Execute(kCreateShop);
        conn_->Execute(kIndexShopName);
        conn_->Execute(kIndexShopId);
        // q is destroyed at the end of each round, before the next one drops the table it reads.
        data::TADOQuery q(conn_.get());
        q.SetSQL(QStringLiteral("select * from #shop"));
        q.Open();
        // In the second round this also shows that the drop took away the two rows of the first.
        EXPECT_EQ(q.RecordCount(), 0);
        // The rows are posted through q but read back by another query on the same connection, so
        // they must have reached the server's table and not just q's own copy.
        AppendShop(q, QStringLiteral("总店"), 1);
        AppendShop(q, QStringLiteral("Branch"), 2);
        // The account set's collation: "branch" finds "Branch".
        EXPECT_EQ(Read(QStringLiteral("select s.shopid, ns.shopid as nshopid from shop s left join #shop ns on "
                                      "s.name = ns.name order by s.shopid")),
                  R({{"10", "1"}, {"11", "2"}}));
    }
    conn_->Execute(kDropShop);
    // Once the table is gone, reading it must raise an error and not return an empty result.
    EXPECT_THROW(Read(QStringLiteral("select * from #shop")), data::EDatabaseError);
}

TEST_F(StandInTest, MappingTableTakesEveryColumnTypeAndLiteralTheToolWrites) {
    conn_->Execute(QStringLiteral(" create table #goods(name varchar(121) COLLATE Chinese_PRC_BIN ,goodsid int ,"
                                  "skuid bigint ,isbatch bit ,rate numeric(38,8) ,made datetime )"));
    // The values sit at the edges of their types: 5000000000 is too large for 32 bits, the doubled
    // quote stands for a single one, and 0.33333333333333331 keeps the eight decimals of its
    // column as 0.33333333. The second row puts NULL into a text, a bigint, a numeric and a
    // datetime column.
    conn_->Execute(QStringLiteral("insert into #goods (name,goodsid,skuid,isbatch,rate,made) values "
                                  "(N'甲''s',1,5000000000,1,0.33333333333333331,'2024-01-31T10:20:30.250'),"
                                  "(NULL,2,NULL,0,NULL,NULL)"));
    // The time is compared inside the query, so the result does not depend on how a datetime is
    // written as text. For the NULL time the comparison is not true, and a case without an else
    // then gives NULL.
    EXPECT_EQ(Read(QStringLiteral("select name, goodsid, skuid, isbatch, rate, case when made = "
                                  "'2024-01-31T10:20:30.250' then 'same' end as made from #goods order by goodsid")),
              R({{QStringLiteral("甲's"), "1", "5000000000", "1", "0.33333333", "same"},
                 {Null(), "2", Null(), "0", Null(), Null()}}));
}

TEST_F(StandInTest, TempTablesBelongToTheirConnection) {
    conn_->Execute(kCreateShop);
    conn_->Execute(kIndexShopName);
    data::TADOQuery q(conn_.get());
    q.SetSQL(QStringLiteral("select * from #shop"));
    q.Open();
    AppendShop(q, QStringLiteral("总店"), 1);

    // The same table and index names on a second connection, at the same time.
    std::unique_ptr<data::TADOConnection> other = Connect();
    // At this point conn_ has a filled #shop. The drop must neither find nor remove it, and the
    // create and the index after it must not clash with its names.
    other->Execute(kDropShop);
    other->Execute(kCreateShop);
    other->Execute(kIndexShopName);
    EXPECT_TRUE(Read(*other, QStringLiteral("select * from #shop")).isEmpty());
    // The first session still sees its own row, and the empty table of the second has not taken
    // its place.
    EXPECT_EQ(Read(QStringLiteral("select name, shopid from #shop")), R({{QStringLiteral("总店"), "1"}}));
}

TEST_F(StandInTest, DataSourceGivesHostAndPortWithOrWithoutAnInstance) {
    const QString plain = testsupport::SourceConnectionString(db_);
    // The steps below need "Data Source=" to be the last entry of the string: whatever follows it
    // is taken as host and port.
    const qsizetype at = plain.indexOf(QStringLiteral("Data Source="));
    ASSERT_GE(at, 0);
    // 12 is the length of "Data Source=".
    const QString dataSource = plain.mid(at + 12);  // host,port
    const QString host = dataSource.section(u',', 0, 0);

    data::TADOConnection withInstance;
    // The result has the form host\SQL2008,port, and the connection must still reach the same
    // database.
    withInstance.SetConnectionString(plain.left(at + 12) + host + QStringLiteral("\\SQL2008,") +
                                     dataSource.section(u',', 1));
    withInstance.Open();
    // A successful Open alone does not show where it led; this row is found only in a source
    // database that has its options table filled.
    EXPECT_EQ(Read(withInstance, QStringLiteral("select count(*) as n from accoptions where optionname = 'CROPID'")),
              R({{"1"}}));

    data::TADOConnection withoutPort;
    // The string ends right after the host, with neither a comma nor a port.
    withoutPort.SetConnectionString(plain.left(at + 12) + host);
    try {
        withoutPort.Open();
        // Reached only when Open did not throw; without this line such a run would pass unnoticed.
        ADD_FAILURE() << "opened without a port";
    } catch (const data::EDatabaseError& e) {
        // The message has to show the form that is expected, so that whoever typed the address can
        // correct it.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("server,port"))) << e.Message().toStdString();
    }
}

TEST_F(StandInTest, RefusesAnUnknownConstructWithItsNameAndStaysUsable) {
    try {
        conn_->Execute(QStringLiteral("select top 1 * from shop"));
        ADD_FAILURE() << "TOP passed";
    } catch (const data::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TOP"))) << e.Message().toStdString();
    }
    // A second kind of refusal, for a whole statement and not a clause inside a select.
    EXPECT_THROW(Read(QStringLiteral("exec sp_helpdb")), data::EDatabaseError);
    // Runs on the same connection after both refusals, so neither may have left it unable to take
    // a statement.
    EXPECT_EQ(Read(QStringLiteral("select count(*) as n from accoptions where optionname = 'CROPID'")), R({{"1"}}));
}

TEST_F(StandInTest, ChineseTextSurvivesTheRoundTrip) {
    const QString text = QStringLiteral("导入往来类型开始·平均年限法（一）");
    // The text mixes Chinese characters with a middle dot and full-width brackets.
    conn_->Execute(QStringLiteral("update accoptions set OptionValue = N'%1' where optionname = 'CROPID'").arg(text));
    // This read goes by the database's name and not through conn_, so the stored text is checked
    // apart from the session that wrote it. The Read after it checks the way back through conn_.
    EXPECT_EQ(testsupport::QueryRows(db_, QStringLiteral("select optionvalue from accoptions where optionname = "
                                                         "'CROPID'")),
              R({{text}}));
    EXPECT_EQ(Read(QStringLiteral(" select OptionValue from accoptions where optionname = 'CROPID'")), R({{text}}));

    // Bound values (rows posted through a query) and literals into a temporary table.
    conn_->Execute(kCreateShop);
    data::TADOQuery q(conn_.get());
    q.SetSQL(QStringLiteral("select * from #shop"));
    q.Open();
    AppendShop(q, text, 1);
    conn_->Execute(QStringLiteral("insert into #shop(name, shopid) values (N'%1', 2)").arg(text));
    // Row 1 came as a bound value and row 2 as a literal, and one more literal has to find both. A
    // character changed on either way in would lose a row here.
    EXPECT_EQ(Read(QStringLiteral("select name from #shop where name = N'%1' order by shopid").arg(text)),
              R({{text}, {text}}));
}

// A statement the server refuses leaves the session usable; a session the server ends is lost
// for good: the statement that meets it and every later one raise the loss with the server's
// reason (the driver itself has no text for the calls after the first).
TEST_F(StandInTest, ALostSessionRaisesItsReasonForEveryLaterCall) {
    // Turns the outcome of a call into a text that can be compared: the bare reason for a lost
    // session, a marked text for another database error and a fixed one for success. The handler
    // for the loss has to stay first, since a handler for a more general error placed ahead of it
    // would catch the loss too.
    const auto lostReason = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const data::EConnectionLost& e) {
            return e.Message();
        } catch (const data::EDatabaseError& e) {
            return QStringLiteral("not lost: ") + e.Message();
        }
        return QStringLiteral("no error");
    };
    // A missing table is an ordinary error and must not be reported as a loss; the read that
    // follows shows that the session goes on.
    EXPECT_TRUE(lostReason([&] { Read(QStringLiteral("select * from no_such_table")); }).startsWith(u"not lost: "));
    EXPECT_EQ(Read(QStringLiteral("select count(*) as n from accoptions where optionname = 'CROPID'")), R({{"1"}}));

    // Ends the other sessions on this database, the one of conn_ among them, and waits up to 10000
    // ms for each to be gone, so that the next statement is sure to meet a dead session. The
    // condition on pg_backend_pid() spares the session that runs this statement.
    testsupport::ExecSql(db_, QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                                             "where datname = current_database() and pid <> pg_backend_pid()"));

    // The first call after the loss has to carry the server's own words; the text is kept to
    // compare the later calls with it.
    const QString reason = lostReason([&] { Read(QStringLiteral("select count(*) as n from accoptions")); });
    EXPECT_TRUE(reason.contains(QStringLiteral("terminating connection"))) << reason.toStdString();
    // The same text is expected from an Execute and from a Read that touches no table, so the
    // reason must not depend on the statement or on the way it is sent.
    EXPECT_EQ(lostReason([&] { conn_->Execute(QStringLiteral("delete from accoptions")); }), reason);
    EXPECT_EQ(lostReason([&] { Read(QStringLiteral("select 1 as n")); }), reason);
}
