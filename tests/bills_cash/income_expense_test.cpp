// Other incomes and expenses of the current period: one header, its lines of income/expense
// types matched by full name, and the open amount, sent in one transaction per bill. Both
// kinds run every case.
#include "cash_env.h"

namespace cashtest {
namespace {

// The two kinds share one table layout, so a few names are enough: the tests build the key column
// as source + "id", and the target's line and open-amount tables as target + "detail" and target +
// "child". The log word and the label hold Chinese text and are read as UTF-8, the table and
// column names as Latin-1.
struct Kind {
    const char* word;          // the log word
    const char* source;        // income / expense; lines in source + "d"
    const char* traderColumn;  // the bill's client column
    const char* traderLabel;
    const char* target;        // b_income / b_expense
    void (*run)(import::TMigration&, const QDate&, const QDate&);
};

const Kind kIncomeExpenseKinds[] = {
    {"其它收入单", "income", "clientid", "客户", "b_income", &import::bills::cash::ImportOtherIncomes},
    {"费用开支单", "expense", "traderid", "往来单位", "b_expense", &import::bills::cash::ImportExpenses},
};

// GoogleTest finds this overload through Kind's namespace and uses it to print the parameter.
// Without it the struct would be shown as raw bytes, pointers included.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.source; }

// CashBillsTest already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second one.
class IncomeExpenseTest : public CashBillsTest, public ::testing::WithParamInterface<Kind> {
protected:
    QString Word() const { return QString::fromUtf8(GetParam().word); }
    // The kind's own names put into a statement: {src}, {trader}, {tgt}.
    QString Sql(QString sql) const {
        // The argument is a copy, so replacing in place leaves the caller's text alone. For
        // incomes "{src}d ({src}id" becomes "incomed (incomeid". The braces keep clear of %1 and
        // %2, which callers fill in afterwards with arg().
        return sql.replace(QStringLiteral("{src}"), QString::fromLatin1(GetParam().source))
            .replace(QStringLiteral("{trader}"), QString::fromLatin1(GetParam().traderColumn))
            .replace(QStringLiteral("{tgt}"), QString::fromLatin1(GetParam().target));
    }
    void Run() { GetParam().run(base, kFirstDay, kLastDay); }
    // The key counter goes by the target table's name in capitals, B_INCOME or B_EXPENSE, so each
    // kind counts on its own.
    QString Key() { return LastKey(QString::fromLatin1(GetParam().target).toUpper()); }
    QList<QStringList> Codes() { return TargetRows(Sql(QStringLiteral("select billid, billcode from {tgt} order by billid"))); }
};

TEST_P(IncomeExpenseTest, CarriesBillsWithTheirSettlementLinesAndOpenAmount) {
    // PAID is settled and its lines add up to its amount, 100.5 + 200 = 300.5. Types 2 and 4 are
    // both called 租金; their codes 0101 and 0201 lead to the parents 01 and 02, so the full names
    // differ and they must land on target types 101 and 103.
    Source(Sql(QStringLiteral(
        "insert into {src} ({src}id, code, billdate, empid, {trader}, shopid, opid, departmentid, projectid, bankid, "
        "  paytypeid, amount, settlementtype, memo, userdef1, userdef15) values "
        "  (7, 'PAID', '2024-06-05', 1, 1, 1, 1, 1, 1, 2, 1, 300.5, 1, '备注', 'u1', 'u15'),"
        // Names an account and a payment method but is not settled: neither is written.
        "  (8, 'OPEN', '2024-06-06', NULL, NULL, 1, 1, NULL, NULL, 2, 1, 80, 0, NULL, NULL, NULL),"
        "  (9, 'NOAMT', '2024-06-07', NULL, NULL, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        "  (10, 'NOTYPE', '2024-06-08', NULL, NULL, 1, 1, NULL, NULL, NULL, NULL, 5, 0, NULL, NULL, NULL);"
        "insert into {src}d ({src}id, itemno, ietypeid, amount, userdef1, userdef15) values "
        "  (7, 1, 2, 100.5, 'l1', 'l15'),"
        "  (7, 3, 4, 200, NULL, NULL),"    // 租金 under 费用, not under 收入
        "  (8, 1, 5, 80, NULL, NULL),"
        "  (10, 1, 2, 1, NULL, NULL),"
        "  (10, 2, 99, 4, NULL, NULL)")));  // a type the source lacks: the bill is refused
    Map();

    Run();

    // A bill without its amount is refused naming the column, not written with a NULL amount
    // and no open amount.
    ExpectLog(log.lines, QStringList{Start(Word()),
                                     QStringLiteral("导入") + Word() + QStringLiteral("NOAMT时出错: 字段amount为空,整单不能导入!"),
                                     QStringLiteral("导入") + Word() +
                                         QStringLiteral("NOTYPE时出错: 收支类别ID 99 在源账套中不存在,整单不能导入!")} +
                             Closing(Word(), 2));
    // Only the settled bill has its payment columns filled: payment type 1 becomes 95, bank 2
    // becomes account 91, and payamt repeats the whole amount. With exrate 1 the lc columns equal
    // the plain ones.
    EXPECT_EQ(TargetRows(Sql(QStringLiteral(
                  "select billid, billkind, billstate, billcode, billdate, traderid, ctraderid, shopid, empid, opid, "
                  "departmentid, projectid, moneyid, exrate, amount, lcamount, paymethodid, accountid, payamt, "
                  "lcpayamt, userdef1, userdef15, remark from {tgt} order by billid"))),
              Rows({{"1", "1", "0", "PAID", "2024-06-05", "20", "20", "1", "50", "40", "30", "60", "0", "1",
                     "300.5", "300.5", "95", "91", "300.5", "300.5", "u1", "u15", "备注"},
                    {"2", "1", "0", "OPEN", "2024-06-06", "NULL", "NULL", "1", "NULL", "40", "NULL", "NULL", "0",
                     "1", "80", "80", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    // Line numbers are kept from the source, gap included: item 3 of PAID stays 3.
    EXPECT_EQ(TargetRows(Sql(QStringLiteral(
                  "select billid, itemno, ietypeid, amount, lcamount, userdef1, userdef15 from {tgt}detail "
                  "order by billid, itemno"))),
              Rows({{"1", "1", "101", "100.5", "100.5", "l1", "l15"},
                    {"1", "3", "103", "200", "200", "NULL", "NULL"},
                    {"2", "1", "104", "80", "80", "NULL", "NULL"}}));
    // Each carried bill has one row for what is still open: 0 for PAID, which is settled in full,
    // and the whole 80 for OPEN.
    EXPECT_EQ(TargetRows(Sql(QStringLiteral("select billid, itemno, amount, lcamount from {tgt}child order by billid"))),
              Rows({{"1", "1", "0", "0"}, {"2", "1", "80", "80"}}));
    // The refused bill has used up the key it drew.
    EXPECT_EQ(Key(), QStringLiteral("4"));
}

TEST_P(IncomeExpenseTest, RefusesABillWhosePartnersTheTargetLacks) {
    struct Case {
        const char* values;   // trader, opid, shopid, empid, bankid, paytypeid
        const char* logged;   // "%1" stands for the code
    };
    const QString trader = QString::fromUtf8(GetParam().traderLabel);
    // The second case has a bad trader, no operator and a bad branch, and the trader is the one
    // logged, so it is checked first. The blanks around the code and inside the messages differ
    // from check to check and are part of the expected text.
    const Case cases[] = {
        {"2, 1, 1, NULL, NULL, NULL", "导入{w} %1 时出错: {t}丙单位在目标账套不存在!"},
        {"2, NULL, 2, NULL, NULL, NULL", "导入{w} %1 时出错: {t}丙单位在目标账套不存在!"},
        {"1, NULL, 1, NULL, NULL, NULL", "导入{w}%1时出错: 字段opid为空,整单不能导入!"},
        {"1, 1, 2, NULL, NULL, NULL", "导入{w} %1 时出错: 分支机构分店在目标账套不存在!"},
        {"1, 1, 1, 2, NULL, NULL", "导入{w} %1 时出错: 业务员赵六在目标账套不存在!"},
        {"1, 1, 1, 1, 3, NULL", "导入{w}%1时出错: 收款账户:信用社 在目标账套中找不到!"},
        {"1, 1, 1, 1, 1, 2", "导入{w}%1时出错:  付款方式:支票在目标账套中找不到!"},
    };
    int id = 0;
    QStringList expected{Start(Word())};
    for (const Case& c : cases) {
        ++id;
        // All these bills are unsettled, with settlementtype 0, yet a bank or payment type the
        // target lacks still refuses them. Being unsettled keeps the two columns from being
        // written, not from being looked up.
        Source(Sql(QStringLiteral("insert into {src} ({src}id, code, billdate, {trader}, opid, shopid, empid, bankid, "
                                  "paytypeid, settlementtype, amount) values (%1, 'X%1', '2024-06-10', %2, 0, 0)")
                       .arg(id)
                       .arg(QString::fromUtf8(c.values))));
        // The names go in first and the code last. For incomes the first line reads "导入其它收入单 X1
        // 时出错: 客户丙单位在目标账套不存在!".
        expected << QString::fromUtf8(c.logged)
                        .replace(QStringLiteral("{w}"), Word())
                        .replace(QStringLiteral("{t}"), trader)
                        .arg(QStringLiteral("X") + QString::number(id));
    }
    // A department and a project the target lacks are carried as NULL, each said with a line.
    Source(Sql(QStringLiteral("insert into {src} ({src}id, code, billdate, opid, shopid, departmentid, projectid, "
                              "settlementtype, amount) values (99, 'OK', '2024-06-10', 1, 1, 2, 2, 0, 0)")));
    expected << QStringLiteral("导入") + Word() + QStringLiteral("OK时出错: 部门(后勤部)在目标账套中不存在,不带此项导入")
             << QStringLiteral("导入") + Word() + QStringLiteral("OK时出错: 项目(项目B)在目标账套中不存在,不带此项导入");
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(Word(), 1));
    // OK gets billid 1 after seven refusals: a bill refused over its partners draws no key, unlike
    // one refused over its amount or its lines.
    EXPECT_EQ(TargetRows(Sql(QStringLiteral("select billid, billcode, traderid, departmentid, projectid from {tgt}"))),
              Rows({{"1", "OK", "NULL", "NULL", "NULL"}}));
}

TEST_P(IncomeExpenseTest, DropsABillWithATypeTheTargetLacksAndRefusesKnownCodes) {
    Target(Sql(QStringLiteral("insert into {tgt} (billid, billcode) values (500, 'OLD')")));
    // TYPE has a good first line and then type 6 twice. One log line is expected for it, and the
    // good line must not reach the target either.
    Source(Sql(QStringLiteral(
        "insert into {src} ({src}id, code, billdate, opid, shopid, amount, settlementtype) values "
        "  (1, 'OLD', '2024-06-10', 1, 1, 1, 0), (2, 'TYPE', '2024-06-11', 1, 1, 3, 0), (3, 'O''Brien', '2024-06-12', 1, 1, 1, 0);"
        // The first type the target lacks is named; the rest of the bill is not read.
        "insert into {src}d ({src}id, itemno, ietypeid, amount) values "
        "  (2, 1, 2, 1), (2, 2, 6, 1), (2, 3, 6, 1), (3, 1, 2, 1)")));
    Map();

    Run();
    // The message says 收入类型 for expenses too, and it gives the type's short name, 招待, though
    // matching goes by full name.
    ExpectLog(TakeLog(), {Start(Word()), QStringLiteral("导入") + Word() + QStringLiteral("OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入") + Word() + QStringLiteral(" TYPE 时出错: 收入类型 招待在目标账套不存在!"),
                          Closing(Word(), 1)[0], Closing(Word(), 1)[1], QString()});
    // The dropped bill used its key; nothing of it was sent.
    EXPECT_EQ(Codes(), Rows({{"500", "OLD"}, {"502", "O'Brien"}}));
    EXPECT_EQ(TargetRows(Sql(QStringLiteral("select billid, itemno from {tgt}detail"))), Rows({{"502", "1"}}));
    EXPECT_EQ(TargetRows(Sql(QStringLiteral("select billid, amount from {tgt}child"))), Rows({{"502", "1"}}));

    // A second run draws no key for the bills the target holds.
    Run();
    ExpectLog(TakeLog(), {Start(Word()), QStringLiteral("导入") + Word() + QStringLiteral("OLD时出错: 单据在目标账套已存在!"),
                          QStringLiteral("导入") + Word() + QStringLiteral(" TYPE 时出错: 收入类型 招待在目标账套不存在!"),
                          QStringLiteral("导入") + Word() + QStringLiteral("O'Brien时出错: 单据在目标账套已存在!"),
                          Closing(Word(), 0)[0], Closing(Word(), 0)[1], QString()});
    // In the second run TYPE alone gets as far as drawing a key, 503, before its line refuses it
    // again.
    EXPECT_EQ(Key(), QStringLiteral("503"));
}

TEST_P(IncomeExpenseTest, RollsBackABillTheTargetRefusesAndGoesOn) {
    // The refusal sits on the open-amount table, so the test can show that the header and lines of
    // the same bill go with it. BAD has to be unsettled for this: a settled bill would have an
    // open amount of 0, which the condition lets through.
    RefuseInTarget(Sql(QStringLiteral("{tgt}child")), QStringLiteral("amount <> 13"));
    Source(Sql(QStringLiteral(
        "insert into {src} ({src}id, code, billdate, opid, shopid, amount, settlementtype) values "
        "  (1, 'BAD', '2024-06-10', 1, 1, 13, 0), (2, 'GOOD', '2024-06-11', 1, 1, 14, 0);"
        "insert into {src}d ({src}id, itemno, ietypeid, amount) values (1, 1, 2, 13), (2, 1, 2, 14)")));
    Map();

    Run();

    ExpectLog(log.lines, {Start(Word()), QStringLiteral("导入") + Word() + QStringLiteral("BAD时出错: …"),
                          Closing(Word(), 1)[0], Closing(Word(), 1)[1], QString()});
    // The expected line ends in "…" because the rest is the database's own message; this check
    // makes sure that the planted refusal caused it and not some other error.
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("refused_row"))) << log.lines[1].toStdString();
    // GOOD has billid 2 because the rollback does not give back the key BAD drew.
    EXPECT_EQ(Codes(), Rows({{"2", "GOOD"}}));
    EXPECT_EQ(TargetRows(Sql(QStringLiteral("select billid, itemno from {tgt}detail"))), Rows({{"2", "1"}}));
}

TEST_P(IncomeExpenseTest, WithoutTheSourceFullNameFunctionTheRunEndsAtTheFirstLineQuery) {
    Source(QStringLiteral("drop function dbo.getietypefullname(int)"));
    // The bill has no amount either, but no line about that is expected: the query for the lines
    // fails before the amount is looked at.
    Source(Sql(QStringLiteral("insert into {src} ({src}id, code, billdate, opid, shopid) values "
                              "  (1, 'A', '2024-06-10', 1, 1)")));
    // Mapping gets by without the dropped function, so the exception below comes from the import
    // itself.
    Map();

    EXPECT_ANY_THROW(Run());

    // A failing query is not treated as one bill's error: it leaves the run as an exception, and
    // the closing lines are never logged.
    ExpectLog(log.lines, {Start(Word())});
    EXPECT_TRUE(Codes().isEmpty());
}

// The source table name becomes the test name's suffix, income or expense. GoogleTest wants ASCII
// letters, digits and underscores there, which rules out the Chinese log word.
INSTANTIATE_TEST_SUITE_P(Kinds, IncomeExpenseTest, ::testing::ValuesIn(kIncomeExpenseKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.source);
                         });

}  // namespace
}  // namespace cashtest
