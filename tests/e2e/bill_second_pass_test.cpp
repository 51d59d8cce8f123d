// Whole current-period runs through the main form over bills a careful run must refuse with
// a line, or place with care: each case names the lines its bills leave in the log and the
// target rows they leave behind. A second run then writes nothing new.
#include <QRadioButton>
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace shell;
using namespace e2e;

namespace {

class BillSecondPassTest : public MainFormTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_second_pass_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_second_pass_target.sql")});
    }

    QStringList RunBillMode() {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
            form.rbBusiness->click();
            form.ckbSelAll1->click();
            form.ckbSelAll2->click();
        });
    }
};

struct Case {
    const char* name;
    QStringList lines;        // what the case's bills log, in this order
    const char* query;        // the target rows the case's bills leave
    QList<QStringList> rows;
};

TEST_F(BillSecondPassTest, RefusesWithALineWhatItCannotCarryAndPlacesWhatItCan) {
    const Case cases[] = {
        {"a bill without a date",
         {"导入采购订单PO-NODATE时出错: 单据日期为空,不能导入!"},
         "select billcode from p_order where billcode = 'PO-NODATE'",
         {}},
        {"a code two orders share: the later one and the receipt referring to it are refused",
         {"导入采购订单PO-2时出错: 单据编号在源账套中重复使用,不能导入!",
          "导入采购收货单R-2时出错: 引用的采购订单PO-2本次未导入,整单不能导入!"},
         "select p.billcode, l.referbillcode, (l.referbillid = o.billid)::text, o.amount::float8::text"
         " from p_purchase p join p_purchasedetail l on l.billid = p.billid"
         " left join p_order o on o.billcode = l.referbillcode where p.billcode like 'R-2%'",
         {{"R-2A", "PO-2", "true", "4"}}},
        {"an order line without a quantity",
         {"导入采购订单PO-NOQTY时出错: 字段quantity为空,整单不能导入!"},
         "select billcode from p_order where billcode = 'PO-NOQTY'",
         {}},
        {"a store the source lacks",
         {"导入采购收货单R-NOSTORE时出错: 仓库ID 77 在源账套中不存在,整单不能导入!"},
         "select billcode from p_purchase where billcode = 'R-NOSTORE'",
         {}},
        {"an account the source lacks",
         {"导入费用开支单FY-NOBANK时出错: 账户ID 77 在源账套中不存在,整单不能导入!"},
         "select billcode from b_expense",
         {}},
        {"a store name of two branches: the bill's branch decides, a branch without it refuses",
         {"导入销售开单SI-WEST时出错: 仓库东区仓在目标账套的多个分支机构中都有,本单的分支机构中没有或不止一个,整单不能导入!"},
         "select b.billcode, b.shopid::text, l.storeid::text from s_sale b join s_saledetail l on l.billid = b.billid"
         " where b.billcode like 'SI-%'",
         {{"SI-EAST", "2", "902"}}},
        {"a return's unpaid rest under one is scheduled, a cent is not",
         {},
         "select b.billcode, c.amount::float8::text from s_sale b left join s_salechild c on c.billid = b.billid"
         " where b.billcode like 'SR-%' order by b.billcode",
         {{"SR-CENT", ""}, {"SR-SMALL", "-0.5"}}},
        {"a transfer under char(20) codes", {}, "select billcode from i_allot", {{"DB-1                "}}},
    };

    const QStringList log = RunBillMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype at = 0;
        for (const QString& line : c.lines) {
            const qsizetype found = log.indexOf(line, at);
            EXPECT_GE(found, 0) << line.toStdString();
            at = qMax(at, found);
        }
        EXPECT_EQ(Target(QString::fromUtf8(c.query)), c.rows);
    }
    // Each refused bill is told of once, the bill without a date too.
    for (const Case& c : cases)
        for (const QString& line : c.lines) EXPECT_EQ(log.count(line), 1) << line.toStdString();

    // The second run finds every bill the first wrote, the char(20) transfer code too, and
    // refuses the others as before.
    const QStringList second = RunBillMode();
    EXPECT_EQ(Matching(second, QStringLiteral("^导入调拨单")),
              (QStringList{QStringLiteral("导入调拨单开始") + QString(53, QLatin1Char('-')),
                           QStringLiteral("导入调拨单DB-1时出错: 单据在目标账套已存在!"),
                           QStringLiteral("导入调拨单结束") + QString(53, QLatin1Char('-'))}));
    EXPECT_TRUE(second.contains(QStringLiteral("成功导入0张调拨单数据!")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& line : c.lines) EXPECT_EQ(second.count(line), 1) << line.toStdString();
        EXPECT_EQ(Target(QString::fromUtf8(c.query)), c.rows);
    }
}

}  // namespace
