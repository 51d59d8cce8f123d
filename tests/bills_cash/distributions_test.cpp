// Distributions of the current period: deliver/deliverdetail into d_distribute and
// d_distributedetail, the lines referring to stock requests the target holds.
#include "cash_env.h"

namespace cashtest {
namespace {

const QString kDistributionWord = QStringLiteral("配送单");
const QString kHeaders = QStringLiteral(
    "select billid, billstate, billkind, billcode, billdate, senddate, billto, shopid, srcshopid, dstshopid, "
    "srcstoreid, dststoreid, empid, opid, departmentid, userdef1, userdef15, remark from d_distribute "
    "order by billid");
const QString kLines = QStringLiteral(
    "select billid, itemno, goodsid, skuid, unitid, quantity, unitquantity, unitqty1, userdef1, userdef15, "
    "referbilltype, referbillid, referitemno, referbillcode from d_distributedetail order by billid, itemno");
const QString kDistributionCodes = QStringLiteral("select billid, billcode from d_distribute order by billid");

class DistributionsTest : public CashBillsTest {
protected:
    void SetUp() override {
        CashBillsTest::SetUp();
        // A stock request the target already holds; its ids and the distributions' share a counter.
        Target(QStringLiteral("insert into d_request (billid, billcode) values (5, 'RQ7');"
                              "insert into d_requestdetail (billid, itemno, goodsid) values (5, 1, 70), (5, 2, 71)"));
    }
    void Run() { import::bills::cash::ImportDistributions(base, kFirstDay, kLastDay); }
};

TEST_F(DistributionsTest, CarriesADistributionBetweenStoresWithItsLinesAndReferences) {
    // From 分仓 (branch 二店 in the target) to 主仓, a bill of 总部.
    Source(QStringLiteral(
        "insert into deliver (deliverid, code, billdate, delidate, billto, exemanid, shopid, opid, departmentid, "
        "  projectid, outstoreid, instoreid, memo, userdef1, userdef15) values "
        "  (7, 'PS-1', '2024-06-05', '2024-06-08', '杭州', 1, 1, 1, 1, 1, 3, 1, '备注', 'u1', 'u15');"
        "insert into deliverdetail (deliverid, itemno, goodsid, unitid, quantity, unitqty, refertype, referbillid, "
        "  referitemno, userdef1, userdef15) values "
        "  (7, 1, 1, 2, 24, 2, 41, 7, 1, 'l1', 'l15'),"
        "  (7, 3, 2, 3, 5, 5, 6, 7, 2, NULL, NULL),"      // another kind of reference is not carried
        "  (7, 4, 2, 3, 1.5, 1.5, NULL, NULL, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{Start(kDistributionWord)} + Closing(kDistributionWord, 1));
    EXPECT_EQ(TargetRows(kHeaders),
              Rows({{"6", "0", "1", "PS-1", "2024-06-05", "2024-06-08", "杭州", "1", "1", "2", "10", "11", "50", "40",
                     "30", "u1", "u15", "备注"}}));
    EXPECT_EQ(TargetRows(kLines),
              Rows({{"6", "1", "70", "700", "81", "24", "2", "2", "l1", "l15", "76", "5", "1", "RQ7"},
                    {"6", "3", "71", "710", "82", "5", "5", "5", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"6", "4", "71", "710", "82", "1.5", "1.5", "1.5", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("D_REQUEST")), QStringLiteral("6"));
}

TEST_F(DistributionsTest, TakesTheBillsOfThePeriodInSourceOrder) {
    Source(QStringLiteral(
        "insert into deliver (deliverid, code, billdate, shopid, opid) values "
        "  (9, 'A-first', '2024-06-01', 1, 1), (3, 'B-last', '2024-06-30', 1, 1), "
        "  (6, 'C-may', '2024-05-31', 1, 1), (8, 'D-july', '2024-07-01', 1, 1), "
        "  (2, 'E-late', '2024-06-30 10:00', 1, 1)"));
    Map();

    Run();

    // A bill stamped during the last day is inside the period.
    ExpectLog(log.lines, QStringList{Start(kDistributionWord)} + Closing(kDistributionWord, 3));
    EXPECT_EQ(TargetRows(kDistributionCodes), Rows({{"6", "E-late"}, {"7", "B-last"}, {"8", "A-first"}}));
}

TEST_F(DistributionsTest, RefusesABillWhosePartnersTheTargetLacks) {
    struct Case {
        const char* values;   // opid, shopid, exemanid, outstoreid, instoreid
        const char* logged;   // after "导入配送单 X 时出错: "
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    const Case cases[] = {
        {"NULL, 1, NULL, NULL, NULL", "字段opid为空,整单不能导入!", true},
        {"2, 2, NULL, NULL, NULL", "操作员王五在目标账套不存在!"},   // the first failing check only
        {"1, 2, NULL, NULL, NULL", "分支机构分店在目标账套不存在!"},
        {"1, NULL, NULL, NULL, NULL", "字段shopid为空,整单不能导入!", true},
        {"1, 1, 2, NULL, NULL", "业务员赵六在目标账套不存在!"},
        // A name of blanks is no name: the source's fault, not a record the target lacks.
        {"1, 1, 3, NULL, NULL", "职员ID 3 名称为空,整单不能导入!", true},
        {"1, 1, 1, 2, 1", "配送仓库旧仓在目标账套不存在!"},
        {"1, 1, 1, 1, 2", "收货仓库旧仓在目标账套不存在!"},
    };
    Source(QStringLiteral("insert into employ (empid, name) values (3, '  ')"));
    int id = 0;
    QStringList expected{Start(kDistributionWord)};
    for (const Case& c : cases) {
        ++id;
        Source(QStringLiteral("insert into deliver (deliverid, code, billdate, opid, shopid, exemanid, outstoreid, "
                              "instoreid) values (%1, 'X%1', '2024-06-10', %2)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        expected << (c.empty ? QStringLiteral("导入配送单X%1时出错: ") : QStringLiteral("导入配送单 X%1 时出错: ")).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    // No salesman, no stores, a department and a project the target lacks: carried with NULL ids,
    // the department said with a line (a distribution writes no project).
    Source(QStringLiteral("insert into deliver (deliverid, code, billdate, opid, shopid, departmentid, projectid) "
                          "values (99, 'OK', '2024-06-10', 1, 1, 2, 2)"));
    expected << QStringLiteral("导入配送单OK时出错: 部门(后勤部)在目标账套中不存在,不带此项导入");
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kDistributionWord, 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, empid, departmentid, srcstoreid, dststoreid, "
                                        "dstshopid from d_distribute")),
              Rows({{"6", "OK", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    // Refused before any key was drawn.
    EXPECT_EQ(LastKey(QStringLiteral("D_REQUEST")), QStringLiteral("6"));
}

// A delivering store whose name the target holds in two branches is the one of the source
// store's own branch, not of the bill's; a source store without a branch leaves it undecided.
TEST_F(DistributionsTest, TheDeliveringStoreIsChosenByItsOwnBranch) {
    Target(QStringLiteral("insert into l_store (storeid, name, shopid) values (12, '分仓', 1)"));
    Source(QStringLiteral(
        "update store set shopid = 3 where storeid = 3;"
        "insert into store (storeid, name) values (5, '分仓');"
        "insert into deliver (deliverid, code, billdate, opid, shopid, outstoreid, instoreid) values "
        "  (7, 'OWN', '2024-06-10', 1, 1, 3, 1), (8, 'NONE', '2024-06-11', 1, 1, 5, 1)"));
    Map();
    TakeLog();

    Run();

    ExpectLog(log.lines, QStringList{Start(kDistributionWord),
                                     QStringLiteral("导入配送单NONE时出错: 仓库分仓在目标账套的多个分支机构中都有,"
                                                    "它在源账套所属的分支机构中没有或不止一个,整单不能导入!")} +
                             Closing(kDistributionWord, 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode, shopid, dststoreid, dstshopid from d_distribute")),
              Rows({{"OWN", "1", "11", "2"}}));
}

// A source store of a branch the target lacks: the store of its name in the target is another
// branch's, and the line names that branch, or says the name lies in several.
TEST_F(DistributionsTest, AStoreOfABranchTheTargetLacksIsRefusedNamingWhereItsNameLies) {
    Target(QStringLiteral("insert into l_store (storeid, name, shopid) values (12, '分仓', 1)"));
    Source(QStringLiteral(
        "insert into shop (shopid, code, name) values (4, 'S4', '三店');"
        "insert into store (storeid, name, shopid) values (6, '分仓', 4), (7, '主仓', 4);"
        "insert into deliver (deliverid, code, billdate, opid, shopid, outstoreid, instoreid) values "
        "  (7, 'TWO', '2024-06-10', 1, 1, 6, 1), (8, 'ONE', '2024-06-11', 1, 1, 7, 1)"));
    Map();
    TakeLog();

    Run();

    ExpectLog(log.lines, QStringList{Start(kDistributionWord),
                                     QStringLiteral("导入配送单TWO时出错: 仓库分仓在目标账套的多个分支机构中都有,"
                                                    "它在源账套所属的分支机构三店中没有或不止一个,整单不能导入!"),
                                     QStringLiteral("导入配送单ONE时出错: 仓库主仓在目标账套中只属于分支机构总部,"
                                                    "它在源账套所属的分支机构三店中没有,整单不能导入!")} +
                             Closing(kDistributionWord, 0));
    EXPECT_EQ(TargetRows(kDistributionCodes), Rows({}));
}

// Goods go between two branches: the receiving store too is the one of its source store's own
// branch, whichever branch the bill belongs to (a bill of 总部 receiving into 二店's 分仓 is no
// bill on 总部's 分仓).
TEST_F(DistributionsTest, TheReceivingStoreIsChosenByItsOwnBranch) {
    Target(QStringLiteral("insert into l_store (storeid, name, shopid) values (12, '分仓', 1)"));
    Source(QStringLiteral(
        "update store set shopid = 3 where storeid = 3;"
        "insert into deliver (deliverid, code, billdate, opid, shopid, outstoreid, instoreid) values "
        "  (7, 'IN', '2024-06-10', 1, 1, 1, 3)"));
    Map();
    TakeLog();

    Run();

    ExpectLog(log.lines, QStringList{Start(kDistributionWord)} + Closing(kDistributionWord, 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode, shopid, srcshopid, srcstoreid, dststoreid, dstshopid from d_distribute")),
              Rows({{"IN", "1", "1", "11", "10", "1"}}));
}

TEST_F(DistributionsTest, RefusesCodesTheTargetHoldsAndImportsEachBillOnce) {
    Target(QStringLiteral("insert into d_distribute (billid, billcode) values (500, 'OLD')"));
    Source(QStringLiteral("insert into deliver (deliverid, code, billdate, opid, shopid) values "
                          "  (1, 'OLD', '2024-06-10', 1, 1), (2, 'O''Brien', '2024-06-11', 1, 1)"));
    Map();

    Run();
    ExpectLog(TakeLog(), {Start(kDistributionWord), QStringLiteral("导入配送单OLD时出错: 单据在目标账套已存在!"),
                          Closing(kDistributionWord, 1)[0], Closing(kDistributionWord, 1)[1], QString()});
    // The key counts on from the stock requests, not from the distributions.
    EXPECT_EQ(TargetRows(kDistributionCodes), Rows({{"6", "O'Brien"}, {"500", "OLD"}}));

    Run();
    ExpectLog(TakeLog(), {Start(kDistributionWord), QStringLiteral("导入配送单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入配送单O'Brien时出错: 单据在目标账套已存在!"), Closing(kDistributionWord, 0)[0],
                          Closing(kDistributionWord, 0)[1], QString()});
    EXPECT_EQ(LastKey(QStringLiteral("D_REQUEST")), QStringLiteral("6"));
}

TEST_F(DistributionsTest, DropsTheWholeBillAtItsFirstUnfitLine) {
    Target(QStringLiteral("update l_goods set costtype = 2 where goodsid = 71"));
    struct Case {
        const char* line;     // goodsid, unitid, refertype, referbillid, referitemno
        const char* logged;   // after "导入配送单X时出错: "
    };
    const Case cases[] = {
        {"3, 4, NULL, NULL, NULL", "螺母 M8 在目标账套中找不到!"},
        {"1, NULL, NULL, NULL, NULL", "字段unitid为空,整单不能导入!"},
        {"2, 3, NULL, NULL, NULL", "垫片  在目标账套中是个别计价商品,整单不能导入!"},
        {"1, 1, 41, 8, 1", "引用的请配单RQ8在目标账套中找不到!"},
        {"1, 1, 41, NULL, 1", "字段referbillid为空,整单不能导入!"},
        {"1, 1, 41, 7, 3", "引用的明细行 螺丝 M6在目标账套中找不到!"},
        {"1, 1, 41, 7, 2", "引用的明细行 螺丝 M6在目标账套中商品不一样!"},
        // Goods the source itself does not know.
        {"42, 1, NULL, NULL, NULL", "商品ID 42 在源账套中不存在,整单不能导入!"},
    };
    int id = 0;
    QStringList expected{Start(kDistributionWord)};
    for (const Case& c : cases) {
        ++id;
        // Two good lines before the unfit one: the bill goes whole or not at all.
        Source(QStringLiteral(
                   "insert into deliver (deliverid, code, billdate, opid, shopid) values (%1, 'X%1', '2024-06-10', 1, 1);"
                   "insert into deliverdetail (deliverid, itemno, goodsid, unitid, refertype, referbillid, referitemno, unitqty) "
                   "values (%1, 1, 1, 1, NULL, NULL, NULL, 0), (%1, 2, 1, 2, 41, 7, 1, 0), (%1, 3, %2, 0)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.line)));
        expected << QStringLiteral("导入配送单X%1时出错: ").arg(id) + QString::fromUtf8(c.logged);
    }
    Source(QStringLiteral(
        "insert into deliver (deliverid, code, billdate, opid, shopid) values (50, 'FINE', '2024-06-10', 1, 1);"
        "insert into deliverdetail (deliverid, itemno, goodsid, unitid, unitqty) values (50, 1, 1, 1, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kDistributionWord, 1));
    // Every dropped bill used its key; nothing of it was sent.
    EXPECT_EQ(TargetRows(kDistributionCodes), Rows({{"14", "FINE"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno from d_distributedetail")), Rows({{"14", "1"}}));
}

TEST_F(DistributionsTest, RollsBackABillTheTargetRefusesAndGoesOn) {
    RefuseInTarget(QStringLiteral("d_distributedetail"), QStringLiteral("quantity <> 13"));
    Source(QStringLiteral(
        "insert into deliver (deliverid, code, billdate, opid, shopid) values "
        "  (1, 'BAD', '2024-06-10', 1, 1), (2, 'EMPTY', '2024-06-11', 1, 1), (3, 'GOOD', '2024-06-12', 1, 1);"
        "insert into deliverdetail (deliverid, itemno, goodsid, unitid, quantity, unitqty) values "
        "  (1, 1, 1, 1, 1, 1), (1, 2, 1, 1, 13, 13), (3, 1, 1, 1, 2, 2)"));
    Map();

    Run();

    ExpectLog(log.lines, {Start(kDistributionWord), QStringLiteral("导入配送单BAD时出错: …"), Closing(kDistributionWord, 2)[0],
                          Closing(kDistributionWord, 2)[1], QString()});
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("refused_row"))) << log.lines[1].toStdString();
    // A bill without lines is carried as its header; the refused bill left no row behind.
    EXPECT_EQ(TargetRows(kDistributionCodes), Rows({{"7", "EMPTY"}, {"8", "GOOD"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, quantity from d_distributedetail")),
              Rows({{"8", "1", "2"}}));
}

TEST_F(DistributionsTest, WithoutTheMappingTablesTheRunEndsAfterTheBanner) {
    Source(QStringLiteral("insert into deliver (deliverid, code, billdate, opid, shopid) values "
                          "  (1, 'A', '2024-06-10', 1, 1)"));

    EXPECT_ANY_THROW(Run());

    ExpectLog(log.lines, {Start(kDistributionWord)});
    EXPECT_TRUE(TargetRows(kDistributionCodes).isEmpty());
}

}  // namespace
}  // namespace cashtest
