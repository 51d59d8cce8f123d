// Stock transfers of the current period: allot/dallot into i_allot/i_allotdetail, each bill
// with its two stores and the branches they belong to.
#include "stock_env.h"

namespace stocktest {
namespace {

const QString kTransferWord = QStringLiteral("调拨单");
const QString kTransferHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, shopid, empid, opid, departmentid, projectid, "
    "instoreid, storeid, srcshopid, dstshopid, amount, userdef1, userdef15, remark from i_allot order by billid");
const QString kTransferLines = QStringLiteral(
    "select billid, itemno, goodsid, skuid, unitid, price, unitprice, aprice, quantity, amount, unitquantity, "
    "unitqty1, batchcode, productdate, validdate, userdef1, userdef15 from i_allotdetail order by billid, itemno");

QString TransferStart() { return Banner(QStringLiteral("导入调拨单开始")); }

class TransfersTest : public StockBillsTest {
protected:
    void Run() { import::bills::stock::ImportTransfers(base, kFirstDay, kLastDay); }
};

TEST_F(TransfersTest, CarriesABillWithBothStoresAndTheOutgoingStoresBranch) {
    // A bill of 分店: goods leave its 旧仓 for 主仓 (branch 总部).
    Source(QStringLiteral(
        "insert into allot (allotid, code, billdate, exemanid, shopid, opid, departmentid, projectid, insid, outsid, "
        "  totalamt, memo, userdef1, userdef15) values "
        "  (4, 'DB-1', '2024-06-03', 1, 2, 1, 1, 1, 1, 2, -12.5, '备注', 'u1', 'u15');"
        "insert into dallot (allotid, itemno, goodsid, unitid, price, aprice, unitprice, quantity, amount, unitqty, "
        "  batchcode, produceddate, validdate, userdef1, userdef15) values "
        "  (4, 1, 1, 2, 99, 1.5, 18, 24, 36, 2, 'B1', '2024-01-01', '2025-01-01', 'l1', 'l15'),"
        "  (4, 2, 2, 3, NULL, NULL, NULL, -3, -48.5, -3, NULL, NULL, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{TransferStart()} + Closing(kTransferWord, 1));
    EXPECT_EQ(TargetRows(kTransferHeaders), Rows({{"1", "NULL", "0", "DB-1", "2024-06-03", "2", "50", "40", "30", "60",
                                                   "10", "11", "2", "1", "-12.5", "u1", "u15", "备注"}}));
    // price is the average price, not the source's own price; signs as the source holds them.
    EXPECT_EQ(TargetRows(kTransferLines),
              Rows({{"1", "1", "70", "700", "81", "1.5", "18", "1.5", "24", "36", "2", "2", "B1", "2024-01-01",
                     "2025-01-01", "l1", "l15"},
                    {"1", "2", "71", "710", "82", "NULL", "NULL", "NULL", "-3", "-48.5", "-3", "-3", "NULL", "NULL",
                     "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("I_ALLOT")), QStringLiteral("1"));
}

TEST_F(TransfersTest, RefusesABillWhosePartnersOrStoresTheTargetLacks) {
    struct Case {
        const char* values;   // exemanid, shopid, opid, insid, outsid
        const char* logged;   // after "导入调拨单 X 时出错: "
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    const Case cases[] = {
        {"1, 1, 2, 1, 2", "操作员王五在目标账套不存在!"},
        {"1, 1, NULL, 1, 2", "字段opid为空,整单不能导入!", true},
        {"1, 3, 1, 1, 2", "分支机构门市在目标账套不存在!"},
        {"1, NULL, 1, 1, 2", "字段shopid为空,整单不能导入!", true},
        {"2, 1, 1, 1, 2", "业务员赵六在目标账套不存在!"},
        {"1, 1, 1, 3, 2", "调入仓库废仓在目标账套不存在!"},
        {"1, 1, 1, 1, 3", "调出仓库废仓在目标账套不存在!"},
        {"1, 1, 1, 3, 3", "调入仓库废仓在目标账套不存在!"},
    };
    int id = 0;
    QStringList expected{TransferStart()};
    for (const Case& c : cases) {
        ++id;
        Source(QStringLiteral("insert into allot (allotid, code, billdate, exemanid, shopid, opid, insid, outsid) "
                              "values (%1, 'X%1', '2024-06-10', %2)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        expected << (c.empty ? QStringLiteral("导入调拨单X%1时出错: ") : QStringLiteral("导入调拨单 X%1 时出错: ")).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    // No salesman and no stores at all, a department and a project the target lacks: carried
    // with NULL ids. A store id that names no source store refuses its bill, naming it.
    Source(QStringLiteral(
        "insert into allot (allotid, code, billdate, shopid, opid, exemanid, departmentid, projectid, insid, outsid) "
        "values (99, 'OK', '2024-06-10', 2, 1, NULL, 2, 2, NULL, NULL),"
        "  (100, 'GHOST', '2024-06-10', 2, 1, NULL, NULL, NULL, NULL, 77)"));
    Map();

    Run();

    expected << billtest::WithoutPartners(kTransferWord, QStringLiteral("OK"))
             << QStringLiteral("导入调拨单GHOST时出错: 仓库ID 77 在源账套中不存在,整单不能导入!");
    ExpectLog(log.lines, expected + Closing(kTransferWord, 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, shopid, empid, departmentid, projectid, instoreid, "
                                        "storeid, srcshopid, dstshopid from i_allot")),
              Rows({{"1", "OK", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("I_ALLOT")), QStringLiteral("1"));
}

// Each store is the one of its name in its source store's own branch: a store of 门市, a
// branch the target lacks, is another branch's store wherever the target holds its name.
TEST_F(TransfersTest, AStoreOfABranchTheTargetLacksRefusesTheBill) {
    Target(QStringLiteral("insert into l_store (storeid, name, shopid) values (12, '旧仓', 1)"));
    Source(QStringLiteral(
        "insert into store (storeid, name, shopid) values (4, '主仓', 3), (5, '旧仓', 3);"
        "insert into allot (allotid, code, billdate, shopid, opid, insid, outsid) values "
        "  (1, 'OUT', '2024-06-10', 1, 1, 1, 4), (2, 'IN', '2024-06-11', 1, 1, 5, 1)"));
    Map();
    TakeLog();

    Run();

    ExpectLog(log.lines, QStringList{TransferStart(),
                                     QStringLiteral("导入调拨单OUT时出错: 仓库主仓在目标账套中只属于分支机构总部,"
                                                    "它在源账套所属的分支机构门市中没有,整单不能导入!"),
                                     QStringLiteral("导入调拨单IN时出错: 仓库旧仓在目标账套的多个分支机构中都有,"
                                                    "它在源账套所属的分支机构门市中没有或不止一个,整单不能导入!")} +
                             Closing(kTransferWord, 0));
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode from i_allot")), Rows({}));
}

// A branch of no name (blanks, NULL) is named by its code in the lines, the source's and the
// target's alike, not as its blanks; a store of a source branch of no name lies in a branch
// the target cannot hold.
TEST_F(TransfersTest, ABranchOfNoNameIsNamedByItsCode) {
    Target(QStringLiteral("insert into l_store (storeid, name, shopid) values (12, '旧仓', 1);"
                          "update d_shop set name = ' ', code = 'HQ' where shopid = 1"));
    Source(QStringLiteral(
        "update shop set name = '  ' where shopid = 3;"
        "insert into shop (shopid, code, name) values (4, 'S4', NULL);"
        "insert into store (storeid, name, shopid) values (4, '主仓', 3), (5, '旧仓', 3), (6, '主仓', 4);"
        "insert into allot (allotid, code, billdate, shopid, opid, insid, outsid) values "
        "  (1, 'OUT', '2024-06-10', 2, 1, 2, 4), (2, 'IN', '2024-06-11', 2, 1, 5, 2), (3, 'NULLNAME', '2024-06-12', 2, 1, 2, 6)"));
    Map();
    TakeLog();

    Run();

    ExpectLog(log.lines, QStringList{TransferStart(),
                                     QStringLiteral("导入调拨单OUT时出错: 仓库主仓在目标账套中只属于分支机构(编码HQ),"
                                                    "它在源账套所属的分支机构(编码S3)中没有,整单不能导入!"),
                                     QStringLiteral("导入调拨单IN时出错: 仓库旧仓在目标账套的多个分支机构中都有,"
                                                    "它在源账套所属的分支机构(编码S3)中没有或不止一个,整单不能导入!"),
                                     QStringLiteral("导入调拨单NULLNAME时出错: 仓库主仓在目标账套中只属于分支机构(编码HQ),"
                                                    "它在源账套所属的分支机构(编码S4)中没有,整单不能导入!")} +
                             Closing(kTransferWord, 0));
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode from i_allot")), Rows({}));
}

TEST_F(TransfersTest, RefusesTheWholeBillAtItsFirstUnmappableLine) {
    Target(QStringLiteral("update l_goods set costtype = 2 where goodsid = 71"));
    Source(QStringLiteral(
        "insert into allot (allotid, code, billdate, shopid, opid) values "
        "  (1, 'NOGOODS', '2024-06-10', 1, 1), (2, 'NOUNIT', '2024-06-11', 1, 1), (3, 'NOSRCUNIT', '2024-06-12', 1, 1),"
        "  (4, 'COSTED', '2024-06-13', 1, 1), (5, 'EMPTY', '2024-06-14', 1, 1);"
        "insert into dallot (allotid, itemno, goodsid, unitid, quantity, unitqty, amount) values "
        "  (1, 1, 1, 1, 1, 1, 0), (1, 2, 3, 4, 1, 1, 0), (1, 3, 2, 5, 1, 0.02, 0),"
        // 箱 is a unit of 垫片 in the target, but not one of type 0.
        "  (2, 1, 2, 5, 1, 0.02, 0),"
        "  (3, 1, 1, 99, 1, 1, 0),"
        "  (4, 1, 1, 1, 1, 1, 0), (4, 2, 1, 2, 1, 0.0833333, 0), (4, 3, 2, 3, 1, 1, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{TransferStart(), QStringLiteral("导入调拨单NOGOODS时出错: 螺母 M8 在目标账套中找不到!"),
                                     QStringLiteral("导入调拨单NOUNIT时出错: 垫片  单位:箱在目标账套中找不到!"),
                                     QStringLiteral("导入调拨单NOSRCUNIT时出错: 单位ID 99 在源账套中不存在,整单不能导入!"),
                                     QStringLiteral("导入调拨单COSTED时出错: 垫片  在目标账套中是个别计价商品,整单不能导入!")} +
                             Closing(kTransferWord, 1));
    // Each refused bill drew its key before its lines were read.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from i_allot")), Rows({{"5", "EMPTY"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from i_allotdetail")), Rows({{"0"}}));
}

TEST_F(TransfersTest, RefusesCodesTheTargetHoldsSoASecondRunWritesNothing) {
    Target(QStringLiteral("insert into i_allot (billid, billcode, remark) values (500, 'OLD', '原有')"));
    Source(QStringLiteral(
        "insert into allot (allotid, code, billdate, shopid, opid) values "
        "  (1, 'OLD', '2024-06-10', 1, 1), (2, 'TWICE', '2024-06-10', 1, 1), (3, 'TWICE', '2024-06-11', 1, 1),"
        "  (4, 'MAY', '2024-05-31 23:59', 1, 1), (5, 'LATE', '2024-06-30 18:00', 1, 1)"));
    Map();

    Run();
    Run();

    const QStringList exists{QStringLiteral("导入调拨单OLD时出错: 单据在目标账套已存在!"),
                             QStringLiteral("导入调拨单TWICE时出错: 单据编号在源账套中重复使用,不能导入!")};
    // Out of the period: the evening of May's last day; in it, the evening of the period's last day.
    ExpectLog(log.lines, QStringList{TransferStart()} + exists + Closing(kTransferWord, 2) +
                             QStringList{TransferStart()} + exists.mid(0, 1) +
                             QStringList{QStringLiteral("导入调拨单TWICE时出错: 单据在目标账套已存在!")} + exists.mid(1) +
                             QStringList{QStringLiteral("导入调拨单LATE时出错: 单据在目标账套已存在!")} +
                             Closing(kTransferWord, 0));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, remark from i_allot order by billid")),
              Rows({{"500", "OLD", "原有"}, {"501", "TWICE", "NULL"}, {"502", "LATE", "NULL"}}));
}

}  // namespace
}  // namespace stocktest
