// Material returns of the current period: backdraw/backdetail into i_draw/i_drawdetail as
// bills of kind 2 with the opposite sign, linked to the requisitions they give back.
#include "stock_env.h"

namespace stocktest {
namespace {

const QString kReturnWord = QStringLiteral("退料单");
QString ReturnStart() { return Banner(QStringLiteral("导入退料单开始")); }

// Returns refer to requisitions, so the fixture provides some on both sides. Requisition LL-1 is
// number 1 in the source and 300 in the target, and the link between them is the code.
class MaterialReturnsTest : public StockBillsTest {
protected:
    // The base SetUp() runs first because the statements below need its databases. The function
    // replaced here knows reference type 10 only; for another type the case has no branch and
    // yields NULL.
    void SetUp() override {
        StockBillsTest::SetUp();
        // The source's own function knows the requisitions among the bills a line refers to.
        Source(QStringLiteral(
            "create or replace function dbo.getreferbillcode(_refertype integer, _referbillid integer) "
            "returns bpchar as $$ select case _refertype when 10 then "
            "(select code from dbo.drawitem where drawitemid = _referbillid) end $$ language sql stable"));
        // A requisition already in the target: 螺丝 M6 on line 1, 垫片 on line 2.
        Target(QStringLiteral(
            "insert into i_draw (billid, billcode, billkind) values (300, 'LL-1', 1);"
            "insert into i_drawdetail (billid, itemno, goodsid) values (300, 1, 70), (300, 2, 71)"));
        // LL-GONE exists in the source alone, so a line referring to it gets a code that the
        // target cannot find.
        Source(QStringLiteral(
            "insert into drawitem (drawitemid, code) values (1, 'LL-1'), (2, 'LL-GONE');"
            "insert into drawitem (drawitemid, code) values (3, NULL)"));
    }
    void Run() { import::bills::stock::ImportMaterialReturns(base, kFirstDay, kLastDay); }
};

// Header and lines take their amounts from separate places: the header's -30 comes from totalamt,
// while the lines add up to 30 - 2 + 0 = 28.
TEST_F(MaterialReturnsTest, CarriesAReturnNegatedAndLinkedToItsRequisitionLines) {
    Source(QStringLiteral(
        "insert into backdraw (backdrawid, code, billdate, backmanid, shopid, opid, departmentid, projectid, insid, "
        "  totalamt, memo, userdef1, userdef15) values "
        "  (5, 'TL-1', '2024-06-03', 1, 1, 1, 1, 1, 1, 30, '备注', 'u1', 'u15'),"
        "  (6, 'TL-2', '2024-06-04', NULL, 1, 1, NULL, NULL, NULL, 0, NULL, NULL, NULL);"
        "insert into backdetail (backdrawid, itemno, goodsid, unitid, refertype, referbillid, referitemno, price, "
        "  aprice, unitprice, quantity, amount, unitqty, batchcode, produceddate, validdate, userdef1, userdef15) values "
        "  (5, 1, 1, 1, 10, 1, 1, 99, 10, 10, 3, 30, 3, 'B1', '2024-01-01', '2025-01-01', 'l1', 'l15'),"
        // Another reference type: no lookup, no reference.
        "  (5, 2, 2, 3, 7, 1, 1, NULL, -2, NULL, -1, -2, -1, NULL, NULL, NULL, NULL, NULL),"
        "  (5, 3, 2, 3, 10, 1, 2, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{ReturnStart()} + Closing(kReturnWord, 2));
    // TL-2 shows that employee, department, project and store may be missing, and that an amount
    // of 0 stays 0. Bill 300 is seeded and left out.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, shopid, empid, opid, departmentid, "
                  "projectid, storeid, amount, userdef1, userdef15, remark from i_draw where billid <> 300 order by billid")),
              Rows({{"301", "2", "0", "TL-1", "2024-06-03", "1", "50", "40", "30", "60", "10", "-30", "u1", "u15", "备注"},
                    {"302", "2", "0", "TL-2", "2024-06-04", "1", "NULL", "40", "NULL", "NULL", "NULL", "0", "NULL",
                     "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, goodsid, skuid, unitid, price, aprice, unitprice, quantity, amount, "
                  "unitquantity, unitqty1, batchcode, productdate, validdate, userdef1, userdef15, referbilltype, "
                  "referbillid, referitemno from i_drawdetail where billid <> 300 order by billid, itemno")),
              Rows({{"301", "1", "70", "700", "80", "10", "10", "10", "-3", "-30", "-3", "-3", "B1", "2024-01-01",
                     "2025-01-01", "l1", "l15", "25", "300", "1"},
                    {"301", "2", "71", "710", "82", "-2", "-2", "NULL", "1", "2", "1", "1", "NULL", "NULL", "NULL",
                     "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"301", "3", "71", "710", "82", "NULL", "NULL", "NULL", "0", "0", "0", "0", "NULL",
                     "NULL", "NULL", "NULL", "NULL", "25", "300", "2"}}));
}

// Every return here must be refused, each with one log line in the order of the ids.
TEST_F(MaterialReturnsTest, RefusesAReturnWhoseRequisitionOrItsLineTheTargetLacks) {
    struct Case {
        const char* line;     // goodsid, unitid, refertype, referbillid, referitemno
        const char* logged;   // after "导入退料单Rn时出错: "
    };
    const Case cases[] = {
        {"1, 1, 10, 2, 1", "引用的领料单LL-GONE在目标账套中找不到!"},
        // A requisition the source lacks is named by its id.
        {"1, 1, 10, 9, 1", "领料单ID 9 在源账套中不存在,整单不能导入!"},
        {"1, 1, 10, 1, 7", "引用的明细行 螺丝 M6在目标账套中找不到!"},
        {"1, 1, 10, 1, NULL", "引用的明细行 螺丝 M6在目标账套中找不到!"},
        {"1, 1, 10, 1, 2", "引用的明细行 螺丝 M6在目标账套中商品不一样!"},
        // The goods check comes first, whatever the reference.
        {"3, 4, 10, 2, 1", "螺母 M8 在目标账套中找不到!"},
    };
    int id = 0;
    QStringList expected{ReturnStart()};
    // arg() puts the id in every %1 at once, and %2 takes the five values of the case as one
    // piece.
    for (const Case& c : cases) {
        ++id;
        // A good first line does not save the bill.
        Source(QStringLiteral("insert into backdraw (backdrawid, code, billdate, shopid, opid) values "
                              "(%1, 'R%1', '2024-06-10', 1, 1);"
                              "insert into backdetail (backdrawid, itemno, goodsid, unitid, quantity, unitqty, amount) values (%1, 1, 2, 3, 1, 1, 0);"
                              "insert into backdetail (backdrawid, itemno, goodsid, unitid, refertype, referbillid, "
                              "referitemno, quantity, unitqty, amount) values (%1, 2, %2, 1, 1, 0)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.line)));
        // The + binds tighter than <<, so prefix and message join into one list entry.
        expected << QStringLiteral("导入退料单R%1时出错: ").arg(id) + QString::fromUtf8(c.logged);
    }
    // A code the target holds, and no requisition of the source shares.
    Target(QStringLiteral("insert into i_draw (billid, billcode, billkind) values (310, 'TL-OLD', 2)"));
    // Return 51 names store 3, which has no counterpart in the target; return 50 fails on its
    // code.
    Source(QStringLiteral("insert into backdraw (backdrawid, code, billdate, shopid, opid, insid) values "
                          "(50, 'TL-OLD', '2024-06-10', 1, 1, 1), (51, 'S', '2024-06-10', 1, 1, 3)"));
    expected << QStringLiteral("导入退料单TL-OLD时出错: 单据在目标账套已存在!")
             << QStringLiteral("导入退料单 S 时出错: 仓库废仓在目标账套不存在!");
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kReturnWord, 0));
    // The two headers are the seeded 300 and 310.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from i_draw")), Rows({{"2"}}));
    // Both rows belong to LL-1, so the valid first lines of the refused returns were not kept.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from i_drawdetail")), Rows({{"2"}}));
}

}  // namespace
}  // namespace stocktest
