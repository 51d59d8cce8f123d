// Prepayments of the current period: a_pay of kind 1 with its a_paychild settlement row and
// lines that name, without looking it up, the payable bill they are meant for.
#include "payments_env.h"

namespace billtest {
namespace {

// The start banner says 预付帐款 while the closing lines say 预付款, so the two words are passed
// separately. The count is of prepayments written; a refused one shows up only in lines.
QStringList PrepaymentLog(const QStringList& lines, int count) {
    return PaymentLog(QStringLiteral("预付帐款"), QStringLiteral("预付款"), lines, count);
}

class PrepaymentsTest : public PaymentsTest {
protected:
    void Run() { import::bills::payments::ImportPrepayments(base, kFirstDay, kLastDay); }
};

// PAY (ispp 0) and OFF (ispp 2) lie in the same period and must stay out of a_pay. PRE-2 falls on
// the first day, which counts as inside the period, and has no lines, salesman, department or
// discount rate.
TEST_F(PrepaymentsTest, CarriesAPrepaymentWholeAsForwardAmountWithItsLinesUnchecked) {
    Source(QStringLiteral(
        "insert into pay (payid, code, billdate, ispp, clientid, shopid, opid, exemanid, departmentid, bankid, "
        "  paytypeid, amount, disc, discamount, factamount, checkno, memo, userdef3) values "
        "  (1, 'PRE-1', '2024-06-10', 1, 1, 1, 1, 1, 1, 1, 1, 100, 95, 5, 95, 'CHK-1', '预付', 'u3'),"
        "  (2, 'PRE-2', '2024-06-01', 1, 1, 1, 1, NULL, NULL, 1, 1, 80, NULL, 0, 80, NULL, NULL, NULL),"
        "  (3, 'PAY', '2024-06-10', 0, 1, 1, 1, NULL, 1, 1, 1, 1, 1, 1, 1, NULL, NULL, NULL),"
        "  (4, 'OFF', '2024-06-10', 2, 1, 1, 1, NULL, 1, 1, 1, 1, 1, 1, 1, NULL, NULL, NULL);"
        "insert into paydetail (payid, itemno, amount, refertype, referbillid, userdef3) values "
        // A receipt the target lacks: a prepayment only names it.
        "  (1, 1, 60, 7, 2, 'x'),"
        "  (1, 2, 40, NULL, NULL, NULL)"));
    Map();

    Run();

    // No message is expected although the target lacks R-GONE: an offset with the same reference
    // is refused, a prepayment is not.
    ExpectLog(log.lines, PrepaymentLog({}, 2));
    // forwardamt repeats amount, not factamt: PRE-1 carries 100 although its factamt is 95. A
    // missing disc stays NULL on the header.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, shopid, empid, opid, departmentid, "
                  "amount, disc, discamt, factamt, forwardamt, userdef3, remark from a_pay order by billid")),
              Rows({{"1", "1", "0", "PRE-1", "2024-06-10", "20", "1", "50", "40", "30", "100", "95", "5", "95", "100",
                     "u3", "预付"},
                    {"2", "1", "0", "PRE-2", "2024-06-01", "20", "1", "NULL", "40", "NULL", "80", "NULL", "0", "80",
                     "80", "NULL", "NULL"}}));
    // PRE-2 gets its settlement row even without lines. The row holds the full amount, 100 for
    // PRE-1 and not 95; the 95 in the last column is the id of pay method 转账.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, accountid, bank, bankaccno, checkno, amount, lcamount, "
                                        "covtamount, paymethodid from a_paychild order by billid")),
              Rows({{"1", "1", "90", "工行", "6222", "CHK-1", "100", "100", "100", "95"},
                    {"2", "1", "90", "工行", "6222", "NULL", "80", "80", "80", "95"}}));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, moneyid, amount, lcamount, disc, discamt, factamt, lcfactamt, referbillcode, "
                  "referbilltype, referbillid, referitemno, userdef3 from a_paydetail order by billid, itemno")),
              Rows({{"1", "1", "0", "60", "60", "95", "5", "55", "55", "R-GONE", "NULL", "NULL", "NULL", "x"},
                    {"1", "2", "0", "40", "40", "100", "0", "40", "40", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
}

TEST_F(PrepaymentsTest, RefusesAPrepaymentWithoutAccountOrPayMethodOrWithACodeTheTargetHolds) {
    // The holder of the code is of kind 2, so the check for a used code must look across kinds.
    Target(QStringLiteral("insert into a_pay (billid, billcode, billkind) values (700, 'PAID', 2)"));
    // Four bills have one fault each and the good one comes last, which shows that a refusal does
    // not end the run. A NULL exemanid is no fault.
    Source(QStringLiteral(
        "insert into pay (payid, code, billdate, ispp, clientid, shopid, opid, exemanid, bankid, paytypeid, amount, "
        "  discamount, factamount) values "
        "  (1, 'NOBANK', '2024-06-10', 1, 1, 1, 1, NULL, NULL, 1, 10, 0, 10),"
        "  (2, 'NOPT', '2024-06-10', 1, 1, 1, 1, NULL, 1, NULL, 10, 0, 10),"
        "  (3, 'NOEMP', '2024-06-10', 1, 1, 1, 1, 2, 1, 1, 10, 0, 10),"
        "  (4, 'PAID', '2024-06-10', 1, 1, 1, 1, NULL, 1, 1, 10, 0, 10),"
        "  (5, 'OK', '2024-06-10', 1, 1, 1, 1, NULL, 1, 1, 10, 0, 10)"));
    Map();

    Run();

    ExpectLog(log.lines, PrepaymentLog({QStringLiteral("导入付款单NOBANK时出错: 字段bankid为空,整单不能导入!"),
                                        QStringLiteral("导入付款单NOPT时出错: 字段paytypeid为空,整单不能导入!"),
                                        QStringLiteral("导入付款单 NOEMP 时出错: 业务员赵六在目标账套不存在!"),
                                        QStringLiteral("导入付款单PAID时出错: 单据在目标账套已存在!")},
                                       1));
    // OK gets 701, right after the 700 already there, so bills refused at the header spend no key.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, billkind from a_pay order by billid")),
              Rows({{"700", "PAID", "2"}, {"701", "OK", "1"}}));
}

}  // namespace
}  // namespace billtest
