// Consignment settlements of the current period: sale bills of kind 3 whose lines keep their
// link to the consignment they settle, the unpaid rest in the payment schedule.
#include "bills/bills_env.h"

namespace billtest {
namespace {

const QString kSettlementWord = QStringLiteral("代销结算单");
QString SettlementStart() { return Banner(QStringLiteral("导入代销结算单开始")); }

// Each test fills the source, calls Map() and then Run(), and compares the log and the target
// rows. The consignment seeded in SetUp is there in every test, so a line can link to it without
// further preparation.
class ConsignmentSettlementsTest : public BillsTest {
protected:
    // The base SetUp has to come first, since the inserts below need the databases it prepares.
    void SetUp() override {
        BillsTest::SetUp();
        HeaderAmountsDefault({QStringLiteral("deputesettlement")});
        // The consignment DS-1 is in the target, its line 2 carrying 螺丝 M6.
        Target(QStringLiteral(
            "insert into s_deputesale (billid, billcode) values (900, 'DS-1');"
            "insert into s_deputesaledetail (billid, itemno, goodsid) values (900, 1, 71), (900, 2, 70)"));
        // A source consignment is tied to the target's by its code: source id 5 has code DS-1,
        // which is billid 900 over there. DS-GONE has no such counterpart, so a line that refers
        // to id 6 refuses its settlement.
        Source(QStringLiteral("insert into deputesale (deputesaleid, code) values (5, 'DS-1'), (6, 'DS-GONE')"));
    }
    void Run() { import::bills::sales::ImportConsignmentSettlements(base, kFirstDay, kLastDay); }
};

// ST-1 fills nearly every column and is paid (settlementtype 1); ST-2 leaves out what may be left
// out and is unpaid (0). Together they show the full mapping and what becomes of each NULL.
TEST_F(ConsignmentSettlementsTest, CarriesASettlementWithItsConsignmentLinks) {
    // The lines cover different cases. ispresent 'T', 'F' and NULL become islargess 1, 0 and 0.
    // Refertype 27 is the consignment link and is carried as 13, while refertype 1 is dropped
    // although it names the same bill 5. ST-2 has no store in its header, so its line gets storeid
    // NULL: the store comes from the header, as the lines have none.
    Source(QStringLiteral(
        "insert into deputesettlement (deputesettlementid, code, billdate, clientid, empid, shopid, opid, "
        "  departmentid, storeid, bankid, billtypeid, totalamt, settlementtype, memo, userdef1, userdef15) values "
        "  (3, 'ST-1', '2024-06-15', 1, 1, 1, 1, 1, 1, 1, 7, 500, 1, '备注', 'u1', 'u15'),"
        "  (4, 'ST-2', '2024-06-16', 1, NULL, 1, 1, 2, NULL, NULL, NULL, 300, 0, NULL, NULL, NULL);"
        "insert into deputesettlementdetail (deputesettlementid, itemno, goodsid, unitid, price, quantity, disc, "
        "  taxrate, amount, unitprice, taxamt, goodsamt, unitqty, batchcode, produceddate, validdate, nprice, "
        "  ispresent, refertype, referbillid, referitemno, userdef1, userdef15) values "
        "  (3, 1, 1, 1, 10, 5, 100, 17, 50, 10, 8.5, 58.5, 5, 'B1', '2024-01-01', '2025-01-01', 117, 'T', 27, 5, "
        "   2, 'l1', 'l15'),"
        "  (3, 2, 2, 3, 4, 1, 100, 13, 4, 4, 0.52, 4.52, 1, NULL, NULL, NULL, 100, 'F', 1, 5, 1, NULL, NULL),"
        "  (4, 1, 2, 3, 3, 2, 100, NULL, 6, 3, 0, 6, 2, NULL, NULL, NULL, 3, NULL, NULL, NULL, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{SettlementStart()} + billtest::WithoutPartners(QStringLiteral("代销结算单"), QStringLiteral("ST-2"), false) +
                             Closing(kSettlementWord, 2));
    // payamt follows settlementtype: the paid ST-1 has its full 500 there, the unpaid ST-2 has 0.
    // Salesman, store, account and billtypeid may be empty and then arrive as NULL, and the
    // unmapped department 2 of ST-2 becomes NULL too without refusing the bill.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, projectid, moneyid, notetype, accountid, amount, payamt, exrate, lcamount, lcpayamt, "
                  "termdays, userdef1, userdef15, remark from s_sale order by billid")),
              Rows({{"1", "3", "0", "ST-1", "2024-06-15", "20", "20", "1", "50", "40", "30", "NULL", "0", "7", "90",
                     "500", "500", "1", "500", "500", "NULL", "u1", "u15", "备注"},
                    {"2", "3", "0", "ST-2", "2024-06-16", "20", "20", "1", "NULL", "40", "NULL", "NULL", "0", "NULL",
                     "NULL", "300", "0", "1", "300", "0", "NULL", "NULL", "NULL", "NULL"}}));
    // 10 × 1.17 = 11.7 and 117 / 1.17 = 100; 100 / 1.13 is not rounded. A reference of any
    // other kind than a consignment is not looked up and not carried.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, storeid, goodsid, skuid, unitid, price, quantity, disc, taxrate, amount, "
                  "lcamount, unitprice, taxprice, lcprice, lcunitprice, lctaxprice, lctaxamt, lcgoodsamt, unitquantity, "
                  "unitqty1, taxamt, goodsamt, batchcode, productdate, validdate, origtaxprice, origprice, islargess, "
                  "userdef1, userdef15, referbilltype, referbillid, referitemno, referbillcode "
                  "from s_saledetail order by billid, itemno")),
              Rows({{"1", "1", "10", "70", "700", "80", "10", "5", "100", "17", "50", "50", "10", "11.7", "10", "10",
                     "11.7", "8.5", "58.5", "5", "5", "8.5", "58.5", "B1", "2024-01-01", "2025-01-01", "117", "100",
                     "1", "l1", "l15", "13", "900", "2", "DS-1"},
                    {"1", "2", "10", "71", "710", "82", "4", "1", "100", "13", "4", "4", "4", "4.52", "4", "4", "4.52",
                     "0.52", "4.52", "1", "1", "0.52", "4.52", "NULL", "NULL", "NULL", "100", "88.4955752212", "0",
                     "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"2", "1", "NULL", "71", "710", "82", "3", "2", "100", "NULL", "6", "6", "3", "3", "3", "3", "3",
                     "0", "6", "2", "2", "0", "6", "NULL", "NULL", "NULL", "3", "3", "0", "NULL", "NULL", "NULL",
                     "NULL", "NULL", "NULL"}}));
    // Only the unpaid settlement owes anything, due on its bill date.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, paydate, amount, lcamount from s_salechild")),
              Rows({{"2", "1", "2024-06-16", "300", "300"}}));
    // The consignment is only read.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from s_deputesale")), Rows({{"900", "DS-1"}}));
}

// Each case becomes one settlement without lines, and a single run imports them all. This leaves
// the header's total and settlementtype as the only things that decide about a payment row.
TEST_F(ConsignmentSettlementsTest, SchedulesTheUnpaidRestAboveOneCent) {
    // total and type are pasted into the SQL without quotes, so the text NULL becomes a real NULL.
    // A case with scheduled set expects a payment row, one with refused set expects a log line,
    // and one with neither is imported without owing anything.
    struct Case {
        const char* total;
        const char* type;
        const char* scheduled;   // the payment row's amount, or nullptr for none
        const char* refused = nullptr;   // the empty column that refuses the bill
    };
    // Types 0 and 2 both count as unpaid, and only 1 as paid. A total of 0.01 is still too small
    // for a payment row, 0.5 is enough. The negative -20 is scheduled with its sign, so a plain
    // test for more than 0.01 would wrongly lose it.
    const Case cases[] = {
        {"500", "0", "500"}, {"500", "2", "500"}, {"0.5", "0", "0.5"}, {"-20", "0", "-20"},
        {"0.01", "0", nullptr}, {"0", "0", nullptr}, {"500", "1", nullptr},
        // Whether it was paid, or how much, is unknown: no schedule can be right.
        {"0.5", "NULL", nullptr, "settlementtype"}, {"NULL", "0", nullptr, "totalamt"},
    };
    QList<QStringList> expected;
    QStringList refusals;
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // The first arg() puts the id in both places of %1, as key and as code. The second takes
        // two strings at once and fills %2 and %3 in a single pass.
        Source(QStringLiteral("insert into deputesettlement (deputesettlementid, code, billdate, clientid, shopid, "
                              "opid, totalamt, settlementtype) values (%1, 'P%1', '2024-06-10', 1, 1, 1, %2, %3)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.total), QString::fromUtf8(c.type)));
        if (c.refused)
            refusals << QStringLiteral("导入代销结算单P%1时出错: 字段%2为空,整单不能导入!").arg(id).arg(QString::fromUtf8(c.refused));
        // The source id can serve as the expected billid only because no case before the scheduled
        // ones is refused. Put a refused case in front of them and the target's keys may no longer
        // match the ids; new refusals belong at the end of the table.
        if (c.scheduled)
            expected.append({QString::number(id), QStringLiteral("2024-06-10"), QString::fromUtf8(c.scheduled),
                             QString::fromUtf8(c.scheduled)});
    }
    Map();

    Run();

    // The closing line counts the bills that went in, with or without a payment row: nine cases
    // less two refusals makes 7.
    ExpectLog(log.lines,
              QStringList{SettlementStart()} + refusals + Closing(kSettlementWord, id - int(refusals.size())));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, paydate, amount, lcamount from s_salechild order by billid")),
              expected);
}

// An empty salesman, store or account is accepted, as ST-2 shows, but one that is named and has no
// counterpart refuses the bill. Client, operator and shop are partners the bill can't do without.
TEST_F(ConsignmentSettlementsTest, RefusesUnmappedPartnersAndNamedButUnmappedOnes) {
    // values is a ready piece of SQL with six columns, so its order must match the column list of
    // the insert below. The flag empty picks between the two log formats, which differ only in the
    // blanks around the code.
    struct Case {
        const char* values;   // clientid, opid, shopid, empid, storeid, bankid
        const char* logged;   // after "导入代销结算单 X 时出错: "
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    // A bill logs only its first problem, so rows with several bad values fix the order of the
    // checks. In row 1 everything is wrong and the client is reported; in row 4 the salesman comes
    // before store and account, in row 5 the store before the account. Reordering the checks in
    // the importer breaks these rows.
    const Case cases[] = {
        {"NULL, 2, 2, 2, 2, 2", "字段clientid为空,整单不能导入!", true},
        {"1, 2, 1, 1, 1, 1", "操作员王五在目标账套不存在!"},
        {"1, 1, 2, 1, 1, 1", "分支机构分店在目标账套不存在!"},
        {"1, 1, 1, 2, 2, 2", "业务员赵六在目标账套不存在!"},
        {"1, 1, 1, 1, 2, 2", "仓库旧仓在目标账套不存在!"},
        {"1, 1, 1, 1, 1, 2", "付款账户银行在目标账套不存在!"},
    };
    int id = 0;
    QStringList expected{SettlementStart()};
    for (const Case& c : cases) {
        ++id;
        Source(QStringLiteral("insert into deputesettlement (deputesettlementid, code, billdate, clientid, opid, "
                              "shopid, empid, storeid, bankid, settlementtype, totalamt) values "
                              "(%1, 'X%1', '2024-06-10', %2, 1, 0)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        // The choice of format needs its parentheses: arg(id) has to apply to whichever string was
        // picked, and without them the << would bind before the ?: does.
        expected << (c.empty ? QStringLiteral("导入代销结算单X%1时出错: ") : QStringLiteral("导入代销结算单 X%1 时出错: ")).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kSettlementWord, 0));
    // All six were refused before a key was drawn. Refusals at a line come later and do use up a
    // key, as the next test shows.
    EXPECT_EQ(LastKey(QStringLiteral("S_SALE")), QStringLiteral("NULL"));
}

// Lines are checked one after another, and the first bad one ends the bill with a single message.
// The five settlements cover a goods costing method, a lost consignment, a link to the wrong
// goods, a held code and a good bill.
TEST_F(ConsignmentSettlementsTest, DropsTheWholeSettlementAtItsFirstRefusedLine) {
    // Source goods 2 maps to target goods 71, so costtype 2 on it refuses the second line of COST.
    // The row with billid 800 holds the code SOLD and makes the new keys start at 801.
    Target(QStringLiteral("update l_goods set costtype = 2 where goodsid = 71;"
                          "insert into s_sale (billid, billcode) values (800, 'SOLD')"));
    Source(QStringLiteral(
        "insert into deputesettlement (deputesettlementid, code, billdate, clientid, shopid, opid, totalamt, "
        "  settlementtype) values "
        "  (1, 'COST', '2024-06-10', 1, 1, 1, 9, 0), (2, 'GONE', '2024-06-10', 1, 1, 1, 9, 0),"
        "  (3, 'OTHER', '2024-06-10', 1, 1, 1, 9, 0), (4, 'SOLD', '2024-06-10', 1, 1, 1, 9, 0),"
        "  (5, 'FINE', '2024-06-10', 1, 1, 1, 9, 0);"
        "insert into deputesettlementdetail (deputesettlementid, itemno, goodsid, unitid, unitprice, nprice, "
        "  refertype, referbillid, referitemno, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (1, 2, 2, 3, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0), (1, 3, 3, 4, 1, 1, NULL, NULL, NULL, 0, 0, 0, 0),"
        "  (2, 1, 1, 1, 1, 1, 27, 6, 1, 0, 0, 0, 0),"
        "  (3, 1, 1, 1, 1, 1, 27, 5, 1, 0, 0, 0, 0),"
        "  (5, 1, 1, 1, 1, 1, 27, 5, 2, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines,
              QStringList{SettlementStart(),
                          QStringLiteral("导入代销结算单COST时出错: 垫片  在目标账套中是个别计价商品,整单不能导入!"),
                          QStringLiteral("导入代销结算单GONE时出错: 引用的委托代销单DS-GONE在目标账套中找不到!"),
                          QStringLiteral("导入代销结算单OTHER时出错: 引用的明细行 螺丝 M6在目标账套中商品不一样!"),
                          QStringLiteral("导入代销结算单SOLD时出错: 单据在目标账套已存在!")} +
                  Closing(kSettlementWord, 1));
    // Keys 801 to 803 went to the dropped settlements; nothing of them reached the target.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from s_sale order by billid")),
              Rows({{"800", "SOLD"}, {"804", "FINE"}}));
    // The accepted first line of COST must not show up here, nor its header or payment row in the
    // checks around this one.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, referbillid from s_saledetail")),
              Rows({{"804", "1", "900"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid from s_salechild")), Rows({{"804"}}));
}

// The payment row is written after header and lines, so refusing it tests that all three share one
// transaction per bill. The next bill must then go through on the same connection.
TEST_F(ConsignmentSettlementsTest, RollsBackASettlementWhosePaymentRowIsRefused) {
    // The condition states what the table accepts: the 50 of SMALL passes, the 500 of BIG does
    // not.
    RefuseInTarget(QStringLiteral("s_salechild"), QStringLiteral("amount < 100"));
    Source(QStringLiteral(
        "insert into deputesettlement (deputesettlementid, code, billdate, clientid, shopid, opid, totalamt, "
        "  settlementtype) values (1, 'BIG', '2024-06-10', 1, 1, 1, 500, 0), (2, 'SMALL', '2024-06-10', 1, 1, 1, 50, 0);"
        "insert into deputesettlementdetail (deputesettlementid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
        "  (1, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{SettlementStart(), QStringLiteral("导入代销结算单BIG时出错: …")} +
                             Closing(kSettlementWord, 1));
    // Header and lines went back with the refused payment row.
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode from s_sale where billkind = 3")), Rows({{"SMALL"}}));
    // Only BIG has a line. SMALL has none, so an empty s_saledetail shows that the line of BIG was
    // taken back and not just that nothing was written.
    EXPECT_TRUE(TargetRows(QStringLiteral("select billid from s_saledetail")).isEmpty());
}

}  // namespace
}  // namespace billtest
