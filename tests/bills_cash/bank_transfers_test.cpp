// Bank deposits and withdrawals of the current period: movemoney into b_move, each side's
// branch taken from its target account.
#include "cash_env.h"

namespace cashtest {
namespace {

const QString kTransferWord = QStringLiteral("银行存取款单");
const QString kTransferCodes = QStringLiteral("select billid, billcode from b_move order by billid");

class BankTransfersTest : public CashBillsTest {
protected:
    void Run() { import::bills::cash::ImportBankTransfers(base, kFirstDay, kLastDay); }
};

TEST_F(BankTransfersTest, CarriesTransfersWithTheBranchesOfTheirAccounts) {
    // Moveid 3 is the lowest but is stamped in May, so it is passed over and 7, 8 and 9 get the
    // keys 1, 2 and 3. Source branch 3 and target branch 2 share the name 二店, which is why shopid
    // 3 is expected as 2.
    Source(QStringLiteral(
        "insert into movemoney (moveid, code, billdate, shopid, empid, opid, outbankid, inbankid, checkno, amount, "
        "  memo) values "
        "  (7, 'YH-1', '2024-06-05', 3, 1, 1, 2, 1, 'C-1', 100, '存现'),"
        // A branch the target lacks and no employee: written as NULL, the branch with a line.
        "  (8, 'YH-2', '2024-06-30', 2, NULL, 1, 1, 2, NULL, 0.01, NULL),"
        "  (9, 'YH-late', '2024-06-30 10:00', 1, NULL, 1, 1, 2, NULL, 1, NULL),"
        "  (3, 'YH-may', '2024-05-31', 1, NULL, 1, 1, 2, NULL, 1, NULL)"));
    Map();

    Run();

    // A transfer stamped during the last day is inside the period.
    ExpectLog(log.lines, QStringList{Start(kTransferWord),
                                     QStringLiteral("导入银行存取款单YH-2时出错: 分支机构(分店)在目标账套中不存在,不带此项导入")} +
                             Closing(kTransferWord, 3));
    // The two sides' branches follow the accounts and not the bill's own shopid: YH-2 is written
    // with a NULL shopid and still gets outshopid 1 and inshopid 2. YH-1 goes out of source bank
    // 2, which is target account 91, set up under branch 2.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, shopid, empid, opid, checkno, "
                  "outaccountid, outshopid, outamount, outmoneyid, outexrate, inaccountid, inshopid, inmoneyid, "
                  "inexrate, inamount, amount, lcamount, remark from b_move order by billid")),
              Rows({{"1", "1", "0", "YH-1", "2024-06-05", "2", "50", "40", "C-1", "91", "2", "100", "0", "1", "90",
                     "1", "0", "1", "100", "100", "100", "存现"},
                    {"2", "1", "0", "YH-2", "2024-06-30", "NULL", "NULL", "40", "NULL", "90", "1", "0.01", "0", "1",
                     "91", "2", "0", "1", "0.01", "0.01", "0.01", "NULL"},
                    {"3", "1", "0", "YH-late", "2024-06-30", "1", "NULL", "40", "NULL", "90", "1", "1", "0", "1", "91",
                     "2", "0", "1", "1", "1", "1", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("AC_MOVE")), QStringLiteral("3"));
}

TEST_F(BankTransfersTest, RefusesATransferWhosePartnersTheTargetLacks) {
    struct Case {
        const char* values;   // opid, empid, outbankid, inbankid
        const char* logged;   // after "导入银行存取款单 X 时出错: "
        // A partner the transfer leaves empty is the bill's own line: after "导入银行存取款单X时出错: ".
        bool empty = false;
    };
    // The second case fails on the operator and on the outgoing account, and just the operator is
    // logged: opid is checked first and the first failure ends the bill. Bank 4 does find account
    // 92 by name, but that account's shopid is NULL, and this is refused in the same words as a
    // missing account.
    const Case cases[] = {
        {"NULL, NULL, 1, 2", "字段opid为空,整单不能导入!", true},
        {"2, NULL, 3, 2", "操作员王五在目标账套不存在!"},
        {"1, NULL, 3, 2", "转出分支机构信用社在目标账套不存在!"},
        // Without its account a side has no branch: the account is what is missing.
        {"1, NULL, NULL, 2", "字段outbankid为空,整单不能导入!", true},
        {"1, NULL, 1, NULL", "字段inbankid为空,整单不能导入!", true},
        {"1, NULL, 4, 2", "转出分支机构无店账户在目标账套不存在!"},   // an account without a branch
        {"1, NULL, 1, 3", "转入分支机构信用社在目标账套不存在!"},
        {"1, 2, 1, 2", "业务员赵六在目标账套不存在!"},
    };
    int id = 0;
    QStringList expected{Start(kTransferWord)};
    for (const Case& c : cases) {
        ++id;
        // Both %1 take the id, while %2 takes the four values as one piece, so their order must
        // follow opid, empid, outbankid, inbankid in the column list. The third case ends as (3,
        // 'X3', '2024-06-10', 1, 1, NULL, 3, 2, 5).
        Source(QStringLiteral("insert into movemoney (moveid, code, billdate, shopid, opid, empid, outbankid, "
                              "inbankid, amount) values (%1, 'X%1', '2024-06-10', 1, %2, 5)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        expected << (c.empty ? QStringLiteral("导入银行存取款单X%1时出错: ") : QStringLiteral("导入银行存取款单 X%1 时出错: "))
                            .arg(id) +
                        QString::fromUtf8(c.logged);
    }
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kTransferWord, 0));
    EXPECT_TRUE(TargetRows(kTransferCodes).isEmpty());
    // A NULL counter means that none of the eight transfers drew a key: partners are checked
    // before the number is taken, so these refusals leave no gaps.
    EXPECT_EQ(LastKey(QStringLiteral("AC_MOVE")), QStringLiteral("NULL"));
}

TEST_F(BankTransfersTest, RefusesKnownCodesAndRollsBackATransferTheTargetRefuses) {
    // The condition describes the rows b_move accepts, so the amount 13 alone is refused, and by
    // the database, after the bill has drawn its key.
    RefuseInTarget(QStringLiteral("b_move"), QStringLiteral("amount <> 13"));
    Target(QStringLiteral("insert into b_move (billid, billcode) values (500, 'OLD')"));
    Source(QStringLiteral(
        "insert into movemoney (moveid, code, billdate, shopid, opid, outbankid, inbankid, amount) values "
        "  (1, 'OLD', '2024-06-10', 1, 1, 1, 2, 5), (2, 'BAD', '2024-06-10', 1, 1, 1, 2, 13), "
        "  (3, 'O''Brien', '2024-06-10', 1, 1, 1, 2, 5)"));
    Map();

    Run();
    ExpectLog(TakeLog(), {Start(kTransferWord), QStringLiteral("导入银行存取款单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入银行存取款单BAD时出错: …"), Closing(kTransferWord, 1)[0],
                          Closing(kTransferWord, 1)[1], QString()});
    // The rolled-back transfer used its key.
    EXPECT_EQ(TargetRows(kTransferCodes), Rows({{"2", "O'Brien"}, {"500", "OLD"}}));

    // OLD and O'Brien are now both known by code and stop before drawing a key. BAD left no row
    // behind, so it is tried again.
    Run();
    ExpectLog(TakeLog(), {Start(kTransferWord), QStringLiteral("导入银行存取款单OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入银行存取款单BAD时出错: …"),
                          QStringLiteral("导入银行存取款单O'Brien时出错: 单据在目标账套已存在!"), Closing(kTransferWord, 0)[0],
                          Closing(kTransferWord, 0)[1], QString()});
    // BAD took 1 and O'Brien 2 in the first run, and BAD took 3 in the second. The existing billid
    // 500 has no part in this counter.
    EXPECT_EQ(LastKey(QStringLiteral("AC_MOVE")), QStringLiteral("3"));
}

}  // namespace
}  // namespace cashtest
