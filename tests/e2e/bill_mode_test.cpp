// The current-period mode as a user runs it: connect both account sets, "下一步", choose
// "当前期间业务数据", tick "全选" in the master-data and the bill lists, "开始导入"; then a
// second run over the same target, where every bill is already there.
#include <QCheckBox>
#include <QMap>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "core/routine_table.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

const QString kBannerEnd = QStringLiteral("-{53}$");

class BillModeTest : public MainFormTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }

    QStringList RunBillMode() {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
            form.rbBusiness->click();
            EXPECT_TRUE(form.rbBusiness->isChecked());
            form.ckbSelAll1->click();
            form.ckbSelAll2->click();
        });
    }

    // Every bill header and line the first run wrote, by table.
    QList<QStringList> BillRows() {
        return Target(QStringLiteral(
            "select 'order', billid::text, billcode, amount::float8::text from p_order"
            " union all select 'orderline', billid::text, itemno::text, quantity::float8::text from p_orderdetail"
            " union all select 'purchase', billid::text, billcode, amount::float8::text from p_purchase"
            " union all select 'purchaseline', billid::text, itemno::text, referbillcode from p_purchasedetail"
            " union all select 'sale', billid::text, billcode, amount::float8::text from s_sale"
            " union all select 'saleline', billid::text, itemno::text, quantity::float8::text from s_saledetail"
            " union all select 'allot', billid::text, billcode, '' from i_allot"
            " union all select 'allotline', billid::text, itemno::text, quantity::float8::text from i_allotdetail"
            " union all select 'expense', billid::text, billcode, amount::float8::text from b_expense"
            " union all select 'expenseline', billid::text, itemno::text, amount::float8::text from b_expensedetail"
            " order by 1, 2, 3"));
    }

    // The log from the bill pass's first banner on, after all master-data banners.
    static QStringList BillPart(const QStringList& log) {
        const QStringList banners = Matching(log, QStringLiteral("^导入.*") + kBannerEnd);
        const qsizetype masterBanners = 2 * qsizetype(MasterDataRoutines().size());
        EXPECT_GT(banners.size(), masterBanners) << log.join(QLatin1Char('\n')).toStdString();
        if (banners.size() <= masterBanners) return {};
        return log.mid(log.indexOf(banners[masterBanners]));
    }
};

// One bill kind's log: its start banner, its lines, its end banner, an empty line.
struct KindTexts {
    const char* start;
    const char* end;
    const char* word;  // what the count line calls the kind's bills
};

// Every kind of the bill list in list order; the banners keep their mixed 帐/账 spellings.
const KindTexts kKinds[] = {
    {"采购订单开始", "采购订单结束", "采购订单"},
    {"采购收货单开始", "采购收货单结束", "采购收货单"},
    {"现款采购单开始", "现款采购单结束", "现款采购单"},
    {"采购退货单开始", "采购退货单结束", "采购退货单"},
    {"估价入库单开始", "估价入库单结束", "估价入库单"},
    {"付款单(应付帐款)开始", "付款单(应付账款)结束", "付款单(应付账款)"},
    {"付款单(预付帐款)开始", "付款单(预付款)结束", "付款单(预付款)"},
    {"付款单(预付转应付)开始", "付款单(预付冲应付)结束", "付款单(预付冲应付)"},
    {"采购费用分摊单开始", "采购费用分摊单结束", "采购费用分摊单"},
    {"销售订单开始", "销售订单结束", "销售订单"},
    {"销售开单开始", "销售开单结束", "销售开单"},
    {"现款销售单开始", "现款销售单结束", "现款销售单"},
    {"销售退货单开始", "销售退货单结束", "销售退货单"},
    {"委托代销单开始", "委托代销单结束", "委托代销单"},
    {"代销结算单开始", "代销结算单结束", "代销结算单"},
    {"收款单(应收帐款)开始", "收款单(应收账款)结束", "收款单(应收账款)"},
    {"收款单(预收帐款)开始", "收款单(预收款)结束", "收款单(预收款)"},
    {"收款单(预收转应收)开始", "收款单(预收冲应收)结束", "收款单(预收冲应收)"},
    {"调拨单开始", "调拨单结束", "调拨单"},
    {"产品进仓单开始", "产品进仓单结束", "产品进仓单"},
    {"领料单开始", "领料单结束", "领料单"},
    {"退料单开始", "退料单结束", "退料单"},
    {"组装拆卸单开始", "组装拆卸单结束", "组装拆卸单"},
    {"盘点单开始", "盘点单结束", "盘点单"},
    {"请配单开始", "请配单结束", "请配单"},
    {"配送单开始", "配送单结束", "配送单"},
    {"费用开支单开始", "费用开支单结束", "费用开支单"},
    {"其它收入单开始", "其它收入单结束", "其它收入单"},
    {"银行存取款单开始", "银行存取款单结束", "银行存取款单"},
};

QString BillBanner(const char* text) {
    return QStringLiteral("导入") + QString::fromUtf8(text) + QString(53, QLatin1Char('-'));
}

// The whole bill pass's log; `lines` gives, by count word, what a kind logs before its count
// and how many bills it writes (none when not named).
QStringList BillLog(const QMap<QString, std::pair<QStringList, int>>& lines) {
    QStringList log;
    for (const KindTexts& kind : kKinds) {
        const auto found = lines.value(QString::fromUtf8(kind.word));
        log << BillBanner(kind.start) << found.first
            << QStringLiteral("成功导入%1张%2数据!").arg(found.second).arg(QString::fromUtf8(kind.word))
            << BillBanner(kind.end) << QString();
    }
    return log;
}

TEST_F(BillModeTest, MasterDataThenEveryBillKindThroughTheMainFormThenASecondRun) {
    ASSERT_EQ(std::size(kKinds), BillRoutines().size());
    const QStringList log = RunBillMode();
    const QStringList bills = BillPart(log);
    // The master-data pass reports only the records the new account set already held.
    EXPECT_EQ(Matching(log.mid(0, log.size() - bills.size()), QStringLiteral("错误|不存在|跳过|不能|出错|重名")),
              (QStringList{"导入分支机构(S1 总店)发生错误:代码已存在", "导入货品(G003 纸巾 )发生错误:存货类别ID 9 在源账套中不存在,不带此项导入", "导入仓库(东区仓)发生错误:名称已存在",
                           "导入操作员(001 系统管理员)发生错误:编码已存在",
                           "导入固定资产折旧方法(不计提折旧)发生错误:名称已存在",
                           "目标账套的仓库有重名: 东区仓 (ID 900,901),按ID 900对照!"}));
    // Only June's bills, the one stamped in the period's last minute too: the May order
    // stays out. The orders without a code, a price or source goods are refused, named, and so
    // is the expense with a type the source lacks.
    const QStringList refusedOrders = {"导入采购订单(orderid=4)时出错: 单据编号为空,不能导入!",
                                       "导入采购订单PO-NOPRICE时出错: 字段nprice为空,整单不能导入!",
                                       "导入采购订单PO-NOGOODS时出错: 商品ID 99 在源账套中不存在,整单不能导入!"};
    const QString refusedExpense = QStringLiteral("导入费用开支单FY-NOTYPE时出错: 收支类别ID 99 在源账套中不存在,整单不能导入!");
    // The transfer goes into 东区店's 东区仓, a name the target holds only in 总店: refused,
    // naming the store and the branch, rather than landing on 总店's.
    const QString refusedTransfer = QStringLiteral(
        "导入调拨单DB-1时出错: 仓库东区仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,整单不能导入!");
    // So are the head office's receipt and sale on that store.
    const QString refusedReceipt = QStringLiteral(
        "导入采购收货单R-3时出错: 仓库东区仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,整单不能导入!");
    const QString refusedSale = QStringLiteral(
        "导入销售开单SI-3时出错: 仓库东区仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,整单不能导入!");
    EXPECT_EQ(bills, BillLog({{"采购订单", {refusedOrders, 2}}, {"采购收货单", {{refusedReceipt}, 2}}, {"销售开单", {{refusedSale}, 2}},
                              {"调拨单", {{refusedTransfer}, 0}}, {"费用开支单", {{refusedExpense}, 1}}}))
        << bills.join(QLatin1Char('\n')).toStdString();

    // The order, with the partners the master-data pass of the same run wrote.
    EXPECT_EQ(Target(QStringLiteral(
                  "select o.billcode, o.billdate, t.name, sh.name, op.opname, e.name, d.name, o.amount::float8,"
                  " l.itemno, g.code, u.unitname, l.quantity::float8, l.unitprice::float8"
                  " from p_order o join p_orderdetail l on l.billid = o.billid left join l_trader t on t.traderid = o.traderid"
                  " left join d_shop sh on sh.shopid = o.shopid left join m_operator op on op.opid = o.opid"
                  " left join l_employ e on e.empid = o.empid left join l_department d on d.departmentid = o.departmentid"
                  " left join l_goods g on g.goodsid = l.goodsid left join l_goodsunit u on u.unitid = l.unitid"
                  " order by o.billid")),
              (QList<QStringList>{{"PO-1", "2024-06-05", "可乐厂", "总店", "收银员", "张三", "采购部", "90", "1", "G001", "瓶", "45", "2"},
                                  {"PO-LATE", "2024-06-30", "可乐厂", "总店", "收银员", "张三", "采购部", "4", "1", "G001", "瓶", "2", "2"}}));
    // The receipt's line refers to the order the same run wrote; the receipt of several lines
    // keeps each line's unit.
    EXPECT_EQ(Target(QStringLiteral(
                  "select p.billcode, p.billdate, t.name, s.name, g.code, u.unitname, l.quantity::float8, l.amount::float8, l.referbilltype::text,"
                  " (l.referbillid = (select billid from p_order where billcode = 'PO-1'))::int, l.referitemno, l.referbillcode"
                  " from p_purchase p join p_purchasedetail l on l.billid = p.billid left join l_trader t on t.traderid = p.traderid"
                  " left join l_store s on s.storeid = l.storeid left join l_goods g on g.goodsid = l.goodsid"
                  " left join l_goodsunit u on u.unitid = l.unitid order by p.billcode, l.itemno")),
              (QList<QStringList>{{"R-1", "2024-06-10", "可乐厂", "主仓", "G001", "瓶", "45", "90", "2", "1", "1", "PO-1"},
                                  {"R-2", "2024-06-11", "可乐厂", "主仓", "G001", "箱", "48", "96.88", "", "", "", ""},
                                  {"R-2", "2024-06-11", "可乐厂", "主仓", "G002", "条", "10", "81.74", "", "", "", ""},
                                  {"R-2", "2024-06-11", "可乐厂", "主仓", "G001", "瓶", "5", "10", "", "", "", ""}}));
    EXPECT_EQ(Target(QStringLiteral(
                  "select b.billcode, b.billdate, t.name, s.name, g.code, u.unitname, l.quantity::float8, b.amount::float8"
                  " from s_sale b join s_saledetail l on l.billid = b.billid left join l_trader t on t.traderid = b.traderid"
                  " left join l_store s on s.storeid = l.storeid left join l_goods g on g.goodsid = l.goodsid"
                  " left join l_goodsunit u on u.unitid = l.unitid order by b.billcode, l.itemno")),
              (QList<QStringList>{{"SI-1", "2024-06-15", "好客超市", "主仓", "G001", "瓶", "10", "30"},
                                  {"SI-2", "2024-06-16", "好客超市", "主仓", "G001", "箱", "24", "113.52"},
                                  {"SI-2", "2024-06-16", "好客超市", "主仓", "G001", "瓶", "6", "113.52"},
                                  {"SI-2", "2024-06-16", "好客超市", "主仓", "G002", "条", "2", "113.52"}}));
    EXPECT_EQ(Target(QStringLiteral(
                  "select b.billcode, b.billdate, si.name, so.name, g.code, u.unitname, l.quantity::float8"
                  " from i_allot b join i_allotdetail l on l.billid = b.billid left join l_store si on si.storeid = b.instoreid"
                  " left join l_store so on so.storeid = b.storeid left join l_goods g on g.goodsid = l.goodsid"
                  " left join l_goodsunit u on u.unitid = l.unitid")),
              (QList<QStringList>{}));
    EXPECT_EQ(Target(QStringLiteral(
                  "select b.billcode, b.billdate, e.name, b.amount::float8, i.name, l.amount::float8"
                  " from b_expense b join b_expensedetail l on l.billid = b.billid left join l_employ e on e.empid = b.empid"
                  " left join l_ietype i on i.ietypeid = l.ietypeid")),
              (QList<QStringList>{{"FY-1", "2024-06-25", "张三", "50", "办公费", "50"}}));

    // The second run refuses every bill of the first as present and leaves the target as it was.
    const QList<QStringList> kept = BillRows();
    const QStringList second = BillPart(RunBillMode());
    EXPECT_EQ(second, BillLog({{"采购订单", {{"导入采购订单PO-1时出错: 订单在目标账套已存在!",
                                               "导入采购订单PO-LATE时出错: 订单在目标账套已存在!", refusedOrders[0],
                                               refusedOrders[1], refusedOrders[2]},
                                              0}},
                               {"采购收货单", {{"导入采购收货单R-1时出错: 单据在目标账套已存在!",
                                                 "导入采购收货单R-2时出错: 单据在目标账套已存在!", refusedReceipt},
                                                0}},
                               {"销售开单", {{"导入销售开单SI-1时出错: 单据在目标账套已存在!",
                                               "导入销售开单SI-2时出错: 单据在目标账套已存在!", refusedSale},
                                              0}},
                               {"调拨单", {{refusedTransfer}, 0}},
                               {"费用开支单", {{"导入费用开支单FY-1时出错: 单据在目标账套已存在!", refusedExpense}, 0}}}))
        << second.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(BillRows(), kept);
}

}  // namespace
