// Material requisitions of the current period: drawitem/drawdetail into i_draw/i_drawdetail
// as bills of kind 1, with the drawing employee and the issuing store.
#include "stock_env.h"

namespace stocktest {
namespace {

// Used in the closing lines; the refusals spell the same word out in their own text.
const QString kRequisitionWord = QStringLiteral("领料单");
// i_draw holds requisitions as kind 1 and material returns as kind 2, so billkind is part of the
// check.
const QString kRequisitionHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, shopid, empid, opid, departmentid, projectid, storeid, "
    "amount, userdef1, userdef15, remark from i_draw order by billid");
// price and aprice are both read because the two must come out equal, and the three refer columns
// because they must stay NULL.
const QString kRequisitionLines = QStringLiteral(
    "select billid, itemno, goodsid, skuid, unitid, price, unitprice, aprice, quantity, amount, unitquantity, "
    "unitqty1, batchcode, productdate, validdate, userdef1, userdef15, referbilltype, referbillid, referitemno "
    "from i_drawdetail order by billid, itemno");

QString RequisitionStart() { return Banner(QStringLiteral("导入领料单开始")); }

// Same account sets as the other warehouse bills, so the target ids expected below (50, 40, 30,
// 60, 11) are those of the shared partner lists.
class RequisitionsTest : public StockBillsTest {
protected:
    void Run() { import::bills::stock::ImportRequisitions(base, kFirstDay, kLastDay); }
};

// Covers the plain path: one bill with all its partners and two lines, and one with neither
// employee nor store and no lines at all, which is still written.
TEST_F(RequisitionsTest, CarriesARequisitionAsKindOneWithItsLinesUnchanged) {
    Source(QStringLiteral(
        "insert into drawitem (drawitemid, code, billdate, drawmanid, shopid, opid, departmentid, projectid, outsid, "
        "  totalamt, memo, userdef1, userdef15) values "
        "  (6, 'LL-1', '2024-06-03', 1, 2, 1, 1, 1, 2, 84.5, '备注', 'u1', 'u15'),"
        // Without drawing employee, store, department or project: NULL there, no message.
        "  (7, 'LL-2', '2024-06-04', NULL, 2, 1, 2, 2, NULL, 0, NULL, NULL, NULL);"
        "insert into drawdetail (drawitemid, itemno, goodsid, unitid, refertype, referbillid, referitemno, price, "
        "  aprice, unitprice, quantity, amount, unitqty, batchcode, produceddate, validdate, userdef1, userdef15) values "
        "  (6, 1, 1, 2, 10, 1, 1, 99, 1.5, 18, 24, 36, 2, 'B1', '2024-01-01', '2025-01-01', 'l1', 'l15'),"
        "  (6, 2, 2, 3, NULL, NULL, NULL, NULL, 16.1666666667, NULL, 3, 48.5, 3, NULL, NULL, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{RequisitionStart()} + billtest::WithoutPartners(QStringLiteral("领料单"), QStringLiteral("LL-2")) +
                             Closing(kRequisitionWord, 2));
    // storeid comes from outsid, the store that issues the goods: source store 2 is 11 in the
    // target. The employee comes from drawmanid.
    EXPECT_EQ(TargetRows(kRequisitionHeaders),
              Rows({{"1", "1", "0", "LL-1", "2024-06-03", "2", "50", "40", "30", "60", "11", "84.5", "u1", "u15", "备注"},
                    {"2", "1", "0", "LL-2", "2024-06-04", "2", "NULL", "40", "NULL", "NULL", "NULL", "0", "NULL",
                     "NULL", "NULL"}}));
    // The line's own reference is not carried; the goods the source does not know are left out.
    EXPECT_EQ(TargetRows(kRequisitionLines),
              Rows({{"1", "1", "70", "700", "81", "1.5", "18", "1.5", "24", "36", "2", "2", "B1", "2024-01-01",
                     "2025-01-01", "l1", "l15", "NULL", "NULL", "NULL"},
                    {"1", "2", "71", "710", "82", "16.1666666667", "NULL", "16.1666666667", "3", "48.5", "3", "3",
                     "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
}

// One bill for each reason to refuse, and F as the good one at the end, which shows that a refusal
// does not stop the bills after it.
TEST_F(RequisitionsTest, RefusesPartnersTheTargetLacksAndCodesItHolds) {
    // A material return under the same code blocks the requisition as well.
    Target(QStringLiteral("insert into i_draw (billid, billcode, billkind) values (500, 'RET', 2)"));
    // Goods 70, the target's match for source goods 1, become individually costed. Product
    // receipts accept such goods, but a requisition must refuse them.
    Target(QStringLiteral("update l_goods set costtype = 2 where goodsid = 70"));
    // E's first line uses goods 2 and is fine; its second uses goods 1 and brings the whole bill
    // down. F repeats the good goods alone.
    Source(QStringLiteral(
        "insert into drawitem (drawitemid, code, billdate, drawmanid, shopid, opid, outsid) values "
        "  (1, 'A', '2024-06-10', 1, 1, 2, 1), (2, 'B', '2024-06-10', 1, 3, 1, 1),"
        "  (3, 'C', '2024-06-10', 2, 1, 1, 1), (4, 'D', '2024-06-10', 1, 1, 1, 3),"
        "  (5, 'RET', '2024-06-10', 1, 1, 1, 1), (6, 'E', '2024-06-10', 1, 1, 1, 1), (7, 'F', '2024-06-10', 1, 1, 1, 1);"
        "insert into drawdetail (drawitemid, itemno, goodsid, unitid, quantity, unitqty, amount) values "
        "  (6, 1, 2, 3, 1, 1, 0), (6, 2, 1, 1, 1, 1, 0), (7, 1, 2, 3, 5, 5, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{RequisitionStart(), QStringLiteral("导入领料单 A 时出错: 操作员王五在目标账套不存在!"),
                                     QStringLiteral("导入领料单 B 时出错: 分支机构门市在目标账套不存在!"),
                                     QStringLiteral("导入领料单 C 时出错: 业务员赵六在目标账套不存在!"),
                                     QStringLiteral("导入领料单 D 时出错: 仓库废仓在目标账套不存在!"),
                                     QStringLiteral("导入领料单RET时出错: 单据在目标账套已存在!"),
                                     QStringLiteral("导入领料单E时出错: 螺丝 M6 在目标账套中是个别计价商品,整单不能导入!")} +
                             Closing(kRequisitionWord, 1));
    // The keys go on from 500. E draws 501 before its lines are checked and loses it, so F gets
    // 502. RET is refused earlier and draws none.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, billkind from i_draw order by billid")),
              Rows({{"500", "RET", "2"}, {"502", "F", "1"}}));
    // E's good first line is missing too, so a bill's lines are written together or not at all.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, quantity from i_drawdetail")),
              Rows({{"502", "1", "5"}}));
}

}  // namespace
}  // namespace stocktest
