// Whole current-period runs through the main form over bills a careful run must refuse with
// a line, or place with care: each case names the lines its bills leave in the log and the
// target rows they leave behind. A second run then writes nothing new. One account-set pair
// holds awkward bills of their own (no date, a shared code, ghost partners); the other,
// references between bills, codes two kinds share and partner ids the source lacks.
#include <QRadioButton>
#include <gtest/gtest.h>
#include <vector>

#include "e2e_support.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

struct BillCase {
    const char* name;
    QStringList lines;        // what the case's bills log, in this order
    const char* query;        // the target rows the case's bills leave
    QList<QStringList> rows;
};

class BillPassTest : public MainFormTest {
protected:
    void Load(const QString& sourceFile, const QString& targetFile) {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), sourceFile},
                        {QStringLiteral("target_account_set.sql"), targetFile});
    }

    QStringList RunBillMode() {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
            form.rbBusiness->click();
            form.ckbSelAll1->click();
            form.ckbSelAll2->click();
        });
    }

    // The lines of each case in its order, each once, and its target rows.
    void ExpectCases(const QStringList& log, const std::vector<BillCase>& cases) {
        for (const BillCase& c : cases) {
            SCOPED_TRACE(c.name);
            qsizetype at = 0;
            for (const QString& line : c.lines) {
                const qsizetype found = log.indexOf(line, at);
                EXPECT_GE(found, 0) << line.toStdString();
                at = qMax(at, found);
                EXPECT_EQ(log.count(line), 1) << line.toStdString();
            }
            EXPECT_EQ(Target(QString::fromUtf8(c.query)), c.rows);
        }
    }
};

class AwkwardBillRunTest : public BillPassTest {
protected:
    void SetUp() override {
        Load(QStringLiteral("awkward_bills_source.sql"), QStringLiteral("awkward_bills_target.sql"));
    }
};

class BillReferencePartnerRunTest : public BillPassTest {
protected:
    void SetUp() override {
        Load(QStringLiteral("bill_references_partners_source.sql"), QStringLiteral("bill_references_partners_target.sql"));
    }
};

TEST_F(AwkwardBillRunTest, RefusesWithALineWhatItCannotCarryAndPlacesWhatItCan) {
    const std::vector<BillCase> cases = {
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
        // The goods lie in the source store, whatever the bill's branch: a bill of 西区店 on
        // 东区店's store moves 东区店's stock, in the source and in the target.
        {"a store name of two branches: the source store's own branch decides, not the bill's",
         {},
         "select b.billcode, b.shopid::text, l.storeid::text from s_sale b join s_saledetail l on l.billid = b.billid"
         " where b.billcode like 'SI-%' order by b.billcode",
         {{"SI-EAST", "2", "902"}, {"SI-WEST", "3", "902"}}},
        {"a return's unpaid rest under one is scheduled, a cent is not",
         {},
         "select b.billcode, c.amount::float8::text from s_sale b left join s_salechild c on c.billid = b.billid"
         " where b.billcode like 'SR-%' order by b.billcode",
         {{"SR-CENT", ""}, {"SR-SMALL", "-0.5"}}},
        {"a transfer under char(20) codes", {}, "select billcode from i_allot", {{"DB-1                "}}},
        {"batch codes without the source's trailing blanks, as the opening stock writes them",
         {},
         "select l.batchcode from i_allot b join i_allotdetail l on l.billid = b.billid"
         " union all select l.batchcode from s_sale b join s_saledetail l on l.billid = b.billid"
         " where b.billcode = 'SI-EAST'",
         {{"P5"}, {"B02"}}},
        {"an allocation's line takes the store of the bill it allocates to, in its source store's branch",
         {},
         "select b.billcode, b.shopid::text, l.storeid::text from p_ppurchaseapp b"
         " join p_ppurchaseappdetail l on l.billid = b.billid where b.billcode = 'FT-EAST'",
         {{"FT-EAST", "1", "902"}}},
        {"a distribution between two branches: each store is the one of its source store's branch",
         {},
         "select b.billcode, b.shopid::text, b.srcstoreid::text from d_distribute b where b.billcode = 'PS-EAST'",
         {{"PS-EAST", "1", "902"}}},
        {"a store whose only namesake lies in another branch: the bill is refused, naming the store and the branch",
         {"导入销售开单SI-MAIN3时出错: 仓库主仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,"
          "整单不能导入!",
          "导入调拨单DB-MAIN3时出错: 仓库主仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,"
          "整单不能导入!"},
         "select billcode from s_sale where billcode = 'SI-MAIN3'", {}},
    };

    // Each refused bill is told of once, the bill without a date too.
    ExpectCases(RunBillMode(), cases);

    // The second run finds every bill the first wrote, the char(20) transfer code too, and
    // refuses the others as before.
    const QStringList second = RunBillMode();
    EXPECT_EQ(Matching(second, QStringLiteral("^导入调拨单")),
              (QStringList{QStringLiteral("导入调拨单开始") + QString(53, QLatin1Char('-')),
                           QStringLiteral("导入调拨单DB-1时出错: 单据在目标账套已存在!"),
                           QStringLiteral("导入调拨单DB-MAIN3时出错: 仓库主仓在目标账套中只属于分支机构总店,"
                                          "它在源账套所属的分支机构东区店中没有,整单不能导入!"),
                           QStringLiteral("导入调拨单结束") + QString(53, QLatin1Char('-'))}));
    EXPECT_TRUE(second.contains(QStringLiteral("成功导入0张调拨单数据!")));
    ExpectCases(second, cases);
}

TEST_F(BillReferencePartnerRunTest, RefusesByNameWhatItCannotTellAndPlacesWhatItCan) {
    const std::vector<BillCase> cases = {
        {"a receipt's referenced line compared by the target goods both lines were mapped to",
         {},
         "select p.billcode, l.goodsid::text, (l.referbillid = o.billid)::text from p_purchase p"
         " join p_purchasedetail l on l.billid = p.billid join p_order o on o.billcode = 'PO-31'"
         " where p.billcode = 'R-31'",
         {{"R-31", "500", "true"}}},
        {"a code a receipt and a cash purchase share: the cash purchase is a code repeated in the source, and the"
         " return referring to it is refused",
         {"导入现款采购单R-32时出错: 单据编号在源账套中重复使用,不能导入!",
          "导入采购退货单PR-CASH时出错: 引用的现款采购单R-32本次未导入,整单不能导入!"},
         "select p.billcode, l.referbillcode, (l.referbillid = r.billid)::text from p_purchase p"
         " join p_purchasedetail l on l.billid = p.billid left join p_purchase r on r.billcode = 'R-32'"
         " where p.billcode like 'PR-%'",
         {{"PR-RCVD", "R-32", "true"}}},
        {"a payment's second line without an amount",
         {"导入付款单FK-2NDNULL时出错: 字段amount为空,整单不能导入!"},
         "select billcode from a_pay where billcode like 'FK-%'",
         {}},
        {"partner ids the source lacks: an operator, a line's store, a bank bill's branch",
         {"导入采购订单PO-GHOSTOP时出错: 操作员ID 77 在源账套中不存在,整单不能导入!",
          "导入组装拆卸单ZZ-GHOST时出错: 仓库ID 77 在源账套中不存在,整单不能导入!",
          "导入银行存取款单YH-GHOST时出错: 分支机构ID 77 在源账套中不存在,整单不能导入!"},
         "select billcode from p_order where billcode = 'PO-GHOSTOP' union all select billcode from i_erpcombin"
         " union all select billcode from b_move where billcode = 'YH-GHOST'",
         {}},
        // Said by the first run, which writes it (below).
        {"a bank bill of a head office 0 the target lacks is written without its branch",
         {},
         "select billcode, coalesce(shopid::text, 'NULL'), coalesce(outshopid::text, 'NULL') from b_move"
         " where billcode = 'YH-HQ'",
         {{"YH-HQ", "NULL", "1"}}},
        {"a return line without a unit price",
         {"导入销售退货单SR-NOPRICE时出错: 字段unitprice为空,整单不能导入!"},
         "select billcode from s_sale where billcode = 'SR-NOPRICE'",
         {}},
        {"a transfer into a store name of two branches: the source store's own branch decides",
         {},
         "select billcode, instoreid::text, dstshopid::text from i_allot where billcode = 'DB-EAST'",
         {{"DB-EAST", "902", "2"}}},
        {"records no statement reads for a NULL or unknown flag, named once",
         {"导入采购订单PO-DS时出错: 字段dsorder为X,不能导入!", "导入付款单FK-NOISPP时出错: 字段ispp为空,不能导入!",
          "导入收款单SK-NOISPC时出错: 字段ispc为空,不能导入!"},
         "select billcode from p_order where billcode = 'PO-DS'",
         {}},
        {"a return's rest of a cent once in the target's cents is not scheduled",
         {},
         "select b.billcode, b.amount::float8::text, count(c.billid)::text from s_sale b"
         " left join s_salechild c on c.billid = b.billid where b.billcode = 'SR-ROUNDED' group by b.billcode, b.amount",
         {{"SR-ROUNDED", "-0.01", "0"}}},
        {"header amounts a bill books left NULL refuse the bill, its lines' amounts notwithstanding",
         {"导入采购退货单PR-NOTOTAL时出错: 字段totalamt为空,整单不能导入!",
          "导入付款单FK-NOFACT时出错: 字段factamount为空,整单不能导入!",
          "导入费用开支单FY-NOAMT时出错: 字段amount为空,整单不能导入!"},
         "select billcode from p_purchase where billcode = 'PR-NOTOTAL' union all select billcode from a_pay"
         " where billcode = 'FK-NOFACT' union all select billcode from b_expense where billcode = 'FY-NOAMT'",
         {}},
        {"a requisition and a material return whose codes a trailing blank tells apart only in the source: the"
         " material return is a code repeated in the source, and a return referring to the refused requisition"
         " is refused with it",
         {"导入领料单LL-1时出错: 字段totalamt为空,整单不能导入!",
          "导入退料单LL-1 时出错: 单据编号在源账套中重复使用,不能导入!",
          "导入退料单TL-2时出错: 引用的领料单LL-1本次未导入,整单不能导入!"},
         "select rtrim(billcode), billkind::text from i_draw where billcode like 'LL-%' or billcode like 'TL-%'"
         " order by 1",
         {{"LL-5", "2"}}},
        {"a return referring to a requisition whose code the target holds only as a material return finds none",
         {"导入领料单LL-5时出错: 单据在目标账套已存在!", "导入退料单TL-6时出错: 引用的领料单LL-5在目标账套中找不到!"},
         "select billcode from i_draw where billcode = 'TL-6'",
         {}},
        {"a prepayment under the code of a payment is a code repeated in the source",
         {"导入付款单PAY-9时出错: 单据编号在源账套中重复使用,不能导入!"},
         "select billcode, billkind::text from a_pay where billcode = 'PAY-9'",
         {{"PAY-9", "2"}}},
        {"ids the source lacks are named as the source's, empty ones as empty",
         {"导入采购订单PO-NOUNIT时出错: 单位ID 77 在源账套中不存在,整单不能导入!",
          "导入采购订单PO-NOGOODS时出错: 字段goodsid为空,整单不能导入!",
          "导入采购订单PO-NOOP时出错: 字段opid为空,整单不能导入!",
          "导入采购收货单R-GHOSTREF时出错: 采购订单ID 77 在源账套中不存在,整单不能导入!",
          "导入银行存取款单YH-NOIN时出错: 字段inbankid为空,整单不能导入!"},
         "select billcode from p_order where billcode like 'PO-NO%' union all select billcode from p_purchase"
         " where billcode = 'R-GHOSTREF' union all select billcode from b_move where billcode = 'YH-NOIN'",
         {}},
        {"a reference without its kind and an expense without its settlement type are refused, naming the empty"
         " column",
         {"导入采购收货单R-NOTYPE时出错: 字段refertype为空,整单不能导入!",
          "导入费用开支单FY-NOSETTLE时出错: 字段settlementtype为空,整单不能导入!"},
         "select billcode from p_purchase where billcode = 'R-NOTYPE' union all select billcode from b_expense"
         " where billcode = 'FY-NOSETTLE'",
         {}},
        {"a drop-shipped order without its status is named",
         {"导入采购订单PO-DSNULL时出错: 字段billstatus为空,不能导入!"},
         "select billcode from p_order where billcode = 'PO-DSNULL'",
         {}},
        {"a purchase return's unpaid rest of half a unit is scheduled, as a sales return's is",
         {},
         "select b.billcode, c.amount::float8::text from p_purchase b left join p_purchasechild c on c.billid = b.billid"
         " where b.billcode = 'HALF-PR'",
         {{"HALF-PR", "-0.5"}}},
    };

    // Each is told of once, the records no kind reads too, though three kinds read their
    // table; the second run says the same and writes nothing new.
    const QStringList first = RunBillMode();
    ExpectCases(first, cases);
    EXPECT_EQ(first.count(QStringLiteral("导入银行存取款单YH-HQ时出错: 分支机构(总部)在目标账套中不存在,不带此项导入")), 1);
    ExpectCases(RunBillMode(), cases);
}

}  // namespace
