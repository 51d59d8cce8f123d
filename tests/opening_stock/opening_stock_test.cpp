// The opening stock: positions summed from the source's stock flow, written as the target's
// first stock-flow rows under one counted-up key, with batch rows where batches are kept.
#include "import/shared/batch_code.h"
#include "opening_env.h"

namespace openingtest {
namespace {

// Each run logs the start banner, the lines about stock left out, the count line, the end banner
// and an empty string, in that order. A run that stops early lacks the end banner, so the expected
// logs also show how far the routine got.
const QString kStockStartBanner = Banner(QStringLiteral("导入初始化库存"));
const QString kStockEndBanner = Banner(QStringLiteral("导入初始化库存结束"));

// The ordering fixes the row order the expected lists must follow. PostgreSQL sorts NULL last when
// ascending, so an empty batch code comes before a NULL one and B1 before a position without a
// batch.
const QString kFlowPositions = QStringLiteral(
    "select goodsid, storeid, batchcode, quantity, amount from aa_billflow order by goodsid, storeid, batchcode");
const QString kBatchPositions = QStringLiteral(
    "select b.goodsid, b.storeid, b.batchcode, b.quantity from aa_billflowbatch b "
    "order by b.goodsid, b.storeid, b.batchcode");

// Goods fall into four passes by the target's settings: goods 1 and 8 are summed per store
// whatever their batch codes, goods 2 per batch, goods 3 (costtype 2) by what is left of each
// receipt, and goods 4 (costtype 4) per batch code. The expected figures of each test depend on
// which of these a goods belongs to.
class OpeningStockTest : public OpeningTest {
protected:
    // Goods 1 has its SKUs inserted as 502 then 501, and a second unit 711 that is no base unit.
    // Only a choice by lowest SKU id and by the base flag gives the 501 and 701 expected further
    // down.
    void SetUp() override {
        OpeningTest::SetUp();
        // Target goods by costing type and batch keeping; 5 has no base unit of unit type 0,
        // 6 no specs, 9 an unknown batch flag, 10 an unknown costing type.
        Target(QStringLiteral(
            "insert into l_store (storeid, name) values (10, '主仓'), (11, '分仓');"
            "insert into l_goods (goodsid, name, specs, costtype, isbatch) values "
            " (1, '螺丝', 'M6', 1, 0), (2, '垫片', 'A', 3, 1), (3, '轴承', 'B', 2, 0), (4, '油漆', 'C', 4, 0),"
            " (5, '无单位', 'D', 1, 0), (6, '螺母', NULL, 1, 0), (8, '垫圈', 'E', 3, 0), (9, '弹簧', 'F', 1, 2),"
            " (10, '胶带', 'G', 5, 0);"
            "insert into l_goodssku (skuid, goodsid) values (502, 1), (501, 1), (503, 3);"
            "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
            " (701, 1, '个', 1, 0, 1), (711, 1, '盒', 0, 0, 10), (702, 2, '片', 1, 0, 1), (703, 3, '套', 1, 0, 1),"
            " (704, 4, '桶', 1, 0, 1), (705, 5, '件', 1, 1, 1), (706, 6, '个', 1, 0, 1), (708, 8, '个', 1, 0, 1),"
            " (709, 9, '个', 1, 0, 1), (710, 10, '卷', 1, 0, 1);"));
        // Store ids differ between the two sides while the names agree: 1 becomes 10 and 2 becomes
        // 11, so an id carried over unmapped shows in the results. Store 3 and goods 7 have no
        // counterpart in the target and serve the cases about stock that cannot be placed.
        Source(QStringLiteral(
            "insert into store (storeid, name) values (1, '主仓'), (2, '分仓'), (3, '旧仓');"
            "insert into goods (goodsid, name, specs) values (1, '螺丝', 'M6'), (2, '垫片', 'A'), (3, '轴承', 'B'),"
            " (4, '油漆', 'C'), (5, '无单位', 'D'), (6, '螺母', NULL), (7, '新品', 'X'), (8, '垫圈', 'E'),"
            " (9, '弹簧', 'F'), (10, '胶带', 'G');"));
    }

    // Source flow rows; columns: id, billtype, storeid, goodsid, inqty, outqty, inamt, outamt,
    // refqty, refamt, batchcode, batchrefid.
    void Flows(const QString& values) {
        // The values are pasted into the statement as they stand, so callers write SQL literals,
        // quotes and NULL included. Columns not listed here, such as the bill date and the batch
        // dates, are set by a separate update where a test needs them.
        Source(QStringLiteral("insert into detailbillflow (id, billtype, storeid, goodsid, inqty, outqty, inamt, outamt,"
                              " refqty, refamt, batchcode, batchrefid) values ") +
               values);
    }

    // Hides the base version and fixes the routine. The mapping tables are rebuilt on each call,
    // so target rows a test added beforehand are taken into account.
    void Run() { OpeningTest::Run(&import::opening::ImportInitialInventory); }
};

// Three positions without batches and two with: ids and item numbers count up from the one
// key, batch rows point at their flow rows, and the register ends at the largest id.
TEST_F(OpeningStockTest, WritesPositionsUnderOneCountedKey) {
    // The stock is dated the day before the start period. March 2024 gives 2024-02-29, which also
    // covers the leap day.
    SetStart(2024, 3);
    // Registers that already stand at 99 and 40 show that numbering goes on from them: flow ids
    // start at 100 and batch row ids at 41.
    Target(QStringLiteral("insert into as_tablekeys (tablename, maxkey) values ('AA_BILLFLOW', 99), "
                          "('AA_BILLFLOWBATCH', 40)"));
    // Goods 1 in store 1 comes to 10 - 4 = 6 pieces and 100 - 40 = 60 in amount; its codes X1 and
    // X2 are merged because the target keeps no batches for it. Goods 2 keeps B1 (5 + 1 = 6,
    // amount 60) apart from its rows without a code (2, amount 8). With store 2 and goods 8 that
    // makes five positions.
    Flows(QStringLiteral(
        "(1, 1, 1, 1, 10, 0, 100, 0, 0, 0, 'X1', NULL), (2, 2, 1, 1, 0, 4, 0, 40, 0, 0, 'X2', NULL),"
        "(3, 1, 2, 1, 3, 0, 10, 0, 0, 0, NULL, NULL),"
        "(4, 1, 1, 8, 2, 0, 7, 0, 0, 0, NULL, NULL),"
        "(5, 1, 1, 2, 5, 0, 50, 0, 0, 0, 'B1', NULL), (6, 1, 1, 2, 1, 0, 10, 0, 0, 0, 'B1', NULL),"
        "(7, 1, 1, 2, 2, 0, 8, 0, 0, 0, NULL, NULL)"));
    // The two rows of batch B1 disagree on both dates. The merged position takes the earlier
    // production date, 2023-01-01, and the later expiry date, 2025-06-01.
    Source(QStringLiteral(
        "update detailbillflow set produceddate = '2023-01-01', validdate = '2025-01-01' where id = 5;"
        "update detailbillflow set produceddate = '2023-02-01', validdate = '2025-06-01' where id = 6;"));
    Run();

    ExpectLog(TakeLog(), {kStockStartBanner, QStringLiteral("导入了5条初始化库存记录!"), kStockEndBanner, QString()});
    // The positions of the first pass come first, whatever their order within the pass.
    EXPECT_EQ(TargetRows(QStringLiteral("select id from aa_billflow where batchcode is null and goodsid <> 2 "
                                        "or goodsid = 1 order by id")),
              Rows({{"100"}, {"101"}, {"102"}}));
    // Goods 2 is kept by batch and belongs to the second pass, so its two positions follow the
    // three of the first pass in the same id sequence.
    EXPECT_EQ(TargetRows(QStringLiteral("select id from aa_billflow where goodsid = 2 order by id")),
              Rows({{"103"}, {"104"}}));
    // The register stood at 99, so id 100 must carry item number 1 and id 104 number 5. Item
    // numbers do not restart when the next pass begins.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from aa_billflow where itemno <> id - 99")), Rows({{"0"}}));

    // Bill type, bill id and the end of the bill code follow the costing type: -1 and ~~1 for
    // goods 1, -3 and ~~3 for goods 2 and 8. The price is amount divided by quantity to six
    // decimals, 10 / 3 = 3.333333. With a unit rate of 1 the unit quantity and unit price equal
    // the plain ones.
    EXPECT_EQ(
        TargetRows(QStringLiteral(
            "select to_char(billdate, 'YYYY-MM-DD'), billtype, billid, billkind, billcode, storeid, goodsid, skuid,"
            " batchcode, to_char(produceddate, 'YYYY-MM-DD'), to_char(validdate, 'YYYY-MM-DD'), quantity, amount,"
            " price, ioflag, eqty, eamount, unitid, unitrate, unitqty, unitprice, checked"
            " from aa_billflow order by goodsid, storeid, batchcode")),
        Rows({{"2024-02-29", "-1", "-1", "1", "期初~~1", "10", "1", "501", "NULL", "NULL", "NULL", "6", "60", "10",
               "1", "0", "0", "701", "1", "6", "10", "1"},
              {"2024-02-29", "-1", "-1", "1", "期初~~1", "11", "1", "501", "NULL", "NULL", "NULL", "3", "10",
               "3.333333", "1", "0", "0", "701", "1", "3", "3.333333", "1"},
              {"2024-02-29", "-3", "-3", "1", "期初~~3", "10", "2", "NULL", "B1", "2023-01-01", "2025-06-01", "6",
               "60", "10", "1", "0", "0", "702", "1", "6", "10", "1"},
              {"2024-02-29", "-3", "-3", "1", "期初~~3", "10", "2", "NULL", "NULL", "NULL", "NULL", "2", "8", "4",
               "1", "0", "0", "702", "1", "2", "4", "1"},
              {"2024-02-29", "-3", "-3", "1", "期初~~3", "10", "8", "NULL", "NULL", "NULL", "NULL", "2", "7", "3.5",
               "1", "0", "0", "708", "1", "2", "3.5", "1"}}));

    // Each batch row carries its flow row's position and no amount; a NULL batch code too.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select f.id = b.billflowid, b.storeid, b.goodsid, b.skuid, b.batchcode,"
                  " to_char(b.produceddate, 'YYYY-MM-DD'), to_char(b.validdate, 'YYYY-MM-DD'), b.quantity, b.amount"
                  " from aa_billflowbatch b join aa_billflow f on f.goodsid = b.goodsid"
                  " and f.batchcode is not distinct from b.batchcode order by b.batchcode")),
              Rows({{"True", "10", "2", "NULL", "B1", "2023-01-01", "2025-06-01", "6", "0"},
                    {"True", "10", "2", "NULL", "NULL", "NULL", "NULL", "2", "0"}}));
    // Two batch rows follow the register's 40. Their ids count separately from the flow ids.
    EXPECT_EQ(TargetRows(QStringLiteral("select pid from aa_billflowbatch order by pid")), Rows({{"41"}, {"42"}}));
    // Both registers must end at the last id handed out, because the next key is drawn from them
    // and a lower figure would lead to a duplicate id.
    EXPECT_EQ(TargetRows(QStringLiteral("select tablename, maxkey from as_tablekeys order by tablename")),
              Rows({{"AA_BILLFLOW", "104"}, {"AA_BILLFLOWBATCH", "42"}}));
}

// A goods the target holds with two base units is carried once, in the first (the lowest unit
// id), and named with both.
TEST_F(OpeningStockTest, AGoodsWithTwoBaseUnitsIsCarriedOnceInTheFirst) {
    SetStart(2024, 3);
    // Unit 712 joins unit 701 as a second base unit of goods 1. A plain join on base units would
    // yield the position twice.
    Target(QStringLiteral("insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values"
                          " (712, 1, '件', 1, 0, 1)"));
    // Goods 8 has a single base unit and shows that the message names just the goods concerned.
    Flows(QStringLiteral("(1, 1, 1, 1, 10, 0, 100, 0, 0, 0, NULL, NULL), (2, 1, 1, 8, 2, 0, 7, 0, 0, 0, NULL, NULL)"));
    Run();
    ExpectLog(TakeLog(), {kStockStartBanner,
                          QStringLiteral("初始化库存: 目标账套商品螺丝 M6有2个基本单位(个、件),库存只按第一个基本单位个导入,"
                                         "请在目标账套中检查该商品的单位!"),
                          QStringLiteral("导入了2条初始化库存记录!"), kStockEndBanner, QString()});
    // One row of 10 pieces in unit 701: the quantity is neither doubled nor split between the two
    // units.
    EXPECT_EQ(TargetRows(QStringLiteral("select goodsid, unitid, quantity from aa_billflow order by goodsid")),
              Rows({{"1", "701", "10"}, {"8", "708", "2"}}));
}

// One spelling per batch of a goods in a store: the target's where it holds the batch, case,
// width and trailing blanks aside; else the first spelling met, trailing blanks dropped.
TEST_F(OpeningStockTest, ABatchTakesTheSpellingTheTargetHolds) {
    // Two target rows differ only in case, so both match any spelling of the code. The lower pid
    // decides for B01.
    Target(QStringLiteral("insert into aa_billflowbatch (pid, storeid, goodsid, batchcode) values (1, 10, 2, 'B01'),"
                          " (2, 10, 2, 'b01')"));
    struct Case {
        int goods, store;
        const char* code;
        const char* spelling;
    };
    // The order of the cases matters. In store 11 the target holds nothing, so the third case
    // establishes b01 and the fourth, asking for B01, must get that remembered spelling back.
    // Swapped, the two would expect the other spelling. The last case shows that the B01 held for
    // goods 2 has no bearing on goods 3 in the same store.
    const Case cases[] = {
        {2, 10, "b01  ", "B01"}, {2, 10, "Ｂ０１", "B01"},   // the target's, the lower id of two
        {2, 11, "b01 ", "b01"}, {2, 11, "B01", "b01"},       // another store: the first met
        {3, 10, "b01", "b01"},                              // another goods
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(import::shared::BatchSpelling(base, c.goods, c.store, QString::fromUtf8(c.code)).AsString(),
                  QString::fromUtf8(c.spelling));
    }
    // A missing batch code stays NULL and does not turn into an empty string; the two count as
    // different positions.
    EXPECT_TRUE(import::shared::BatchSpelling(base, 2, 10, data::Variant()).IsNull());
}

TEST_F(OpeningStockTest, RefusesWhenTheStockFlowHoldsRows) {
    // A single row with nothing but an id and a bill code is enough to block the import, whatever
    // its goods, store or date.
    Target(QStringLiteral("insert into aa_billflow (id, billcode) values (1, '别的')"));
    Flows(QStringLiteral("(1, 1, 1, 1, 10, 0, 100, 0, 0, 0, NULL, NULL)"));
    Run();

    // The refusal is a logged message and not an error: the routine returns normally, but without
    // a count line or an end banner.
    ExpectLog(TakeLog(), {kStockStartBanner, QStringLiteral("已有库存初始业务,不能再导入!"), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select id, billcode from aa_billflow")), Rows({{"1", "别的"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from aa_billflowbatch")), Rows({{"0"}}));
    // The check runs before a key is drawn, so a refused import leaves no trace in the register
    // either.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from as_tablekeys")), Rows({{"0"}}));
}

// Nothing to carry: the key is still drawn, and the register then says the table is empty.
TEST_F(OpeningStockTest, WithoutPositionsResetsTheRegisterToZero) {
    Target(QStringLiteral("insert into as_tablekeys (tablename, maxkey) values ('AA_BILLFLOW', 5)"));
    Run();

    ExpectLog(TakeLog(), {kStockStartBanner, QStringLiteral("导入了0条初始化库存记录!"), kStockEndBanner, QString()});
    // The register is set from the largest id in the table, which is 0 here, and so falls back
    // from 5. The absence of a second row shows that no batch key is drawn when there is no batch
    // row to write.
    EXPECT_EQ(TargetRows(QStringLiteral("select tablename, maxkey from as_tablekeys")), Rows({{"AA_BILLFLOW", "0"}}));
}

// What each pass sums, and which positions get a batch row.
TEST_F(OpeningStockTest, SumsEachPassAsItsCostingTypeKeepsStock) {
    struct Case {
        const char* name;
        const char* flows;
        QList<QStringList> positions;   // goodsid, storeid, batchcode, quantity, amount
        QList<QStringList> batchRows;   // goodsid, storeid, batchcode, quantity
        // Lines are expected in order of source store id, then goods id, then batch code, with
        // missing ids first. A case that adds messages has to list them in that order, since the
        // comparison is exact.
        QStringList unmatched = {};     // the lines on stock whose store or goods the target lacks
    };
    // Some figures worked through. In the first case goods 1 nets 5 - 5 = 0 pieces but 50 - 10 =
    // 40 in amount, so it is named, while store 2 nets zero in both and is passed over silently.
    // For goods 3, a receipt of 5 with 2 already referenced leaves 3, and the amount 50 - 20 = 30;
    // the row that refers to it adds nothing. In the case of unknown figures, batch B1 is sound
    // itself but stays out because batch B2 of the same goods and store has no outqty.
    const Case cases[] = {
        {"a quantity of zero or less writes nothing: below zero, or zero with an amount left, is named",
         "(1, 1, 1, 1, 5, 0, 50, 0, 0, 0, NULL, NULL), (2, 2, 1, 1, 0, 5, 0, 10, 0, 0, NULL, NULL),"
         "(3, 1, 1, 8, 1, 0, 10, 0, 0, 0, NULL, NULL), (4, 2, 1, 8, 0, 3, 0, 30, 0, 0, NULL, NULL),"
         "(5, 1, 2, 1, 2, 0, 20, 0, 0, 0, NULL, NULL), (6, 2, 2, 1, 0, 2, 0, 20, 0, 0, NULL, NULL)",
         {},
         {},
         {"初始化库存(仓库主仓, 商品螺丝 M6, 数量0)未导入: 库存数量为0,金额40不能导入!",
          "初始化库存(仓库主仓, 商品垫圈 E, 数量-2)未导入: 库存数量小于0!"}},
        {"a batch or an individually costed position below zero is named by its batch; the rest is carried",
         "(1, 1, 1, 2, 5, 0, 50, 0, 0, 0, 'B1', NULL), (2, 2, 1, 2, 0, 7, 0, 70, 0, 0, 'B2', NULL),"
         "(3, 1, 1, 4, 2, 0, 20, 0, 0, 0, 'P1', NULL), (4, 2, 1, 4, 0, 3, 0, 30, 0, 0, 'P1', NULL),"
         "(5, 1, 1, 4, 4, 0, 40, 0, 0, 0, 'P2', NULL)",
         {{"2", "10", "B1", "5", "50"}, {"4", "10", "P2", "4", "40"}},
         {{"2", "10", "B1", "5"}, {"4", "10", "P2", "4"}},
         {"初始化库存(仓库主仓, 商品垫片 A, 批号B2, 数量-7)未导入: 库存数量小于0!",
          "初始化库存(仓库主仓, 商品油漆 C, 批号P1, 数量-1)未导入: 库存数量小于0!"}},
        {"stock below zero whose goods the target lacks is named for that",
         "(1, 2, 1, 7, 0, 2, 0, 20, 0, 0, NULL, NULL)",
         {},
         {},
         {"初始化库存(仓库主仓, 商品新品 X, 数量-2)未导入: 商品在目标账套中找不到!"}},
        {"bill type 12 is left out of every sum",
         "(1, 12, 1, 1, 5, 0, 50, 0, 0, 0, NULL, NULL), (2, 1, 1, 1, 2, 0, 20, 0, 0, 0, NULL, NULL),"
         "(3, 12, 1, 3, 5, 0, 50, 0, 0, 0, 'S', NULL), (4, 12, 1, 4, 5, 0, 50, 0, 0, 0, 'P', NULL)",
         {{"1", "10", "NULL", "2", "20"}},
         {}},
        {"reference rows count in the first two passes",
         "(1, 1, 1, 1, 5, 0, 50, 0, 0, 0, NULL, NULL), (2, 1, 1, 1, 2, 0, 20, 0, 0, 0, NULL, 1),"
         "(3, 1, 1, 2, 3, 0, 30, 0, 0, 0, 'B1', NULL), (4, 1, 1, 2, 1, 0, 10, 0, 0, 0, 'B1', 3)",
         {{"1", "10", "NULL", "7", "70"}, {"2", "10", "B1", "4", "40"}},
         {{"2", "10", "B1", "4"}}},
        {"reference rows count for nothing in the last two passes",
         "(1, 1, 1, 3, 5, 0, 50, 0, 2, 20, 'S1', NULL), (2, 1, 1, 3, 4, 0, 40, 0, 0, 0, 'S1', 1),"
         "(3, 1, 1, 4, 6, 0, 60, 0, 0, 0, 'P1', NULL), (4, 1, 1, 4, 6, 0, 60, 0, 0, 0, 'P1', 3)",
         {{"3", "10", "S1", "3", "30"}, {"4", "10", "P1", "6", "60"}},
         {{"3", "10", "S1", "3"}, {"4", "10", "P1", "6"}}},
        {"individually costed goods count what is left of each receipt row",
         "(1, 1, 1, 3, 5, 0, 50, 0, 5, 50, 'S2', NULL), (2, 1, 1, 3, 2, 0, 20, 0, 1, 10, 'S2', NULL),"
         "(3, 2, 1, 3, 0, 1, 0, 10, 0, 0, 'S2', 2)",
         {{"3", "10", "S2", "1", "10"}},
         {{"3", "10", "S2", "1"}}},
        {"an individually costed issue naming no receipt refuses its position, named",
         "(1, 1, 1, 3, 5, 0, 50, 0, 5, 50, 'S2', NULL), (2, 1, 1, 3, 2, 0, 20, 0, 0, 0, 'S2', NULL),"
         "(3, 2, 1, 3, 0, 1, 0, 10, 0, 0, 'S2', NULL)",
         {},
         {},
         {"初始化库存(仓库主仓, 商品轴承 B, 批号S2, 数量1)未导入: 字段batchrefid为空,不能导入!"}},
        {"costing type 4 also counts issue rows without a reference",
         "(1, 1, 1, 4, 10, 0, 100, 0, 0, 0, 'P2', NULL), (2, 2, 1, 4, 0, 4, 0, 40, 0, 0, 'P2', NULL)",
         {{"4", "10", "P2", "6", "60"}},
         {{"4", "10", "P2", "6"}}},
        {"costing type 4 without a batch code gets no batch row",
         "(1, 1, 1, 4, 2, 0, 4, 0, 0, 0, NULL, NULL), (2, 1, 1, 4, 3, 0, 6, 0, 0, 0, '', NULL)",
         {{"4", "10", "", "3", "6"}, {"4", "10", "NULL", "2", "4"}},
         {}},
        {"individually costed goods without a batch code get a batch row",
         "(1, 1, 1, 3, 2, 0, 4, 0, 0, 0, NULL, NULL), (2, 1, 2, 3, 1, 0, 3, 0, 0, 0, NULL, NULL)",
         {{"3", "10", "NULL", "2", "4"}, {"3", "11", "NULL", "1", "3"}},
         {{"3", "10", "NULL", "2"}, {"3", "11", "NULL", "1"}}},
        {"goods without specs on both sides match; stock whose goods or store the target lacks is named",
         "(1, 1, 1, 6, 5, 0, 50, 0, 0, 0, NULL, NULL), (2, 1, 1, 7, 5, 0, 50, 0, 0, 0, NULL, NULL),"
         "(3, 1, 3, 1, 5, 0, 50, 0, 0, 0, NULL, NULL), (7, 1, 3, 7, 2, 0, 20, 0, 0, 0, NULL, NULL),"
         "(8, 1, 3, 7, 2, 0, 20, 0, 0, 0, NULL, NULL), (9, 2, 3, 6, 0, 1, 0, 10, 0, 0, NULL, NULL)",
         {{"6", "10", "NULL", "5", "50"}},
         {},
         {"初始化库存(仓库主仓, 商品新品 X, 数量5)未导入: 商品在目标账套中找不到!",
          "初始化库存(仓库旧仓, 商品螺丝 M6, 数量5)未导入: 仓库在目标账套中找不到!",
          "初始化库存(仓库旧仓, 商品螺母 , 数量-1)未导入: 仓库在目标账套中找不到!",
          "初始化库存(仓库旧仓, 商品新品 X, 数量4)未导入: 仓库和商品在目标账套中找不到!"}},
        {"stock of goods the target keeps by batch is named per batch whatever leaves it out; other goods' per store",
         "(1, 1, 3, 2, 2, 0, 20, 0, 0, 0, 'B1', NULL), (2, 1, 3, 2, 3, 0, 30, 0, 0, 0, 'B2', NULL),"
         "(3, 1, 1, 4, 4, 0, 40, 0, 0, 0, 'P1', NULL), (4, NULL, 1, 4, 1, 0, 10, 0, 0, 0, 'P1', NULL),"
         "(5, 1, NULL, 3, 1, 0, 10, 0, 0, 0, 'S9', NULL),"
         "(6, 1, 3, 1, 2, 0, 20, 0, 0, 0, 'X1', NULL), (7, 1, 3, 1, 3, 0, 30, 0, 0, 0, 'X2', NULL)",
         {{"4", "10", "P1", "4", "40"}},
         {{"4", "10", "P1", "4"}},
         {"初始化库存(仓库ID为空, 商品轴承 B, 批号S9, 数量1)未导入: 仓库在源账套中不存在!",
          "初始化库存(仓库主仓, 商品油漆 C, 批号P1, 数量1)未导入: 字段billtype为空!",
          "初始化库存(仓库旧仓, 商品螺丝 M6, 数量5)未导入: 仓库在目标账套中找不到!",
          "初始化库存(仓库旧仓, 商品垫片 A, 批号B1, 数量2)未导入: 仓库在目标账套中找不到!",
          "初始化库存(仓库旧仓, 商品垫片 A, 批号B2, 数量3)未导入: 仓库在目标账套中找不到!"}},
        {"goods without a base unit or of an unknown costing or batch kind contribute nothing, named",
         "(4, 1, 1, 5, 5, 0, 50, 0, 0, 0, NULL, NULL),"
         "(5, 1, 1, 9, 5, 0, 50, 0, 0, 0, 'B', NULL), (6, 1, 1, 10, 5, 0, 50, 0, 0, 0, 'B', NULL)",
         {},
         {},
         {"初始化库存(仓库主仓, 商品无单位 D, 数量5)未导入: 商品在目标账套中没有基本单位!",
          "初始化库存(仓库主仓, 商品弹簧 F, 数量5)未导入: 商品在目标账套中的计价方式(costtype=1,isbatch=2)不支持!",
          "初始化库存(仓库主仓, 商品胶带 G, 数量5)未导入: 商品在目标账套中的计价方式(costtype=5,isbatch=0)不支持!"}},
        {"rows naming no store or goods of the source, or of unknown bill type, are named by what they give",
         "(1, 1, NULL, 1, 5, 0, 50, 0, 0, 0, NULL, NULL), (2, 1, 1, NULL, 4, 0, 40, 0, 0, 0, NULL, NULL),"
         "(3, 1, 0, -1, 3, 0, 30, 0, 0, 0, NULL, NULL), (4, 1, 1, 99, 2, 0, 20, 0, 0, 0, NULL, NULL),"
         "(5, NULL, 1, 1, 6, 0, 60, 0, 0, 0, NULL, NULL), (6, 1, 1, 1, 1, 0, 10, 0, 0, 0, NULL, NULL),"
         "(7, 12, NULL, NULL, 1, 0, 10, 0, 0, 0, NULL, NULL)",
         {{"1", "10", "NULL", "1", "10"}},
         {},
         {"初始化库存(仓库ID为空, 商品螺丝 M6, 数量5)未导入: 仓库在源账套中不存在!",
          "初始化库存(仓库ID 0, 商品ID -1, 数量3)未导入: 仓库和商品在源账套中不存在!",
          "初始化库存(仓库主仓, 商品ID为空, 数量4)未导入: 商品在源账套中不存在!",
          "初始化库存(仓库主仓, 商品螺丝 M6, 数量6)未导入: 字段billtype为空!",
          "初始化库存(仓库主仓, 商品ID 99, 数量2)未导入: 商品在源账套中不存在!"}},
        {"a row of unknown quantity or amount leaves out its goods' stock in that store, named by batch where the "
         "target keeps batches",
         "(1, 1, 1, 1, NULL, 0, 50, 0, 0, 0, NULL, NULL), (2, 1, 1, 1, 3, 0, 30, 0, 0, 0, NULL, NULL),"
         "(3, 1, 1, 2, 5, 0, 50, 0, 0, 0, 'B1', NULL), (4, 1, 1, 2, 1, NULL, 10, 0, 0, 0, 'B2', NULL),"
         "(5, 1, 1, 3, 2, 0, NULL, 0, 0, 0, 'S', NULL), (6, 1, 1, 4, 2, 0, 20, NULL, 0, 0, 'P', NULL),"
         "(7, 12, 1, 8, NULL, 0, NULL, 0, 0, 0, NULL, NULL), (8, 1, 1, 8, 2, 0, 8, 0, 0, 0, NULL, NULL),"
         "(9, 1, 2, 1, 2, 0, 20, 0, 0, 0, NULL, NULL)",
         {{"1", "11", "NULL", "2", "20"}, {"8", "10", "NULL", "2", "8"}},
         {},
         {"初始化库存(仓库主仓, 商品螺丝 M6, 数量3)未导入: 字段inqty为空!",
          "初始化库存(仓库主仓, 商品垫片 A, 批号B1, 数量5)未导入: 其他批号的字段outqty为空!",
          "初始化库存(仓库主仓, 商品垫片 A, 批号B2, 数量为空)未导入: 字段outqty为空!",
          "初始化库存(仓库主仓, 商品轴承 B, 批号S, 数量2)未导入: 字段inamt为空!",
          "初始化库存(仓库主仓, 商品油漆 C, 批号P, 数量2)未导入: 字段outamt为空!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The routine refuses to run while the stock flow holds rows, so the previous case's
        // result has to go first. Old batch rows would also lend their spelling to later batches.
        // The key register is left alone: ids keep changing from case to case, and the queries
        // compared below do not select them.
        Target(QStringLiteral("delete from aa_billflow; delete from aa_billflowbatch"));
        Source(QStringLiteral("delete from detailbillflow"));
        Flows(QString::fromUtf8(c.flows));
        // Gives one row a bill date, and the expected sums still count it in full: in the bill
        // type 12 case row 2 is the whole position of 2 pieces and 20 in amount. The update does
        // nothing in cases without a row 2.
        Source(QStringLiteral("update detailbillflow set billdate = '2024-05-01' where id = 2"));
        Run();
        EXPECT_EQ(TargetRows(kFlowPositions), c.positions);
        EXPECT_EQ(TargetRows(kBatchPositions), c.batchRows);
        const QStringList log = TakeLog();
        // Four entries surround the messages: the start banner before them, and the count, end
        // banner and empty string after. With two messages the log has 6 entries, so mid(1, 2)
        // picks exactly those and index 6 - 3 = 3 is the count line.
        EXPECT_EQ(log.mid(1, log.size() - 4), c.unmatched);
        // The count covers stock-flow rows; batch rows are not added to it.
        EXPECT_EQ(log.value(log.size() - 3), QStringLiteral("导入了%1条初始化库存记录!").arg(c.positions.size()));
    }
}

// A position the target refuses, for a text longer than its column or for whatever the
// server says, is refused alone and named; every other position is carried, under item
// numbers and ids that leave no gap.
TEST_F(OpeningStockTest, APositionTheTargetRefusesIsRefusedAlone) {
    // The target column holds four characters, and the register at 9 makes 10 the first id, so a
    // gap left by a refused position would be visible.
    Target(QStringLiteral("insert into as_tablekeys (tablename, maxkey) values ('AA_BILLFLOW', 9), ('AA_BILLFLOWBATCH', 40);"
                          "alter table aa_billflow alter column batchcode type varchar(4)"));
    // The source column must be wide enough to hold the overlong codes and the trailing blanks, or
    // the source itself would reject or cut them.
    Source(QStringLiteral("alter table detailbillflow alter column batchcode type varchar(100)"));
    // Length is measured in characters after trailing blanks are dropped: 'FOUR' with four blanks
    // fits, four Chinese characters fit although they take 12 bytes in UTF-8, and five do not. Six
    // positions go in and three are refused, which leaves three.
    Flows(QStringLiteral(
        "(1, 1, 1, 1, 5, 0, 50, 0, 0, 0, NULL, NULL), (2, 1, 1, 2, 3, 0, 30, 0, 0, 0, 'BAD', NULL),"
        "(3, 1, 1, 2, 2, 0, 20, 0, 0, 0, 'LONG5', NULL), (4, 1, 1, 2, 1, 0, 10, 0, 0, 0, 'FOUR    ', NULL),"
        "(5, 1, 1, 3, 4, 0, 40, 0, 0, 0, '批号超长了', NULL), (6, 1, 1, 4, 6, 0, 60, 0, 0, 0, '四个汉字', NULL)"));
    // The batch row is refused after its flow row was written: both stay out.
    RefuseInTarget(QStringLiteral("aa_billflowbatch"), QStringLiteral("batchcode <> 'BAD'"));
    Run();

    ExpectLog(TakeLog(), {kStockStartBanner, QStringLiteral("初始化库存(仓库主仓, 商品垫片 A, 批号BAD, 数量3)未导入: …"),
                          QStringLiteral("初始化库存(仓库主仓, 商品垫片 A, 批号LONG5, 数量2)未导入: "
                                         "字段batchcode超过目标账套的长度4,不能导入!"),
                          QStringLiteral("初始化库存(仓库主仓, 商品轴承 B, 批号批号超长了, 数量4)未导入: "
                                         "字段batchcode超过目标账套的长度4,不能导入!"),
                          QStringLiteral("导入了3条初始化库存记录!"), kStockEndBanner, QString()},
              true);
    // The BAD position had been given a flow row before its batch row failed. That row is undone
    // and its number used again, so FOUR gets id 11 and item number 2.
    EXPECT_EQ(TargetRows(QStringLiteral("select id, itemno, goodsid, batchcode from aa_billflow order by id")),
              Rows({{"10", "1", "1", "NULL"}, {"11", "2", "2", "FOUR"}, {"12", "3", "4", "四个汉字"}}));
    // The link to the flow row follows the reused numbers: FOUR points at 11, not at an id it
    // would have had if the refused positions had kept theirs.
    EXPECT_EQ(TargetRows(QStringLiteral("select billflowid, goodsid, batchcode from aa_billflowbatch order by 1")),
              Rows({{"11", "2", "FOUR"}, {"12", "4", "四个汉字"}}));
    // The register ends at the largest id really written, 12, and not at 9 plus the six positions
    // tried.
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = 'AA_BILLFLOW'")),
              Rows({{"12"}}));
}

// A lost connection is no refusal of a position: the run ends, and the stock written so far
// goes with it, so that the import can be run again. The keys were drawn before the stock's
// transaction and stay used.
TEST_F(OpeningStockTest, ALostConnectionEndsTheRunWithNothingWritten) {
    // The trigger makes the server end the session that inserts goods 2, which drops the
    // connection in the middle of the run, after a successful insert and before the commit.
    Target(QStringLiteral("insert into as_tablekeys (tablename, maxkey) values ('AA_BILLFLOWBATCH', 40);"
                          "create function end_own_session() returns trigger language plpgsql as $$ begin "
                          "  perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
                          "create trigger end_own_session after insert on aa_billflow for each row "
                          "when (new.goodsid = 2) execute function end_own_session()"));
    // Goods 1 belongs to the first pass and is already written when goods 2 breaks the connection,
    // so the test has an earlier row that must disappear as well.
    Flows(QStringLiteral("(1, 1, 1, 1, 5, 0, 50, 0, 0, 0, NULL, NULL), (2, 1, 1, 2, 3, 0, 30, 0, 0, 0, 'B', NULL)"));

    base.BuildMappingTables();
    // The routine is called directly, with the mapping tables built outside, so that the error
    // caught can only come from the import. Unlike a refused position, the failure leaves the
    // routine as an exception.
    EXPECT_TRUE(ErrorOf([&] { import::opening::ImportInitialInventory(base); }).contains(QStringLiteral("terminating connection")));
    ExpectLog(TakeLog(), {kStockStartBanner});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from aa_billflow")), Rows({{"0"}}));
    // The flow register had no entry and now holds the first key, 1; the batch register moved from
    // 40 to 41. Both survive the rollback of the stock rows, and neither is set back to the
    // table's largest id because the run never got that far.
    EXPECT_EQ(TargetRows(QStringLiteral("select tablename, maxkey from as_tablekeys order by 1")),
              Rows({{"AA_BILLFLOW", "1"}, {"AA_BILLFLOWBATCH", "41"}}));
}

// A start period that cannot be read stops the routine before anything is drawn or written.
TEST_F(OpeningStockTest, ABadStartPeriodStopsBeforeWriting) {
    struct Case {
        const char* name;
        const char* setup;
        QString error;
    };
    // With both options missing the error names the month, which pins the order in which they are
    // read. The last case gets past the number check, since 13 is a valid integer, and fails only
    // when the date is built.
    const Case cases[] = {
        {"missing month", "delete from am_sysparam where name = 'StartMonth'", QStringLiteral("账套选项StartMonth不存在!")},
        {"month read first", "delete from am_sysparam where name in ('StartMonth', 'StartYear')",
         QStringLiteral("账套选项StartMonth不存在!")},
        {"year not a number", "update am_sysparam set datavalue = '2024a' where name = 'StartYear'",
         QStringLiteral("'2024a' is not a valid integer value")},
        {"no such month", "update am_sysparam set datavalue = '13' where name = 'StartMonth'",
         QStringLiteral("Invalid argument to date encode")},
    };
    // There is stock that could be carried, so an empty stock flow at the end comes from the early
    // stop and not from a lack of positions.
    Flows(QStringLiteral("(1, 1, 1, 1, 5, 0, 50, 0, 0, 0, NULL, NULL)"));
    // Built once for all cases, as they change nothing but the system options, which the routine
    // reads for itself.
    base.BuildMappingTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStart(2024, 1);
        // SetStart only updates, so it cannot bring back an option the previous case deleted. The
        // insert does that and leaves existing rows as they are. Without it the third case would
        // find no StartYear to spoil and would fail on the missing month instead.
        Target(QStringLiteral("insert into am_sysparam (name, datavalue) values ('StartYear', '2024'),"
                              " ('StartMonth', '1') on conflict do nothing"));
        Target(QString::fromUtf8(c.setup));
        EXPECT_EQ(ErrorOf([&] { import::opening::ImportInitialInventory(base); }), c.error);
        ExpectLog(TakeLog(), {kStockStartBanner});
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from aa_billflow")), Rows({{"0"}}));
        // A key once drawn survives a failed run, so an empty register proves that the start
        // period is read before the keys.
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from as_tablekeys")), Rows({{"0"}}));
    }
}

}  // namespace
}  // namespace openingtest
