// The mapping tables: the target's lists as temporary tables of the source session.
#include "data/errors.h"
#include "services_fixture.h"
#include "support/recording_providers.h"

namespace servicestest {
namespace {

class RecordingLog : public core::IRunLog {
public:
    void AddLog(const QString& text) override { lines << text; }
    QStringList lines;
};

class MappingTablesTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        OpenSource();
        base.frmRuning = &log;
        // The income/expense-type import creates this function; the mapping tables need it.
        Target(QStringLiteral(
            "create or replace function public.fn_getietypefullname(_ietypeid int) returns varchar as $$ "
            "select string_agg(p.name, '->' order by length(p.lcode)) from l_ietype t join l_ietype p "
            "on t.lcode like p.lcode || '%' where t.ietypeid = _ietypeid $$ language sql"));
    }

    RecordingLog log;
};

TEST_F(MappingTablesTest, CopiesEveryListWithItsValues) {
    Target(QStringLiteral(
        "insert into d_shop (shopid, name) values (2, '总部'), (1, 'O''Neil');"
        "insert into l_store (storeid, name, shopid) values (10, '主仓', 2);"
        "insert into l_goods (goodsid, name, specs, kind, costtype, isbatch) values "
        "  (1, '螺丝', 'M6', 0, 1, 0), (2, '垫片', NULL, 1, 2, 1);"
        "insert into l_goodssku (skuid, goodsid) values (31, 1), (30, 1);"
        "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
        "  (1, 1, '个', 1, 0, 1), (2, 1, '盒', 0, 0, 12.125), (3, 1, '箱', 0, 1, 144);"
        "insert into al_subject (subjectid, subcode, allsubname, moneyid, isdebit) values (5, '1001', '库存现金', NULL, 1);"
        "insert into l_ietype (ietypeid, code, lcode, name) values (1, 'A', '01', '收入'), (2, 'B', '0101', '租金');"
        "insert into al_cashflow (flowid, code, name) values (4, '01', '经营活动')"));
    base.BuildMappingTables();

    EXPECT_EQ(SessionRows(QStringLiteral("select name, shopid from #shop order by shopid")),
              (QList<QStringList>{{"O'Neil", "1"}, {"总部", "2"}}));
    EXPECT_EQ(SessionRows(QStringLiteral("select name, storeid, shopid from #store")),
              (QList<QStringList>{{"主仓", "10", "2"}}));
    // A goods without variants keeps its row, with no sku; otherwise the smallest sku.
    const auto goods = SessionRows(QStringLiteral(
        "select name, goodsid, specs, kind, costtype, skuid, isbatch from #goods order by goodsid"));
    ASSERT_EQ(goods.size(), 2);
    EXPECT_EQ(goods[0], (QStringList{"螺丝", "1", "M6", "0", "1", "30", "0"}));
    EXPECT_EQ(goods[1].mid(0, 2), (QStringList{"垫片", "2"}));
    EXPECT_TRUE(goods[1][2].isNull());
    EXPECT_TRUE(goods[1][5].isNull());
    EXPECT_EQ(SessionRows(QStringLiteral("select indexname from pg_indexes where tablename in ('#goods', '#goodsunit') "
                                         "order by indexname")),
              (QList<QStringList>{{"idx_goods_id"}, {"idx_goods_name"}, {"idx_goods_name2"}, {"idx_goodsunit_id"},
                                  {"idx_goodsunit_name"}, {"idx_goodsunit_u"}}));
    // Only the units of type 0.
    EXPECT_EQ(SessionRows(QStringLiteral("select unitname, unitid, rate from #goodsunit order by unitid")),
              (QList<QStringList>{{"个", "1", "1"}, {"盒", "2", "12.125"}}));
    const auto subject = SessionRows(QStringLiteral("select allsubname, subjectid, subcode, moneyid, isdebit from #subject"));
    ASSERT_EQ(subject.size(), 1);
    EXPECT_EQ(subject[0][0], QStringLiteral("库存现金"));
    EXPECT_TRUE(subject[0][3].isNull());
    EXPECT_EQ(SessionRows(QStringLiteral("select ietypefullname, ietypeid from #ietype order by ietypeid")),
              (QList<QStringList>{{"收入", "1"}, {"收入->租金", "2"}}));
    EXPECT_EQ(SessionRows(QStringLiteral("select code, flowid, name from #cashflow")),
              (QList<QStringList>{{"01", "4", "经营活动"}}));
}

// The columns as the source declares them: a target varchar(n) holds n characters, an
// nvarchar(n) as many whatever the source's code page (a varchar would turn a character
// outside it into '?'); an unbounded text (a function's result) nvarchar(max). Text takes the
// account set's collation, not tempdb's, which the readers' joins could not compare with.
TEST_F(MappingTablesTest, TablesAreDeclaredWithSourceWidthsAndTypes) {
    testsupport::RecordedStatements source, target;
    {
        testsupport::RecordingProviders recording(base, &source, &target);
        base.BuildMappingTables();
    }
    const struct {
        const char* table;
        const char* create;
    } cases[] = {
        {"#shop", " create table #shop(name nvarchar(120) collate database_default ,shopid int )"},
        {"#goods", " create table #goods(name nvarchar(200) collate database_default ,goodsid int ,specs nvarchar(200) "
                   "collate database_default ,kind int ,costtype int ,skuid int ,isbatch int )"},
        {"#goodsunit", " create table #goodsunit(unitname nvarchar(40) collate database_default ,unitid int ,goodsid int "
                       ",isbase int ,unittype int ,rate numeric(18,8) )"},  // the target column's own digits
        // Wider than an nvarchar of stated length holds.
        {"#ietype", " create table #ietype(ietypefullname nvarchar(max) collate database_default ,ietypeid int )"},
    };
    for (const auto& c : cases) {
        const QString prefix = QStringLiteral(" create table ") + QLatin1String(c.table) + QLatin1Char('(');
        QStringList creates;
        for (const QString& command : source.commands)
            if (command.startsWith(prefix)) creates << command;
        EXPECT_EQ(creates, QStringList{QString::fromUtf8(c.create)}) << c.table << ": " << creates.join('|').toStdString();
    }
}

TEST_F(MappingTablesTest, EmptyListGivesEmptyTable) {
    base.BuildMappingTables();
    for (const char* table : {"#fastatus", "#fanewtype", "#fadeltype", "#fadeprmethod", "#fatype", "#project"})
        EXPECT_EQ(SessionRows(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))),
                  (QList<QStringList>{{"0"}}))
            << table;
    // The readers' joins rely on the two indexes even where the list was empty.
    EXPECT_EQ(SessionRows(QStringLiteral("select indexname from pg_indexes where tablename = '#fastatus' "
                                         "order by indexname")),
              (QList<QStringList>{{"idx_fastatus_id"}, {"idx_fastatus_name"}}));
}

TEST_F(MappingTablesTest, SecondBuildReplacesEveryTable) {
    Target(QStringLiteral("insert into al_project (projectid, name) values (1, '甲')"));
    base.BuildMappingTables();
    Target(QStringLiteral("insert into al_project (projectid, name) values (2, '乙'); delete from al_project where projectid = 1"));
    base.BuildMappingTables();
    EXPECT_EQ(SessionRows(QStringLiteral("select name, projectid from #project")), (QList<QStringList>{{"乙", "2"}}));
}

// A join on a name the target holds twice would return every source row twice: each table
// keeps the lowest id of a name, and each such name is logged once when the tables are built.
TEST_F(MappingTablesTest, EveryTableHoldsOneRowPerNameWithTheSmallestIdAndLogsTheOthers) {
    Target(QStringLiteral(
        "insert into m_operator (opid, opname) values (9, '张三'), (4, '张三'), (6, '李四'), (5, '王五'), (7, '王五');"
        "insert into l_trader (traderid, name) values (30, '甲'), (21, '甲'), (25, '甲'), (22, '乙');"
        // Goods are one name with their specs, a NULL specs the same as an empty one.
        "insert into l_goods (goodsid, name, specs, kind, costtype, isbatch) values "
        "  (3, '螺丝', 'M6', 0, 1, 0), (1, '螺丝', 'M8', 0, 1, 0), (2, '垫片', NULL, 0, 1, 0), (4, '垫片', '', 0, 1, 0);"
        // Units are one name per goods.
        "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
        "  (7, 3, '个', 1, 0, 1), (8, 3, '个', 0, 0, 1), (9, 1, '个', 1, 0, 1)"));
    base.BuildMappingTables();

    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("目标账套的操作员有重名: 张三 (ID 4,9),按ID 4对照!"),
                                      QStringLiteral("目标账套的操作员有重名: 王五 (ID 5,7),按ID 5对照!"),
                                      QStringLiteral("目标账套的往来单位有重名: 甲 (ID 21,25,30),按ID 21对照!"),
                                      QStringLiteral("目标账套的商品有重名: 垫片 (ID 2,4),按ID 2对照!"),
                                      QStringLiteral("目标账套的商品单位有重名: 3 个 (ID 7,8),按ID 7对照!")}));
    EXPECT_EQ(SessionRows(QStringLiteral("select opname, opid from #operator order by opid")),
              (QList<QStringList>{{"张三", "4"}, {"王五", "5"}, {"李四", "6"}}));
    EXPECT_EQ(SessionRows(QStringLiteral("select name, traderid from #trader order by traderid")),
              (QList<QStringList>{{"甲", "21"}, {"乙", "22"}}));
    EXPECT_EQ(SessionRows(QStringLiteral("select goodsid from #goods order by goodsid")),
              (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(SessionRows(QStringLiteral("select unitid from #goodsunit order by unitid")),
              (QList<QStringList>{{"7"}, {"9"}}));
}

// The source server compares the names under the account set's collation: letter case
// and trailing blanks aside, as every other source text.
TEST_F(MappingTablesTest, NamesJoinAsTheSourceComparesThem) {
    Target(QStringLiteral("insert into d_shop (shopid, name) values (1, 'MAIN'), (2, '分店'), (3, 'East')"));
    Source(QStringLiteral("insert into shop (shopid, code, name) values (1, '01', 'Main  '), (2, '02', '分店'),"
                          " (3, '03', ' East')"));
    base.BuildMappingTables();
    EXPECT_EQ(SessionRows(QStringLiteral(
                  "select s.shopid, ns.shopid as nshopid from shop s left join #shop ns on s.name = ns.name order by s.shopid")),
              (QList<QStringList>{{"1", "1"}, {"2", "2"}, {"3", QString()}}));
}

// Names that differ only in case, width or trailing blanks are one name to the source.
// Spelled alike in the target, they are one name held twice (lowest id kept); spelled
// apart, they are different target records that no source join can tell apart, so none
// is kept and the source rows naming them stay unmatched.
TEST_F(MappingTablesTest, NamesTheSourceCannotTellApartAreNotMatched) {
    Target(QStringLiteral(
        "insert into d_shop (shopid, name) values (1, 'Main'), (2, 'MAIN'), (3, '分店'), (4, '分店'), (5, 'East'),"
        "  (6, 'East '), (7, 'West'), (8, 'Ｗest'), (9, 'North');"
        "insert into l_goods (goodsid, name, specs, kind, costtype, isbatch) values "
        "  (1, 'Bolt', 'M6', 0, 1, 0), (2, 'bolt', 'm6', 0, 1, 0), (3, 'Nut', NULL, 0, 1, 0), (4, 'Nut', '', 0, 1, 0)"));
    Source(QStringLiteral("insert into shop (shopid, code, name) values (1, '01', 'main'), (2, '02', 'MAIN'),"
                          " (3, '03', '分店'), (4, '04', 'EAST'), (5, '05', 'west'), (6, '06', 'north ')"));
    base.BuildMappingTables();

    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("目标账套的分支机构有源账套不能区分的名称: 'Main','MAIN' (ID 1,2),都不对照!"),
                           QStringLiteral("目标账套的分支机构有重名: 分店 (ID 3,4),按ID 3对照!"),
                           QStringLiteral("目标账套的分支机构有源账套不能区分的名称: 'East','East ' (ID 5,6),都不对照!"),
                           QStringLiteral("目标账套的分支机构有源账套不能区分的名称: 'West','Ｗest' (ID 7,8),都不对照!"),
                           QStringLiteral("目标账套的商品有源账套不能区分的名称: 'Bolt' 'M6','bolt' 'm6' (ID 1,2),都不对照!"),
                           QStringLiteral("目标账套的商品有重名: Nut (ID 3,4),按ID 3对照!")}));
    EXPECT_EQ(SessionRows(QStringLiteral("select goodsid from #goods order by goodsid")), (QList<QStringList>{{"3"}}));
    EXPECT_EQ(SessionRows(QStringLiteral("select s.shopid, ns.shopid as nshopid from shop s left join #shop ns"
                                         " on s.name = ns.name order by s.shopid")),
              (QList<QStringList>{{"1", QString()},
                                  {"2", QString()},
                                  {"3", "3"},
                                  {"4", QString()},
                                  {"5", QString()},
                                  {"6", "9"}}));
}

TEST_F(MappingTablesTest, LargeListsArriveWhole) {
    // More rows than one insert statement carries.
    Target(QStringLiteral("insert into l_goods (goodsid, name, specs, kind, costtype, isbatch) "
                          "select g, '货品' || g, 'S' || (g % 7), 0, 1, 0 from generate_series(1, 2345) g"));
    base.BuildMappingTables();
    EXPECT_EQ(SessionRows(QStringLiteral("select count(*), min(goodsid), max(goodsid), count(distinct name) from #goods")),
              (QList<QStringList>{{"2345", "1", "2345", "2345"}}));
    EXPECT_EQ(SessionRows(QStringLiteral("select name, specs from #goods where goodsid = 2001")),
              (QList<QStringList>{{"货品2001", "S6"}}));
}

TEST_F(MappingTablesTest, MissingTargetFunctionEndsTheBuild) {
    Target(QStringLiteral("drop function public.fn_getietypefullname(int)"));
    EXPECT_THROW(base.BuildMappingTables(), data::EDatabaseError);
}

}  // namespace
}  // namespace servicestest
