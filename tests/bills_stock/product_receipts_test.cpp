// Product receipts of the current period: inproduct/indetail into i_otherin/i_otherindetail,
// every header filed under the in/out type "产品进仓", made when the target lacks it.
#include "stock_env.h"

namespace stocktest {
namespace {

// The bill's noun as the log writes it. Closing takes it with the number of bills the run wrote,
// so refused bills do not count.
const QString kReceiptWord = QStringLiteral("产品进仓单");
// Expected rows are compared by position, so a column added here has to be added at the same place
// in the expected rows. Sorting by billid keeps the order fixed.
const QString kReceiptHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, shopid, empid, opid, departmentid, projectid, storeid, "
    "iotypeid, amount, userdef1, userdef15, remark from i_otherin order by billid");
// price, quantity and amount stand beside unitquantity, unitprice and unitqty1, so a mix-up
// between the base unit's figures and the bill unit's shows in the row.
const QString kReceiptLines = QStringLiteral(
    "select billid, itemno, goodsid, skuid, unitid, price, quantity, amount, unitquantity, unitprice, unitqty1, "
    "batchcode, productdate, validdate, userdef1, userdef15 from i_otherindetail order by billid, itemno");
const QString kTypes = QStringLiteral("select iotypeid, name, code, ioflag from l_iotype order by iotypeid");

// The line that opens a run's log, expected once per run, even when the period holds no receipt.
QString ReceiptStart() { return Banner(QStringLiteral("导入产品进仓单开始")); }

// Inherits the account sets with the second branch 分店 and its store 旧仓. Tests must call Map()
// before Run(), while bills may be added to the source after it.
class ProductReceiptsTest : public StockBillsTest {
protected:
    // Both days belong to the period. A receipt dated 2024-06-30 is still taken.
    void Run() { import::bills::stock::ImportProductReceipts(base, kFirstDay, kLastDay); }
};

// Runs the import twice over the same data. The first run makes the type and both bills; the
// second must find the type by its name and refuse both codes, leaving all rows as they were.
TEST_F(ProductReceiptsTest, MakesTheTypeOnceAndFilesEveryReceiptUnderIt) {
    // With id 7 taken, the new type has to get 8, which shows that the key goes past ids already
    // in the table.
    Target(QStringLiteral("insert into l_iotype (iotypeid, name, code, ioflag) values (7, '其它入库', 'QT', 1)"));
    // Individually costed goods are received like any other.
    Target(QStringLiteral("update l_goods set costtype = 2 where goodsid = 70"));
    Source(QStringLiteral(
        "insert into inproduct (inproductid, code, billdate, exemanid, shopid, opid, departmentid, projectid, insid, "
        "  totalamt, memo, userdef1, userdef15) values "
        "  (3, 'CP-1', '2024-06-03', 1, 2, 1, 1, 1, 2, 50, '备注', 'u1', 'u15'),"
        "  (4, 'CP-2', '2024-06-04', NULL, 2, 1, 2, 2, NULL, 0, NULL, NULL, NULL);"
        "insert into indetail (inproductid, itemno, goodsid, unitid, refertype, referbillid, price, aprice, quantity, "
        "  amount, unitqty, unitprice, batchcode, produceddate, validdate, userdef1, userdef15) values "
        "  (3, 1, 1, 2, 10, 1, 2.5, 99, 12, 30, 1, 30, 'B1', '2024-01-01', '2025-01-01', 'l1', 'l15'),"
        "  (3, 2, 2, 3, NULL, NULL, 4, NULL, 5, 20, 5, 4, NULL, NULL, NULL, NULL, NULL)"));
    Map();

    Run();
    Run();

    const QStringList first{ReceiptStart()};
    // The log runs on over both runs, so one list covers them. CP-2's lines about missing partners
    // come in the first run alone, because in the second the code is refused before they would be
    // logged.
    ExpectLog(log.lines, first + billtest::WithoutPartners(QStringLiteral("产品进仓单"), QStringLiteral("CP-2")) + Closing(kReceiptWord, 2) + first +
                             QStringList{QStringLiteral("导入产品进仓单CP-1时出错: 单据在目标账套已存在!"),
                                         QStringLiteral("导入产品进仓单CP-2时出错: 单据在目标账套已存在!")} +
                             Closing(kReceiptWord, 0));
    // The made type uses its name as its code and has ioflag 1. Type 7 stays untouched, and there
    // is no third row after the second run.
    EXPECT_EQ(TargetRows(kTypes), Rows({{"7", "其它入库", "QT", "1"}, {"8", "产品进仓", "产品进仓", "1"}}));
    EXPECT_EQ(LastKey(QStringLiteral("L_IOTYPE")), QStringLiteral("8"));
    // Source ids become target ids: employee 1 is 50, operator 1 is 40, department 1 is 30,
    // project 1 is 60 and store 2 is 11. Partners that cannot be mapped become NULL without
    // stopping CP-2.
    EXPECT_EQ(TargetRows(kReceiptHeaders),
              Rows({{"1", "1", "0", "CP-1", "2024-06-03", "2", "50", "40", "30", "60", "11", "8", "50", "u1", "u15",
                     "备注"},
                    {"2", "1", "0", "CP-2", "2024-06-04", "2", "NULL", "40", "NULL", "NULL", "NULL", "8", "0", "NULL",
                     "NULL", "NULL"}}));
    // The line's own price, not the average price.
    EXPECT_EQ(TargetRows(kReceiptLines),
              Rows({{"1", "1", "70", "700", "81", "2.5", "12", "30", "1", "30", "1", "B1", "2024-01-01", "2025-01-01",
                     "l1", "l15"},
                    {"1", "2", "71", "710", "82", "4", "5", "20", "5", "4", "5", "NULL", "NULL", "NULL", "NULL",
                     "NULL"}}));
}

TEST_F(ProductReceiptsTest, UsesATypeTheTargetHoldsAndMakesItEvenForAnEmptyPeriod) {
    Map();
    // Without any receipt the type is made all the same.
    Run();
    // The type table was empty here, so numbering starts at 1.
    EXPECT_EQ(TargetRows(kTypes), Rows({{"1", "产品进仓", "产品进仓", "1"}}));
    ExpectLog(TakeLog(), QStringList{ReceiptStart()} + Closing(kReceiptWord, 0));

    // An outbound type of that name is taken as it is.
    Target(QStringLiteral("update l_iotype set iotypeid = 40, ioflag = -1"));
    // This bill leaves employee, store, department and project empty and logs nothing about them,
    // unlike CP-2 above, whose department and project ids have no match.
    Source(QStringLiteral("insert into inproduct (inproductid, code, billdate, shopid, opid) values "
                          "(1, 'CP', '2024-06-30', 1, 1)"));
    Run();
    ExpectLog(TakeLog(), QStringList{ReceiptStart()} + Closing(kReceiptWord, 1));
    // The bill gets 40, not the 1 of the earlier run, so the id has to be looked up again in each
    // run and must not be kept between runs.
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode, iotypeid from i_otherin")), Rows({{"CP", "40"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_iotype")), Rows({{"1"}}));
}

// Bills A to D fail on their header and draw no key. E and F fail on their second line, after a
// good first one, which must not leave half a bill behind.
TEST_F(ProductReceiptsTest, RefusesUnmappablePartnersAndLines) {
    Source(QStringLiteral(
        "insert into inproduct (inproductid, code, billdate, exemanid, shopid, opid, insid) values "
        "  (1, 'A', '2024-06-10', NULL, 1, NULL, NULL), (2, 'B', '2024-06-10', 1, NULL, 1, NULL),"
        "  (3, 'C', '2024-06-10', 2, 1, 1, NULL), (4, 'D', '2024-06-10', 1, 1, 1, 3),"
        "  (5, 'E', '2024-06-10', 1, 1, 1, 1), (6, 'F', '2024-06-10', 1, 1, 1, 1);"
        "insert into indetail (inproductid, itemno, goodsid, unitid, quantity, unitqty, amount) values "
        "  (5, 1, 1, 1, 1, 1, 0), (5, 2, 3, 4, 1, 1, 0), (6, 1, 1, 1, 1, 1, 0), (6, 2, 2, NULL, 1, 1, 0)"));
    Map();

    Run();

    // Refusals follow the source ids. A partner that the target lacks is logged with blanks around
    // the bill code; an empty field or a bad line is logged without them.
    ExpectLog(log.lines, QStringList{ReceiptStart(), QStringLiteral("导入产品进仓单A时出错: 字段opid为空,整单不能导入!"),
                                     QStringLiteral("导入产品进仓单B时出错: 字段shopid为空,整单不能导入!"),
                                     QStringLiteral("导入产品进仓单 C 时出错: 业务员赵六在目标账套不存在!"),
                                     QStringLiteral("导入产品进仓单 D 时出错: 仓库废仓在目标账套不存在!"),
                                     QStringLiteral("导入产品进仓单E时出错: 螺母 M8 在目标账套中找不到!"),
                                     QStringLiteral("导入产品进仓单F时出错: 字段unitid为空,整单不能导入!")} +
                             Closing(kReceiptWord, 0));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from i_otherin")), Rows({{"0"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from i_otherindetail")), Rows({{"0"}}));
    // Two bills reached their lines and drew a key each.
    EXPECT_EQ(LastKey(QStringLiteral("I_OTHERIN")), QStringLiteral("2"));
}

}  // namespace
}  // namespace stocktest
