// Consignment bills of the current period: deputesale/deputesaledetail into
// s_deputesale/s_deputesaledetail, the bill's store carried on every line.
#include "bills/bills_env.h"

namespace billtest {
namespace {

const QString kConsignmentWord = QStringLiteral("委托代销单");
QString ConsignmentStart() { return Banner(QStringLiteral("导入委托代销单开始")); }

// The tests follow the same path as those of the settlements: source rows, Map(), Run(), then log
// and target. The keys differ, though: consignments draw theirs from S_ORDER, settlements from
// S_SALE.
class ConsignmentsTest : public BillsTest {
protected:
    void SetUp() override {
        BillsTest::SetUp();
        HeaderAmountsDefault({QStringLiteral("deputesale")});
    }
    void Run() { import::bills::sales::ImportConsignments(base, kFirstDay, kLastDay); }
};

// DS-1 has every column filled, DS-2 has an unmapped department and project, and DS-late carries a
// time of day. The unmapped two become NULL and are logged, but do not stop the bill.
TEST_F(ConsignmentsTest, CarriesABillWithItsHeaderAndTheStoreOnEveryLine) {
    Source(QStringLiteral(
        "insert into deputesale (deputesaleid, code, billdate, empid, clientid, shopid, opid, departmentid, projectid, "
        "  storeid, linkmanid, phone, contator, shipto, totalamt, memo, userdef1, userdef15, billtype) values "
        "  (5, 'DS-1', '2024-06-30', 1, 1, 1, 1, 1, 1, 1, 1, '0571-1', '自填', '杭州', 217.3, '备注', 'u1', 'u15', 9),"
        "  (6, 'DS-2', '2024-06-01', NULL, 1, 1, 1, 2, 2, 1, NULL, NULL, '自填', NULL, 0, NULL, NULL, NULL, NULL),"
        "  (7, 'DS-late', '2024-06-30 08:00', NULL, 1, 1, 1, NULL, NULL, 1, NULL, NULL, NULL, NULL, 0, NULL, NULL, "
        "   NULL, NULL);"
        "insert into deputesaledetail (deputesaleid, itemno, goodsid, unitid, price, unitprice, quantity, disc, taxrate, "
        "  amount, taxamt, goodsamt, unitqty, batchcode, produceddate, validdate, nprice, ispresent, userdef1, "
        "  userdef15) values "
        "  (5, 3, 1, 2, 7.1225, 85.47, 24, 100, 17, 170.94, 29.06, 200, 2, 'B1', '2024-01-01', '2025-01-01', 117, "
        "   'T', 'l1', 'l15'),"
        "  (5, 1, 2, 3, 5, 5, 3, 100, NULL, 15, 0, 15, 3, NULL, NULL, NULL, 5, 't', NULL, NULL)"));
    Map();

    Run();

    // DS-late, stamped during the period's last day, is inside the period.
    ExpectLog(log.lines, QStringList{ConsignmentStart()} + billtest::WithoutPartners(QStringLiteral("委托代销单"), QStringLiteral("DS-2")) +
                             Closing(kConsignmentWord, 3));
    // The time is cut from the date, so DS-late is stored as plain 2024-06-30. An upper bound that
    // compares against midnight of the last day would have lost this bill.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, projectid, moneyid, contactphone, linkman, billto, amount, exrate, lcamount, userdef1, "
                  "userdef15, remark from s_deputesale order by billid")),
              Rows({{"1", "1", "0", "DS-1", "2024-06-30", "20", "20", "1", "50", "40", "30", "60", "0", "0571-1",
                     "钱七", "杭州", "217.3", "1", "217.3", "u1", "u15", "备注"},
                    {"2", "1", "0", "DS-2", "2024-06-01", "20", "20", "1", "NULL", "40", "NULL", "NULL", "0", "NULL",
                     "自填", "NULL", "0", "1", "0", "NULL", "NULL", "NULL"},
                    {"3", "1", "0", "DS-late", "2024-06-30", "20", "20", "1", "NULL", "40", "NULL", "NULL", "0", "NULL",
                     "NULL", "NULL", "0", "1", "0", "NULL", "NULL", "NULL"}}));
    // 85.47 × 1.17 = 99.9999 and 117 / 1.17 = 100; without a tax rate the factor is 1.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, storeid, goodsid, skuid, unitid, price, unitprice, quantity, disc, taxrate, "
                  "amount, taxprice, lcprice, lcunitprice, lctaxprice, lctaxamt, lcgoodsamt, lcamount, unitquantity, "
                  "unitqty1, taxamt, goodsamt, batchcode, productdate, validdate, origtaxprice, origprice, islargess, "
                  "userdef1, userdef15 from s_deputesaledetail order by billid, itemno")),
              Rows({{"1", "1", "10", "71", "710", "82", "5", "5", "3", "100", "NULL", "15", "5", "5", "5", "5", "0",
                     "15", "15", "3", "3", "0", "15", "NULL", "NULL", "NULL", "5", "5", "1", "NULL", "NULL"},
                    {"1", "3", "10", "70", "700", "81", "7.1225", "85.47", "24", "100", "17", "170.94", "99.9999",
                     "7.1225", "85.47", "99.9999", "29.06", "200", "170.94", "2", "2", "29.06", "200", "B1",
                     "2024-01-01", "2025-01-01", "117", "100", "1", "l1", "l15"}}));
    // Source ids 5 to 7 became 1 to 3, and the last key drawn is recorded under S_ORDER, not under
    // the name of the table written.
    EXPECT_EQ(LastKey(QStringLiteral("S_ORDER")), QStringLiteral("3"));
}

// Unlike a settlement, a consignment needs its store: the store goes on every line, so an empty
// storeid refuses the bill just as an unmapped one does. Only the salesman may stay empty.
TEST_F(ConsignmentsTest, RefusesABillWhosePartnersOrStoreTheTargetLacks) {
    // values holds five columns in the order of the insert's list, here with shop and store before
    // the salesman. This is not the order the settlement tests use, so rows can't be copied
    // between the two tables.
    struct Case {
        const char* values;   // clientid, opid, shopid, storeid, empid
        const char* logged;   // after "导入委托代销单 X 时出错: "
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    // The first problem found is the only one logged. Row 1 has everything wrong and reports the
    // client; row 4 has a bad store and a bad salesman and reports the store. A settlement checks
    // these two the other way round.
    const Case cases[] = {
        {"2, 2, 2, 2, 2", "客户丙单位在目标账套不存在!"},
        {"1, NULL, 1, 1, 1", "字段opid为空,整单不能导入!", true},
        {"1, 1, 2, 1, 1", "分支机构分店在目标账套不存在!"},
        {"1, 1, 1, 2, 2", "仓库旧仓在目标账套不存在!"},
        {"1, 1, 1, NULL, 1", "字段storeid为空,整单不能导入!", true},
        {"1, 1, 1, 1, 2", "业务员赵六在目标账套不存在!"},
    };
    int id = 0;
    QStringList expected{ConsignmentStart()};
    for (const Case& c : cases) {
        ++id;
        // The five values replace %2 as one piece and without quotes, so that NULL in the table
        // reaches the database as a real NULL.
        Source(QStringLiteral("insert into deputesale (deputesaleid, code, billdate, clientid, opid, shopid, storeid, "
                              "empid) values (%1, 'X%1', '2024-06-10', %2)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        expected << (c.empty ? QStringLiteral("导入委托代销单X%1时出错: ") : QStringLiteral("导入委托代销单 X%1 时出错: ")).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kConsignmentWord, 0));
    EXPECT_TRUE(TargetRows(QStringLiteral("select billid from s_deputesale")).isEmpty());
    // The partner checks come before the key is drawn, so six refused bills leave the counter
    // untouched.
    EXPECT_EQ(LastKey(QStringLiteral("S_ORDER")), QStringLiteral("NULL"));
}

// The same import runs twice over the same source. The second run must change nothing: what was
// refused is refused again with the same words, and what went in is now recognised by its code.
TEST_F(ConsignmentsTest, RefusesHeldCodesAndBillsWithAnUnmappableLine) {
    Target(QStringLiteral("insert into s_deputesale (billid, billcode) values (500, 'OLD')"));
    // OLD clashes with a held code, GOODS has goods without a counterpart, and UNIT has known
    // goods in an unknown unit. The code O'K contains a quote, doubled for SQL here, so both the
    // lookup and the insert must pass codes in a way that survives it.
    Source(QStringLiteral(
        "insert into deputesale (deputesaleid, code, billdate, clientid, opid, shopid, storeid) values "
        "  (1, 'OLD', '2024-06-10', 1, 1, 1, 1), (2, 'GOODS', '2024-06-10', 1, 1, 1, 1), "
        "  (3, 'UNIT', '2024-06-10', 1, 1, 1, 1), (4, 'O''K', '2024-06-10', 1, 1, 1, 1);"
        "insert into deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (2, 1, 3, 4, 1, 1, 0, 0, 0, 0), (3, 1, 2, 5, 1, 1, 0, 0, 0, 0), (4, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();
    // TakeLog() is used in place of log.lines because there are two runs: each comparison must see
    // the lines of its own run only.
    ExpectLog(TakeLog(), QStringList{ConsignmentStart(), QStringLiteral("导入委托代销单OLD时出错: 订单在目标账套已存在!"),
                                     QStringLiteral("导入委托代销单GOODS时出错: 螺母 M8 在目标账套中找不到!"),
                                     QStringLiteral("导入委托代销单UNIT时出错: 垫片  单位:箱在目标账套中找不到!")} +
                             Closing(kConsignmentWord, 1));
    // O'K gets key 3 although billid 500 is in the table: the key comes from the counter, not from
    // the highest billid present.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from s_deputesale order by billid")),
              Rows({{"3", "O'K"}, {"500", "OLD"}}));
    // The dropped bills used up keys 1 and 2; nothing of them was written.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno from s_deputesaledetail")), Rows({{"3", "1"}}));

    // Map() is not called again, as the mapping made before the first run still holds. O'K now
    // meets its own copy and is refused, so the count falls from 1 to 0 and no bill is doubled.
    Run();
    ExpectLog(TakeLog(), QStringList{ConsignmentStart(), QStringLiteral("导入委托代销单OLD时出错: 订单在目标账套已存在!"),
                                     QStringLiteral("导入委托代销单GOODS时出错: 螺母 M8 在目标账套中找不到!"),
                                     QStringLiteral("导入委托代销单UNIT时出错: 垫片  单位:箱在目标账套中找不到!"),
                                     QStringLiteral("导入委托代销单O'K时出错: 订单在目标账套已存在!")} +
                             Closing(kConsignmentWord, 0));
}

}  // namespace
}  // namespace billtest
