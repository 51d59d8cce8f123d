// Goods: the three refusals, the goods row with its units, closing unit and prices written
// together, the default SKUs, and a second run that writes nothing new.
#include "core/exception_text.h"
#include "data/errors.h"
#include "import/masterdata/frame.h"
#include "masterdata/masterdata_env.h"
#include "support/fixtures.h"

namespace mdtest {
namespace {

class GoodsTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        Target(QStringLiteral(
            "INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店');"
            "INSERT INTO l_gcm (gcmid, code, name) VALUES (3, '商品', '商品');"
            "INSERT INTO l_trader (traderid, code, name) VALUES (4, 'T1', '供应商甲');"
            "INSERT INTO l_goods (goodsid, code, name, specs) VALUES (100, 'OLD1', '旧货', NULL);"));
        // The goods read their type's full name through the source function that the
        // goods-type import installs; the types come along with it.
        Source(QStringLiteral(
            "INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店'), (2, 'S2', '分店');"
            "INSERT INTO goodstype (goodstypeid, lcode, name) VALUES (1, '01', '食品'), (2, '0101', '饮料');"
            "INSERT INTO gcm (gcmid, name) VALUES (1, '商品');"
            "INSERT INTO client (clientid, code, shortname) VALUES (1, 'C1', '供应商甲'), (2, 'C2', '无此商');"));
        import::masterdata::ImportGoodsTypes(base);
        TakeLog();
    }
};

const QString kGoods = QStringLiteral(
    "INSERT INTO goods (goodsid, code, name, specs, shortname, kind, inf_costingtypeid, validdates, cancmb,"
    " goodsuserdef1, goodsuserdef10, minpurcaseqty, orderaddqty, leadtime, pyassist, batchctrl, scorerate,"
    " subducescore, saletaxrate, taxitemcode, zerotax, zerotaxkind, gcmid, goodstypeid, clientid, sizegroupid,"
    " colorgroupid) VALUES"
    " (1, 'G001', '可乐', '500ml', '可', 0, 1, 365, 'T', 'u1', 'u10', 10, 5, 3, 'KL', 'T', 1.5, 2, 13, 'TX1', 'F', 2,"
    "  1, 2, 1, NULL, NULL),"
    " (2, 'g001', '雪碧', '330ml', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
    " (3, 'G003', '可乐', '500ML', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
    " (4, 'G004', 'T恤', 'L', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL),"
    " (5, 'G005', '毛巾', NULL, NULL, 0, NULL, NULL, 't', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    "  NULL, NULL, NULL, NULL, 9, NULL, 2, NULL, 0),"
    " (6, 'G006', '饼干', '盒', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),"
    " (7, 'G007', '薯片', '袋', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, minsprice, barcode) VALUES"
    " (12, 1, '箱', 1, 24, 60, NULL, NULL), (11, 1, '瓶', 0, 1, 3, 2.5, '690'), (13, 1, '托', 2, 480, NULL, NULL, NULL),"
    " (61, 6, '盒', 0, 1, 5, NULL, NULL), (62, 6, '箱', 1, 10, 50, NULL, NULL), (71, 7, '包', 0, 1, 4, NULL, NULL),"
    " (72, 7, '包', 1, 10, 38, NULL, NULL);"
    "INSERT INTO shopprice (shopid, unitid, sprice) VALUES (1, 11, 3.2), (9, 11, 3.3), (1, 12, 65), (1, 61, 5.5),"
    " (2, 62, 6), (1, 72, 39), (1, 999, 1);");

// The goods read whole, or in pages of a few goods whose edges fall beside the refused and
// failed goods: the same goods, lines and keys.
class GoodsPagesTest : public SourcePageSizes<GoodsTest> {};

INSTANTIATE_TEST_SUITE_P(PageSizes, GoodsPagesTest, ::testing::Values(1000, 2, 3));

TEST_P(GoodsPagesTest, WritesEachGoodsWholeAndRefusesTheRest) {
    // Chunks of two keys: the refused goods and those with units fall across their edges.
    base.keysAhead = 2;
    Source(kGoods);
    import::masterdata::ImportGoods(base);
    // Pages smaller than the seven goods are read as such.
    EXPECT_EQ(ReadAPage(QStringLiteral("where a.goodsid >")), GetParam() < 7);
    ExpectLog(TakeLog(),
              {Banner(QStringLiteral("导入货品开始")), QStringLiteral("导入货品价格(分支机构1,单位999)跳过:源账套中没有该单位"),
               QStringLiteral("导入货品资料(G001 可乐 500ml)跳过价格:源账套中没有分支机构9"),
               QStringLiteral("导入货品(g001 雪碧 330ml)发生错误:编码已存在"),
               QStringLiteral("导入货品(G003 可乐 500ML)发生错误:名称规格已存在"),
               QStringLiteral("导入货品(G004 T恤 L)发生错误:不能导入有颜色尺码的货品"),
               // An inventory class the source lacks: the goods is written without it, and said.
               QStringLiteral("导入货品(G005 毛巾 )发生错误:存货类别ID 9 在源账套中不存在,不带此项导入"),
               // A supplier the target lacks, with the traders not run after the goods: the
               // goods is written without it, and said.
               QStringLiteral("导入货品(G005 毛巾 )发生错误:往来单位(无此商)在目标账套中不存在,不带此项导入"),
               // A price on a branch the target lacks costs that price alone.
               QStringLiteral("导入货品资料(G006 饼干 盒)跳过价格:单位箱,分支机构(分店)不存在!"), QStringLiteral("成功导入4记录!"),
               Banner(QStringLiteral("导入货品结束")), QString()});

    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select code, name, specs, shortname, kind, costtype, validdates, cancmb, guserdef1, guserdef10,"
                  " minpurchaseqty, orderaddqty, leadtime, speedsymbol, isbatch, traderid, pointrate, changepoint, rate,"
                  " taxitemcode, zerotax, zerotaxkind, gcmid, (gdtypeid = (select gdtypeid from l_goodstype where name = '饮料'))::int"
                  " from l_goods where goodsid > 100 order by goodsid")),
              Rows({{"G001", "可乐", "500ml", "可", "0", "1", "365", "1", "u1", "u10", "10", "5", "3", "KL", "1", "4", "1.5",
                     "2", "13", "TX1", "0", "2", "3", "1"},
                    // Its cancmb 't' is 'T'.
                    {"G005", "毛巾", "NULL", "NULL", "0", "NULL", "NULL", "1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "0", "NULL", "NULL", "NULL", "NULL", "NULL", "0", "NULL", "0", "0"},
                    {"G006", "饼干", "盒", "NULL", "0", "NULL", "NULL", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "0", "NULL", "NULL", "NULL", "NULL", "NULL", "0", "NULL", "0", "0"},
                    {"G007", "薯片", "袋", "NULL", "0", "NULL", "NULL", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "0", "NULL", "NULL", "NULL", "NULL", "NULL", "0", "NULL", "0", "0"}}));

    // Units in source order, the base unit marked, then the closing row; the goods with a
    // price on a branch the target lacks has all its units.
    const QString units = QStringLiteral(
        "select g.code, u.unitname, u.unittype, u.rate, u.isbase, u.sprice, u.lowprice, u.issale, u.ispurchase, u.isstore,"
        " u.barcode, u.sequence from l_goodsunit u join l_goods g on g.goodsid = u.goodsid"
        " order by g.code, u.sequence = 0, u.sequence");
    EXPECT_EQ(TargetRows(units),
              Rows({{"G001", "瓶", "0", "1", "1", "3", "2.5", "0", "0", "1", "690", "1"},
                    {"G001", "箱", "0", "24", "0", "60", "NULL", "0", "0", "0", "NULL", "2"},
                    {"G001", "托", "0", "480", "0", "NULL", "NULL", "0", "0", "0", "NULL", "3"},
                    {"G001", "", "1", "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
                    {"G005", "", "1", "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
                    {"G006", "盒", "0", "1", "1", "5", "NULL", "0", "0", "1", "NULL", "1"},
                    {"G006", "箱", "0", "10", "0", "50", "NULL", "0", "0", "0", "NULL", "2"},
                    {"G006", "", "1", "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
                    {"G007", "包", "0", "1", "1", "4", "NULL", "0", "0", "1", "NULL", "1"},
                    {"G007", "包", "0", "10", "0", "38", "NULL", "0", "0", "0", "NULL", "2"},
                    {"G007", "", "1", "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"}}));
    // Unit keys in source order, the closing unit's last, as one call per unit gives them.
    EXPECT_EQ(TargetRows(QStringLiteral("select string_agg(u.unitid::text, ',' order by g.code, u.sequence = 0, u.sequence)"
                                        " from l_goodsunit u join l_goods g on g.goodsid = u.goodsid")),
              Rows({{"1,2,3,4,5,6,7,8,9,10,11"}}));

    // A price goes to the unit written for its own source unit, even beside a unit of the
    // same name.
    EXPECT_EQ(TargetRows(QStringLiteral("select g.code, u.sequence, p.shopid, p.sprice from l_goodsprice p"
                                        " join l_goodsunit u on u.unitid = p.unitid and u.goodsid = p.goodsid"
                                        " join l_goods g on g.goodsid = p.goodsid order by g.code, u.sequence")),
              Rows({{"G001", "1", "1", "3.2"}, {"G001", "2", "1", "65"}, {"G006", "1", "1", "5.5"}, {"G007", "2", "1", "39"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_goodsprice")), Rows({{"4"}}));

    // Every goods gets its default SKU, the one written before this run included.
    EXPECT_EQ(TargetRows(QStringLiteral("select g.code, (s.skuid = g.goodsid)::int, s.code, s.name, s.closed, s.isdefault"
                                        " from l_goodssku s join l_goods g on g.goodsid = s.goodsid order by g.code")),
              Rows({{"G001", "1", "G001", "可乐", "0", "1"},
                    {"G005", "1", "G005", "毛巾", "0", "1"},
                    {"G006", "1", "G006", "饼干", "0", "1"},
                    {"G007", "1", "G007", "薯片", "0", "1"},
                    {"OLD1", "1", "OLD1", "旧货", "0", "1"}}));

    // A second run finds every goods by its code and writes nothing.
    const QString counts = QStringLiteral(
        "select (select count(*) from l_goods), (select count(*) from l_goodsunit), (select count(*) from l_goodsprice),"
        " (select count(*) from l_goodssku)");
    const QList<QStringList> before = TargetRows(counts);
    import::masterdata::ImportGoods(base);
    const QStringList second = TakeLog();
    EXPECT_TRUE(second.contains(QStringLiteral("导入货品(G001 可乐 500ml)发生错误:编码已存在")));
    EXPECT_EQ(second.value(second.size() - 3), QStringLiteral("成功导入0记录!"));
    EXPECT_EQ(TargetRows(counts), before);
}

// Sources without colours and sizes refuse no goods for them; without tax items the three
// tax columns stay unset.
TEST_F(GoodsTest, OlderSourcesWithoutColourOrTaxColumns) {
    Source(QStringLiteral("ALTER TABLE goods DROP COLUMN sizegroupid, DROP COLUMN colorgroupid, DROP COLUMN taxitemcode;"
                          "INSERT INTO goods (goodsid, code, name, specs, zerotax, zerotaxkind) VALUES"
                          " (1, 'G1', 'T恤', 'L', 'T', 3);"));
    import::masterdata::ImportGoods(base);
    EXPECT_EQ(TakeLog().value(1), QStringLiteral("成功导入1记录!"));
    EXPECT_EQ(TargetRows(QStringLiteral("select code, taxitemcode, zerotax, zerotaxkind from l_goods where code = 'G1'")),
              Rows({{"G1", "NULL", "NULL", "NULL"}}));
}

// A row of a goods the target refuses: a unit besides the base one, or a price, costs that row
// alone, named with the server's words, and the goods is written with its other rows; the base
// unit, without which the goods could hold no stock, costs the whole goods, which leaves
// nothing behind and is not taken into the match lists: a later run writes it.
struct RefusedChild {
    const char* title;
    const char* table;       // the target table that refuses
    const char* condition;   // what it takes
    const char* line;        // the line about G1 (a prefix)
    std::vector<std::vector<const char*>> units;   // G1's and G2's units after the run (code, name)
    const char* prices;      // the count of prices after the run
};

void PrintTo(const RefusedChild& c, std::ostream* os) { *os << c.title; }

class RefusedChildTest : public GoodsTest, public ::testing::WithParamInterface<RefusedChild> {};

TEST_P(RefusedChildTest, AnOptionalRowCostsItselfAndTheBaseUnitTheGoods) {
    const RefusedChild& c = GetParam();
    Source(QStringLiteral("INSERT INTO goods (goodsid, code, name, specs) VALUES (1, 'G1', '甲', NULL), (2, 'G2', '乙', NULL);"
                          "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (1, 1, '个', 0, 1),"
                          " (2, 1, '箱', 1, 10), (3, 2, '个', 0, 1);"
                          "INSERT INTO shopprice (shopid, unitid, sprice) VALUES (1, 1, 2), (1, 2, 19), (1, 3, 3);"));
    RefuseInTarget(QString::fromUtf8(c.table), QString::fromUtf8(c.condition));
    import::masterdata::ImportGoods(base);
    const QStringList log = TakeLog();
    const std::string shown = log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.value(1).startsWith(QString::fromUtf8(c.line))) << shown;
    EXPECT_TRUE(log.value(1).contains(QStringLiteral("refused_row"))) << shown;
    QList<QStringList> units;
    for (const auto& row : c.units) units << QStringList{QString::fromUtf8(row[0]), QString::fromUtf8(row[1])};
    EXPECT_EQ(TargetRows(QStringLiteral("select g.code, u.unitname from l_goods g left join l_goodsunit u"
                                        " on u.goodsid = g.goodsid where g.goodsid > 100 order by g.code, u.sequence = 0, u.sequence")),
              units)
        << shown;
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_goodsprice")), Rows({{c.prices}})) << shown;
    // Nothing refused any more, a later run writes what was refused whole and finds the rest.
    Target(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT refused_row").arg(QString::fromUtf8(c.table)));
    import::masterdata::ImportGoods(base);
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_goods where code in ('G1', 'G2')")), Rows({{"2"}}));
}

const RefusedChild kRefusedChildren[] = {
    {"AUnitBesidesTheBase", "l_goodsunit", "unitname is distinct from '箱'", "导入货品(G1 甲 )发生错误:单位(unitid 2 箱)",
     {{"G1", "个"}, {"G1", ""}, {"G2", "个"}, {"G2", ""}}, "2"},
    {"APrice", "l_goodsprice", "sprice <> 19", "导入货品(G1 甲 )发生错误:价格(unitid 2 箱 总店)",
     {{"G1", "个"}, {"G1", "箱"}, {"G1", ""}, {"G2", "个"}, {"G2", ""}}, "2"},
    // The first goods' base unit takes the first unit key.
    {"TheBaseUnit", "l_goodsunit", "unitid <> 1", "导入货品资料(G1 甲 )发生错误:", {{"G2", "个"}, {"G2", ""}}, "1"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RefusedChildTest, ::testing::ValuesIn(kRefusedChildren),
                         [](const auto& info) { return std::string(info.param.title); });

// Goods go to the target without waiting for each other. One the target refuses in their
// midst (G3, for its base unit) leaves nothing, and the goods before and after it are written whole; the log keeps
// their order, and a goods is matched against another still on its way only once that one
// has been answered: the sixth is refused for the code of G2, the seventh takes that of the
// refused G3.
TEST_F(GoodsTest, AGoodsRefusedAmongGoodsOnTheirWayLeavesOnlyItselfOut) {
    base.keysAhead = 2;
    RefuseInTarget(QStringLiteral("l_goodsunit"), QStringLiteral("unitname <> '坏'"));
    Source(QStringLiteral(
        "INSERT INTO goods (goodsid, code, name, specs) VALUES (1, 'G1', '甲', NULL), (2, 'G2', '乙', NULL),"
        " (3, 'G3', '丙', NULL), (4, 'G4', '丁', NULL), (5, 'G5', '戊', NULL), (6, 'G2', '庚', NULL),"
        " (7, 'G3', '己', NULL);"
        "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (1, 1, '个', 0, 1), (2, 2, '个', 0, 1),"
        " (3, 3, '坏', 0, 1), (4, 3, '个', 1, 10), (5, 4, '个', 0, 1), (6, 5, '个', 0, 1), (7, 6, '个', 0, 1),"
        " (8, 7, '个', 0, 1);"
        "INSERT INTO shopprice (shopid, unitid, sprice) VALUES (9, 2, 1), (1, 3, 2), (9, 5, 3);"));
    import::masterdata::ImportGoods(base);
    const QStringList log = TakeLog();
    ASSERT_EQ(log.size(), 8) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log[1], QStringLiteral("导入货品资料(G2 乙 )跳过价格:源账套中没有分支机构9"));
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("导入货品资料(G3 丙 )发生错误:")) && log[2].contains(QStringLiteral("refused_row")))
        << log[2].toStdString();
    EXPECT_EQ(log[3], QStringLiteral("导入货品资料(G4 丁 )跳过价格:源账套中没有分支机构9"));
    EXPECT_EQ(log[4], QStringLiteral("导入货品(G2 庚 )发生错误:编码已存在"));
    EXPECT_EQ(log[5], QStringLiteral("成功导入5记录!"));
    EXPECT_EQ(TargetRows(QStringLiteral("select g.code, g.name, string_agg(u.unitname, ',' order by u.sequence = 0, u.sequence),"
                                        " (select count(*) from l_goodsprice p where p.goodsid = g.goodsid)"
                                        " from l_goods g join l_goodsunit u on u.goodsid = g.goodsid where g.goodsid > 100"
                                        " group by g.goodsid order by g.goodsid")),
              Rows({{"G1", "甲", "个,", "0"}, {"G2", "乙", "个,", "0"}, {"G4", "丁", "个,", "0"}, {"G5", "戊", "个,", "0"},
                    {"G3", "己", "个,", "0"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select (select count(*) from l_goodsunit), (select count(*) from l_goodsprice)")),
              Rows({{"10", "0"}}));
    // No key was drawn but those the goods took: G3's three unit keys are used up with it.
    EXPECT_EQ(TargetRows(QStringLiteral("select tablename, maxkey from as_tablekeys"
                                        " where tablename in ('L_GOODS', 'L_GOODSUNIT') order by tablename")),
              Rows({{"L_GOODS", "106"}, {"L_GOODSUNIT", "13"}}));
}

// The target session dies while goods are on their way (here: as G3 is written). Nothing is
// left half-written: the goods the target committed are whole, their SKUs included, the rest absent; the run ends
// on G3 with the server's reason, and a second run writes what is missing.
TEST_F(GoodsTest, ALostTargetConnectionLeavesWholeGoodsAndASecondRunCompletesThem) {
    Source(QStringLiteral(
        "INSERT INTO goods (goodsid, code, name, specs) VALUES (1, 'G1', '甲', NULL), (2, 'G2', '乙', NULL),"
        " (3, 'G3', '丙', NULL), (4, 'G4', '丁', NULL), (5, 'G5', '戊', NULL);"
        "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (1, 1, '个', 0, 1), (2, 2, '个', 0, 1),"
        " (3, 3, '个', 0, 1), (4, 4, '个', 0, 1), (5, 5, '个', 0, 1);"));
    Target(QStringLiteral("create function end_own_session() returns trigger language plpgsql as $$ begin "
                          "  perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
                          "create trigger end_own_session after insert on l_goods for each row "
                          "when (new.code = 'G3') execute function end_own_session()"));
    QString reason;
    try {
        import::masterdata::ImportGoods(base);
        ADD_FAILURE() << "the run went on";
    } catch (const data::EDatabaseError& e) {
        reason = core::ExceptionText(e);  // as the user reads it
    }
    const QStringList log = TakeLog();
    EXPECT_TRUE(reason.contains(QStringLiteral("terminating connection"))) << reason.toStdString();
    EXPECT_EQ(log.value(log.size() - 1), QStringLiteral("导入货品资料(G3 丙 )发生错误:") + reason)
        << log.join(QLatin1Char('\n')).toStdString();
    // Each goods the target holds has its units and its default SKU.
    const QString whole = QStringLiteral(
        "select g.code, count(u.unitid), (select count(*) from l_goodssku s where s.goodsid = g.goodsid and s.isdefault = 1)"
        " from l_goods g left join l_goodsunit u on u.goodsid = g.goodsid"
        " where g.goodsid > 100 group by g.goodsid order by g.code");
    EXPECT_EQ(TargetRows(whole), Rows({{"G1", "2", "1"}, {"G2", "2", "1"}}));

    Target(QStringLiteral("drop trigger end_own_session on l_goods"));
    base.adoPG.Close();
    base.adoPG.Open();
    import::masterdata::ImportGoods(base);
    EXPECT_EQ(TakeLog().value(3), QStringLiteral("成功导入3记录!"));
    EXPECT_EQ(TargetRows(whole),
              Rows({{"G1", "2", "1"}, {"G2", "2", "1"}, {"G3", "2", "1"}, {"G4", "2", "1"}, {"G5", "2", "1"}}));
}

// Keys drawn beside the target connection that do not come leave each goods to draw its
// own: the goods and their units take the keys one call each gives, in order, and no key is
// drawn twice over.
TEST_F(GoodsTest, KeysThatCannotBeDrawnBesideAreDrawnByTheGoodsThemselves) {
    base.keysAhead = 2;
    Target(testsupport::KeysForTheFirstSessionOnly());
    Source(QStringLiteral(
        "INSERT INTO goods (goodsid, code, name, specs) VALUES (1, 'G1', '甲', NULL), (2, 'G2', '乙', NULL),"
        " (3, 'G3', '丙', NULL), (4, 'G4', '丁', NULL), (5, 'G5', '戊', NULL), (6, 'G6', '己', NULL);"
        "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (1, 1, '个', 0, 1),"
        " (2, 2, '个', 0, 1), (3, 2, '箱', 1, 10), (4, 4, '个', 0, 1), (5, 5, '个', 0, 1), (6, 6, '个', 0, 1);"));
    import::masterdata::ImportGoods(base);
    EXPECT_EQ(TakeLog().value(1), QStringLiteral("成功导入6记录!"));
    EXPECT_EQ(TargetRows(QStringLiteral("select g.code, g.goodsid, string_agg(u.unitid::text, ',' order by u.unitid)"
                                        " from l_goods g join l_goodsunit u on u.goodsid = g.goodsid"
                                        " where g.goodsid > 100 group by g.goodsid order by g.goodsid")),
              Rows({{"G1", "101", "1,2"},
                    {"G2", "102", "3,4,5"},
                    {"G3", "103", "6"},
                    {"G4", "104", "7,8"},
                    {"G5", "105", "9,10"},
                    {"G6", "106", "11,12"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select tablename, maxkey from as_tablekeys"
                                        " where tablename in ('L_GOODS', 'L_GOODSUNIT') order by tablename")),
              Rows({{"L_GOODS", "106"}, {"L_GOODSUNIT", "12"}}));
}

// A goods without a code is never found by it, so every run would write it again: it is
// refused with a line, and a second run writes nothing.
TEST_F(GoodsTest, AGoodsWithoutACodeIsRefused) {
    Source(QStringLiteral("INSERT INTO goods (goodsid, code, name, specs) VALUES (1, NULL, '甲', 'S'), (2, 'G2', '乙', NULL);"
                          "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (1, 1, '个', 0, 1),"
                          " (3, 2, '个', 0, 1);"));
    for (int run = 1; run <= 2; ++run) {
        import::masterdata::ImportGoods(base);
        const QStringList log = TakeLog();
        EXPECT_EQ(log.value(1), QStringLiteral("导入货品( 甲 S)发生错误:code为空,不能导入!")) << "run " << run;
        EXPECT_EQ(TargetRows(QStringLiteral("select code from l_goods where goodsid > 100 order by code")),
                  Rows({{"G2"}}));
    }
}

// Goods whose suppliers the target holds (C1), does not hold yet (C2) or will not hold (C3: the
// traders refuse it), a goods of none and one the target holds (OLD1), with the goods, the
// traders and the two kinds between them ticked.
class GoodsAndTradersTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        Source(QStringLiteral(
            "UPDATE client SET shopid = 1, clientkind = 2;"
            "INSERT INTO client (clientid, code, shortname, shopid) VALUES (3, 'C3', '拒绝商', 77);"
            "INSERT INTO goods (goodsid, code, name, specs, clientid) VALUES (1, 'G1', '甲', NULL, 2), (2, 'G2', '乙', NULL, 3),"
            " (3, 'G3', '丙', NULL, 1), (4, 'OLD1', '旧货', NULL, 2), (5, 'G5', '丁', NULL, NULL);"
            "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (1, 1, '个', 0, 1), (2, 2, '个', 0, 1),"
            " (3, 3, '个', 0, 1), (5, 5, '个', 0, 1);"));
        for (const char* name : {"货品", "地区", "往来单位类型", "往来单位"}) {
            ASSERT_TRUE(base.cdsBaseData.Locate(QStringLiteral("basename"), data::Variant(QString::fromUtf8(name))));
            base.cdsBaseData.Edit();
            base.cdsBaseData.FieldByName(QStringLiteral("selected"))->SetAsBoolean(true);
            base.cdsBaseData.Post();
        }
    }
    QList<QStringList> Suppliers() {
        return TargetRows(QStringLiteral("select g.code, g.name, coalesce(t.name, 'NULL') from l_goods g"
                                         " left join l_trader t on t.traderid = g.traderid order by g.code"));
    }
};

// The goods run before the traders: a supplier the target does not hold yet is linked once
// the traders have run, in that column alone, to every target goods without one whose source
// goods names it, whichever run wrote the goods (OLD1 too); a supplier the traders did not
// write either is named on the goods' line after them. A supplier the target held already is
// linked as the goods is written.
TEST_F(GoodsAndTradersTest, ASupplierIsLinkedOnceTheTradersAreWritten) {
    base.RunImport(core::TImportMode::BaseData);
    const QStringList log = TakeLog();
    const std::string shown = log.join(QLatin1Char('\n')).toStdString();
    // Nothing is said of a supplier while the goods are written; the one still lacking after
    // the traders is said once, after them.
    const QString lacking = QStringLiteral("导入货品(G2 乙 )发生错误:往来单位(拒绝商)在目标账套中不存在,不带此项导入");
    EXPECT_EQ(log.filter(QStringLiteral(":往来单位")), QStringList{lacking}) << shown;
    const qsizetype tradersEnd = log.indexOf(Banner(QStringLiteral("导入客户结束")));
    ASSERT_GE(tradersEnd, 0) << shown;
    EXPECT_EQ(log.mid(tradersEnd + 1), (QStringList{QString(), lacking, QString()})) << shown;
    const QList<QStringList> linked = Rows({{"G1", "甲", "无此商"}, {"G2", "乙", "NULL"}, {"G3", "丙", "供应商甲"},
                                            {"G5", "丁", "NULL"}, {"OLD1", "旧货", "无此商"}});
    EXPECT_EQ(Suppliers(), linked);
    // A goods whose supplier went missing in the target is linked again by the next run.
    Target(QStringLiteral("UPDATE l_goods SET traderid = NULL WHERE code = 'G1'"));
    base.RunImport(core::TImportMode::BaseData);
    EXPECT_EQ(Suppliers(), linked);
}

// A run that ends before the traders have run (here on the areas' key) says nothing of the
// suppliers the goods wait for: the traders are not written, not lacking. The next run writes
// the traders and links the goods the first one wrote.
TEST_F(GoodsAndTradersTest, GoodsOfARunEndingBeforeTheTradersAreLinkedByTheNextRun) {
    Source(QStringLiteral("INSERT INTO area (areaid, lcode, name) VALUES (1, '01', '华东');"));
    Target(QStringLiteral("ALTER FUNCTION ag_getnewkey(varchar) RENAME TO ag_getnewkey_real;"
                          "CREATE FUNCTION ag_getnewkey(_tablename varchar, OUT _newkey text) LANGUAGE plpgsql AS $$ BEGIN"
                          "  IF _tablename = 'L_AREA' THEN _newkey := 'x'; ELSE _newkey := ag_getnewkey_real(_tablename); END IF;"
                          " END $$"));
    // A new session: the one before holds the key call planned for the former function.
    base.adoPG.Close();
    base.adoPG.Open();
    EXPECT_THROW(base.RunImport(core::TImportMode::BaseData), core::ERunFailed);
    const QStringList log = TakeLog();
    const std::string shown = log.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(log.size(), 2) << shown;
    EXPECT_TRUE(log.filter(QStringLiteral(":往来单位")).isEmpty()) << shown;
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("导入地区时出错,导入中止: "))) << shown;
    EXPECT_EQ(Suppliers(), Rows({{"G1", "甲", "NULL"}, {"G2", "乙", "NULL"}, {"G3", "丙", "供应商甲"}, {"G5", "丁", "NULL"},
                                 {"OLD1", "旧货", "NULL"}}));

    Target(QStringLiteral("DROP FUNCTION ag_getnewkey(varchar); ALTER FUNCTION ag_getnewkey_real(varchar) RENAME TO ag_getnewkey;"));
    base.adoPG.Close();
    base.adoPG.Open();
    base.RunImport(core::TImportMode::BaseData);
    const QStringList next = TakeLog();
    EXPECT_EQ(next.filter(QStringLiteral(":往来单位")),
              QStringList{QStringLiteral("导入货品(G2 乙 )发生错误:往来单位(拒绝商)在目标账套中不存在,不带此项导入")})
        << next.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Suppliers(), Rows({{"G1", "甲", "无此商"}, {"G2", "乙", "NULL"}, {"G3", "丙", "供应商甲"}, {"G5", "丁", "NULL"},
                                 {"OLD1", "旧货", "无此商"}}));
}

}  // namespace
}  // namespace mdtest
