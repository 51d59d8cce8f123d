// Payments against payables of the current period: a_pay with one a_paychild settlement row
// and a_paydetail lines tied to the bills they settle, the whole discount on the first line.
#include "payments_env.h"

#include "data/errors.h"

namespace billtest {
namespace {

const QString kHeaders = QStringLiteral(
    "select billid, billkind, billstate, billcode, billdate, traderid, shopid, empid, opid, departmentid, amount, "
    "disc, discamt, factamt, forwardamt, userdef1, userdef15, remark from a_pay order by billid");
const QString kSettlements = QStringLiteral(
    "select billid, itemno, moneyid, exrate, accountid, bank, bankaccno, checkno, amount, lcamount, covtmoneyid, "
    "covtexrate, covtamount, paymethodid from a_paychild order by billid, itemno");
const QString kLines = QStringLiteral(
    "select billid, itemno, moneyid, amount, lcamount, disc, discamt, factamt, lcfactamt, referbillcode, "
    "referbilltype, referbillid, referitemno, userdef2 from a_paydetail order by billid, itemno");
const QString kPaymentCodes = QStringLiteral("select billid, billcode from a_pay order by billid");

// A payment with every partner mapped; the code, the amount and what follows are the case's.
const QString kPay = QStringLiteral(
    "insert into pay (payid, code, billdate, ispp, clientid, shopid, opid, bankid, paytypeid, amount, "
    "discamount, factamount) values ");

QStringList PayableLog(const QStringList& lines, int count) {
    return PaymentLog(QStringLiteral("应付帐款"), QStringLiteral("应付账款"), lines, count);
}

class PayablePaymentsTest : public PaymentsTest {
protected:
    void Run() { import::bills::payments::ImportPayablePayments(base, kFirstDay, kLastDay); }
};

TEST_F(PayablePaymentsTest, CarriesAPaymentWithItsSettlementAndTheDiscountOnItsFirstLine) {
    Source(QStringLiteral(
        "insert into pay (payid, code, billdate, ispp, clientid, shopid, opid, exemanid, departmentid, bankid, "
        "  paytypeid, amount, disc, discamount, factamount, checkno, memo, userdef1, userdef15) values "
        "  (1, 'P-1', '2024-06-10', 0, 1, 1, 1, 1, 1, 1, 1, 100, 95, 5, 95, 'CHK-1', '备注', 'u1', 'u15'),"
        // Paid and discounted beyond the amount: the rest is carried forward. No salesman,
        // a department the target lacks, no discount.
        "  (2, 'P-2', '2024-06-30', 0, 1, 1, 1, NULL, 2, 1, 1, 100, NULL, 0, 130, NULL, NULL, NULL, NULL),"
        // Prepayments, their offsets and other periods are not payments of this period.
        "  (3, 'PRE', '2024-06-10', 1, 1, 1, 1, NULL, 1, 1, 1, 1, 1, 1, 1, NULL, NULL, NULL, NULL),"
        "  (4, 'OFF', '2024-06-10', 2, 1, 1, 1, NULL, 1, 1, 1, 1, 1, 1, 1, NULL, NULL, NULL, NULL),"
        "  (5, 'MAY', '2024-05-31', 0, 1, 1, 1, NULL, 1, 1, 1, 1, 1, 1, 1, NULL, NULL, NULL, NULL),"
        "  (6, 'JULY', '2024-07-01', 0, 1, 1, 1, NULL, 1, 1, 1, 1, 1, 1, 1, NULL, NULL, NULL, NULL);"
        "insert into paydetail (payid, itemno, amount, refertype, referbillid, userdef2) values "
        "  (1, 1, 60, 7, 1, 'd2'),"
        "  (1, 2, 40, 6, 99, NULL)"));   // an order: settled bills only are looked up
    Map();

    Run();

    ExpectLog(log.lines, PayableLog(billtest::WithoutPartners(QStringLiteral("付款单"), QStringLiteral("P-2"), false), 2));
    EXPECT_EQ(TargetRows(kHeaders),
              Rows({{"1", "2", "0", "P-1", "2024-06-10", "20", "1", "50", "40", "30", "100", "95", "5", "95", "0", "u1",
                     "u15", "备注"},
                    {"2", "2", "0", "P-2", "2024-06-30", "20", "1", "NULL", "40", "NULL", "100", "NULL", "0", "130",
                     "30", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(kSettlements),
              Rows({{"1", "1", "0", "1", "90", "工行", "6222", "CHK-1", "100", "100", "0", "1", "100", "95"},
                    {"2", "1", "0", "1", "90", "工行", "6222", "NULL", "100", "100", "0", "1", "100", "95"}}));
    EXPECT_EQ(TargetRows(kLines),
              Rows({{"1", "1", "0", "60", "60", "95", "5", "55", "55", "R-1", "4", "500", "0", "d2"},
                    {"1", "2", "0", "40", "40", "100", "0", "40", "40", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
}

TEST_F(PayablePaymentsTest, RefusesAPaymentWhosePartnersTheTargetLacks) {
    struct Case {
        const char* code;
        const char* change;   // the columns that differ from a fully mapped payment
        const char* logged;
    };
    const Case cases[] = {
        // Of several missing partners only the first is named.
        {"NOSUP", "clientid = 2, opid = 2", "导入付款单 NOSUP 时出错: 供应商丙单位在目标账套不存在!"},
        {"NOCLIENT", "clientid = NULL", "导入付款单NOCLIENT时出错: 字段clientid为空,整单不能导入!"},
        {"NOOP", "opid = 2", "导入付款单 NOOP 时出错: 操作员王五在目标账套不存在!"},
        {"NOSHOP", "shopid = 2", "导入付款单 NOSHOP 时出错: 分支机构分店在目标账套不存在!"},
        {"NOEMP", "exemanid = 2", "导入付款单 NOEMP 时出错: 业务员赵六在目标账套不存在!"},
        {"NOBANK", "bankid = NULL", "导入付款单NOBANK时出错: 字段bankid为空,整单不能导入!"},
        {"BANK2", "bankid = 2", "导入付款单BANK2时出错: 付款账户:银行 在目标账套中找不到!"},
        {"NOPT", "paytypeid = NULL", "导入付款单NOPT时出错: 字段paytypeid为空,整单不能导入!"},
        {"PT2", "paytypeid = 2", "导入付款单PT2时出错:  付款方式:支票在目标账套中找不到!"},
    };
    QStringList expected;
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Source(kPay + QStringLiteral("(%1, '%2', '2024-06-10', 0, 1, 1, 1, 1, 1, 10, 0, 10);"
                                     "update pay set %3 where payid = %1")
                          .arg(id)
                          .arg(QString::fromUtf8(c.code), QString::fromUtf8(c.change)));
        expected << QString::fromUtf8(c.logged);
    }
    // No salesman and a department the target lacks stop nothing.
    Source(kPay + QStringLiteral("(99, 'OK', '2024-06-10', 0, 1, 1, 1, 1, 1, 10, 0, 10);"
                                 "update pay set departmentid = 2 where payid = 99"));
    Map();

    Run();

    ExpectLog(log.lines, PayableLog(expected + billtest::WithoutPartners(QStringLiteral("付款单"), QStringLiteral("OK"), false), 1));
    EXPECT_EQ(TargetRows(kPaymentCodes), Rows({{"1", "OK"}}));
    // Refused before a key was drawn.
    EXPECT_EQ(LastKey(QStringLiteral("A_PAY")), QStringLiteral("1"));
}

// Every kind of bill a payment line settles, by its reference type: looked up in the target
// table of its kind and linked with that kind's bill type. A payment one of whose settled
// bills the target lacks is dropped whole, naming the kind and the code.
TEST_F(PayablePaymentsTest, LinksEachKindOfSettledBillAndRefusesAPaymentWhoseBillTheTargetLacks) {
    struct Case {
        int refertype;
        const char* kindName;  // as the refusal names it
        const char* table;     // the target's table of that kind
        int linkedType;        // the link's bill type
    };
    const Case cases[] = {
        {7, "采购收货单", "p_purchase", 4},       {8, "采购退货单", "p_purchase", 4}, {2, "销售开单", "s_sale", 14},
        {4, "销售退货单", "s_sale", 14},          {28, "代销结算单", "s_sale", 14},   {17, "费用开支单", "b_expense", 52},
        {18, "其它收入单", "b_income", 53},       {43, "采购费用分摊单", "p_ppurchaseapp", 40},
    };
    QStringList refused;
    QList<QStringList> codes, links;
    int payId = 0;
    for (const Case& c : cases) {
        const QString type = QString::number(c.refertype);
        // Bill 100 + type both sides hold; bill 200 + type only the source.
        OfferPayableBill(c.refertype, 100 + c.refertype, QStringLiteral("K") + type);
        OfferPayableBill(c.refertype, 200 + c.refertype, QStringLiteral("K%1-GONE").arg(type));
        Target(QStringLiteral("insert into %1 (billid, billcode) values (%2, 'K%3')")
                   .arg(QString::fromUtf8(c.table))
                   .arg(600 + c.refertype)
                   .arg(type));
        Source(kPay + QStringLiteral("(%1, 'P%3', '2024-06-10', 0, 1, 1, 1, 1, 1, 100, 0, 100),"
                                     "(%2, 'P%3-GONE', '2024-06-10', 0, 1, 1, 1, 1, 1, 100, 0, 100);"
                                     "insert into paydetail (payid, itemno, amount, refertype, referbillid) values "
                                     "  (%1, 1, 100, %3, %4), (%2, 1, 50, %3, %4), (%2, 2, 50, %3, %5)")
                   .arg(payId + 1)
                   .arg(payId + 2)
                   .arg(type)
                   .arg(100 + c.refertype)
                   .arg(200 + c.refertype));
        codes << QStringList{QString::number(payId + 1), QStringLiteral("P") + type};
        links << QStringList{QString::number(payId + 1), QStringLiteral("K") + type, QString::number(c.linkedType),
                             QString::number(600 + c.refertype), QStringLiteral("0")};
        refused << QStringLiteral("导入付款单P%1-GONE时出错: 引用的%2K%1-GONE在目标账套中找不到!")
                       .arg(type, QString::fromUtf8(c.kindName));
        payId += 2;
    }
    // The view knows no such receipt: an empty code is looked up.
    Source(kPay + QStringLiteral("(%1, 'NOVIEW', '2024-06-12', 0, 1, 1, 1, 1, 1, 100, 0, 100);"
                                 "insert into paydetail (payid, itemno, amount, refertype, referbillid) values "
                                 "  (%1, 1, 100, 7, 42)")
                      .arg(++payId));
    refused << QStringLiteral("导入付款单NOVIEW时出错: 引用的采购收货单在目标账套中找不到!");
    Map();

    Run();

    ExpectLog(log.lines, PayableLog(refused, int(codes.size())));
    // The keys of the refused bills are spent.
    EXPECT_EQ(TargetRows(kPaymentCodes), codes);
    EXPECT_EQ(LastKey(QStringLiteral("A_PAY")), QString::number(payId));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, referbillcode, referbilltype, referbillid, referitemno "
                                        "from a_paydetail order by billid, itemno")),
              links);
    QList<QStringList> settled;
    for (const QStringList& code : codes) settled << QStringList{code[0]};
    EXPECT_EQ(TargetRows(QStringLiteral("select billid from a_paychild order by billid")), settled);
}

TEST_F(PayablePaymentsTest, RefusesCodesTheTargetHoldsInAnyKindAndImportsEachCodeOnce) {
    Target(QStringLiteral("insert into a_pay (billid, billcode, billkind) values (700, 'PRE-1', 1)"));
    Source(kPay + QStringLiteral("(1, 'PRE-1', '2024-06-10', 0, 1, 1, 1, 1, 1, 10, 0, 10),"
                                 "(2, 'TWICE', '2024-06-10', 0, 1, 1, 1, 1, 1, 10, 0, 10),"
                                 "(3, 'TWICE', '2024-06-11', 0, 1, 1, 1, 1, 1, 20, 0, 20)"));
    Map();

    Run();

    ExpectLog(log.lines, PayableLog({QStringLiteral("导入付款单PRE-1时出错: 单据在目标账套已存在!"),
                                     QStringLiteral("导入付款单TWICE时出错: 单据编号在源账套中重复使用,不能导入!")},
                                    1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, amount from a_pay order by billid")),
              Rows({{"700", "PRE-1", "NULL"}, {"701", "TWICE", "10"}}));
}

TEST_F(PayablePaymentsTest, RollsBackAPaymentTheTargetRefusesAndGoesOn) {
    RefuseInTarget(QStringLiteral("a_paychild"), QStringLiteral("amount <> 13"));
    Source(kPay + QStringLiteral("(1, 'BAD', '2024-06-10', 0, 1, 1, 1, 1, 1, 13, 0, 13),"
                                 "(2, 'GOOD', '2024-06-11', 0, 1, 1, 1, 1, 1, 20, 0, 20);"
                                 "insert into paydetail (payid, itemno, amount) values (1, 1, 13), (2, 1, 20)"));
    Map();

    Run();

    ExpectLog(log.lines, PayableLog({QStringLiteral("导入付款单BAD时出错: …")}, 1));
    EXPECT_EQ(TargetRows(kPaymentCodes), Rows({{"2", "GOOD"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno from a_paydetail")), Rows({{"2", "1"}}));
}

// The discount is subtracted on the first line: a NULL amount there, or a NULL discount,
// refuses that payment with the field named; the payments after it go on.
TEST_F(PayablePaymentsTest, AFirstLineOrDiscountWithoutValueRefusesItsBillAndTheRunGoesOn) {
    Source(kPay + QStringLiteral("(1, 'FIRST', '2024-06-10', 0, 1, 1, 1, 1, 1, 20, 0, 20),"
                                 "(2, 'NOAMOUNT', '2024-06-11', 0, 1, 1, 1, 1, 1, 20, 0, 20),"
                                 "(3, 'NODISCOUNT', '2024-06-11', 0, 1, 1, 1, 1, 1, 20, NULL, 20),"
                                 "(4, 'LATER', '2024-06-12', 0, 1, 1, 1, 1, 1, 20, 0, 20);"
                                 "insert into paydetail (payid, itemno, amount) values (1, 1, 20), (2, 1, NULL),"
                                 " (3, 1, 20), (4, 1, 20)"));
    Map();

    Run();

    ExpectLog(log.lines, PayableLog({QStringLiteral("导入付款单NOAMOUNT时出错: 字段amount为空,整单不能导入!"),
                                     QStringLiteral("导入付款单NODISCOUNT时出错: 字段discamount为空,整单不能导入!")},
                                    2));
    EXPECT_EQ(TargetRows(kPaymentCodes), Rows({{"1", "FIRST"}, {"4", "LATER"}}));
}

// The header's discount lands on item 1 even when the source returns its lines in another order.
TEST_F(PayablePaymentsTest, TheDiscountGoesOnItemOneWhateverOrderTheLinesAreStoredIn) {
    Source(kPay + QStringLiteral("(1, 'P-1', '2024-06-10', 0, 1, 1, 1, 1, 1, 100, 5, 95);"
                                 "insert into paydetail (payid, itemno, amount) values (1, 2, 40);"
                                 "insert into paydetail (payid, itemno, amount) values (1, 1, 60)"));
    Map();

    Run();

    ExpectLog(log.lines, PayableLog({}, 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select itemno, amount, discamt, factamt from a_paydetail order by itemno")),
              Rows({{"1", "60", "5", "55"}, {"2", "40", "0", "40"}}));
}

}  // namespace
}  // namespace billtest
