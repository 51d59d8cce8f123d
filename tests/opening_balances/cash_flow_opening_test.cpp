// Cash-flow openings: the months summed, the rows the kind writes replaced and no other, the
// gate, and what a failure leaves behind.
#include "data/errors.h"
#include "opening_env.h"
#include "support/fixtures.h"

namespace optest {
namespace {

const QString kRows =
    QStringLiteral("select flowid, nyear, nmonth, shopid, debit, credit from ac_cfallotinit order by nyear, nmonth, flowid");

class CashFlowOpeningTest : public OpeningTest {
protected:
    void SetUp() override {
        OpeningTest::SetUp();
        SetCompatibleFacts();
        Target(QStringLiteral("INSERT INTO al_cashflow (flowid, code, name) VALUES (11, '101', '销售收款'), (12, '102', '采购付款');"
                              // A row of an earlier run, replaced; the user's own rows of an item no
                              // source item maps to, of another year, of another branch and of the
                              // start month, which the kind never writes and leaves as they are.
                              "INSERT INTO ac_cfallotinit (flowid, nyear, nmonth, shopid, debit, credit) VALUES"
                              " (99, 2024, 1, 0, 1, 1), (11, 2024, 1, 0, 7, 7), (11, 2023, 12, 0, 44, 0),"
                              " (12, 2024, 2, 1, 3, 3), (11, 2024, 4, 0, 6, 6);"));
        Source(QStringLiteral(
            "INSERT INTO flow (cashid, name) VALUES (101, '销售收款'), (102, '采购付款'), (103, '无对应项目');"
            "INSERT INTO credence (credid, creddate) VALUES (1, '2023-12-31'), (2, '2024-01-01'), (3, '2024-02-03'),"
            " (4, '2024-02-27'), (5, '2024-03-31 18:30'), (6, '2024-04-01');"
            "INSERT INTO cashitem (credid, cashid, debit, credit) VALUES"
            " (1, 101, 1000, 0),"                        // the year before
            " (2, 101, 10, 1), (2, 102, 0, 3.5),"
            " (3, 101, 20, 0), (4, 101, 5.25, 2),"       // two February vouchers on one item
            " (4, 103, 50, 50),"                         // an item the target lacks: left out
            " (5, 102, 0, 4),"                           // the last day, late in the day
            " (6, 101, 2000, 0);"));                     // the start month itself
        BuildMappingTables();
    }
    const QStringList kUntouched = {"11|2023|12|0|44|0", "11|2024|1|0|7|7", "11|2024|4|0|6|6", "12|2024|2|1|3|3",
                                    "99|2024|1|0|1|1"};
    QStringList Joined() {
        QStringList out;
        for (const QStringList& row : TargetRows(kRows)) out << row.join(QLatin1Char('|'));
        out.sort();
        return out;
    }
};

TEST_F(CashFlowOpeningTest, SumsTheStartYearsMonthsBeforeTheStartMonth) {
    SetStartPeriod(QStringLiteral("2024"), QStringLiteral("4"));
    import::opening::ImportInitialCashFlow(base);
    // A voucher line whose item the target lacks is named, as its sum would be missing silently.
    const QString unmapped =
        QStringLiteral("导入现金流量初始化(凭证ID 4)发生错误:现金流量项目无对应项目在目标账套中找不到,不能导入!");
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入现金流量初始化开始")), unmapped,
                          QStringLiteral("成功导入4条现金流量初始化数据!"), Banner(QStringLiteral("导入现金流量初始化结束")),
                          QString()});
    const QList<QStringList> expected = Rows({{"11", "2023", "12", "0", "44", "0"},
                                              {"11", "2024", "1", "0", "10", "1"},
                                              {"12", "2024", "1", "0", "0", "3.5"},
                                              {"99", "2024", "1", "0", "1", "1"},
                                              {"11", "2024", "2", "0", "25.25", "2"},
                                              {"12", "2024", "2", "1", "3", "3"},
                                              {"12", "2024", "3", "0", "0", "4"},
                                              {"11", "2024", "4", "0", "6", "6"}});
    EXPECT_EQ(TargetRows(kRows), expected);
    EXPECT_TRUE(SessionsIdle());

    // A second run gives the same rows, not twice.
    import::opening::ImportInitialCashFlow(base);
    EXPECT_EQ(TakeLog().value(2), QStringLiteral("成功导入4条现金流量初始化数据!"));
    EXPECT_EQ(TargetRows(kRows), expected);
}

// A start in January leaves the kind no month to write, so it replaces none.
TEST_F(CashFlowOpeningTest, StartInJanuaryLeavesTheTableAsItIs) {
    SetStartPeriod(QStringLiteral("2024"), QStringLiteral("1"));
    import::opening::ImportInitialCashFlow(base);
    EXPECT_EQ(TakeLog().value(1), QStringLiteral("成功导入0条现金流量初始化数据!"));
    EXPECT_EQ(Joined(), kUntouched);
}

TEST_F(CashFlowOpeningTest, IncompatibleAccountSetsLeaveTheTableAlone) {
    base.targetFacts.subjectLev = QStringLiteral("4-2-2-2-2-0-0-0-0-0");
    SetStartPeriod(QStringLiteral("2024"), QStringLiteral("4"));
    import::opening::ImportInitialCashFlow(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入现金流量初始化开始")), QStringLiteral("科目结构不一致，不能导入科目!"),
                          Banner(QStringLiteral("导入现金流量初始化结束")), QString()});
    EXPECT_EQ(Joined(), kUntouched);
}

// Whatever ends the routine early, the earlier openings stay as they were: a bad setting
// before anything is read. A row the target refuses ends nothing: it is refused alone, named,
// and the other rows are written.
TEST_F(CashFlowOpeningTest, AFailureKeepsTheEarlierRows) {
    struct Case {
        const char* name;
        QString year, month;
        QString refusal;    // a condition every new row must meet, or empty
        QString message;    // the start of the error's message
    };
    const Case cases[] = {
        {"non-numeric year", QStringLiteral("2024年"), QStringLiteral("4"), {}, QStringLiteral("'2024年' is not a valid integer value")},
        {"month out of range", QStringLiteral("2024"), QStringLiteral("13"), {}, QStringLiteral("Invalid argument to date encode")},
        {"refused row", QStringLiteral("2024"), QStringLiteral("4"), QStringLiteral("nmonth <> 2"), QStringLiteral("<no error>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStartPeriod(c.year, c.month);
        if (!c.refusal.isEmpty()) RefuseInTarget(QStringLiteral("ac_cfallotinit"), c.refusal + QStringLiteral(" OR nyear <> 2024 OR flowid <> 11"));
        QString message = QStringLiteral("<no error>");
        try {
            import::opening::ImportInitialCashFlow(base);
        } catch (const data::Exception& e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        const QStringList log = TakeLog();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(log, QStringList({Banner(QStringLiteral("导入现金流量初始化开始"))}));
            EXPECT_EQ(Joined(), kUntouched);
        } else {
            EXPECT_EQ(log.filter(QStringLiteral("refused_row")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(log.filter(QStringLiteral("refused_row")).value(0).startsWith(
                QStringLiteral("导入现金流量初始化(现金流量项目")));
            EXPECT_TRUE(log.contains(QStringLiteral("成功导入3条现金流量初始化数据!")))
                << log.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_TRUE(SessionsIdle());
    }
}

}  // namespace
}  // namespace optest
