// The opening-balance mode as a user runs it: connect both account sets, "下一步", choose
// "最近月结数做期初数", tick "全选" in the master-data and the opening lists, "开始导入";
// then a second run over the same target after the source's balances moved on.
#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "core/routine_table.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

const QString kHyphens(53, QLatin1Char('-'));

QString OpeningBanner(const char* text) { return QString::fromUtf8(text) + kHyphens; }

// The log of one opening kind: its start banner, the lines between, its end banner and the
// empty line that closes it.
QStringList KindLog(const char* start, const QStringList& lines, const char* end) {
    return QStringList{OpeningBanner(start)} + lines + QStringList{OpeningBanner(end), QString()};
}

class OpeningModeTest : public MainFormTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("opening_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("opening_target.sql")});
    }

    QStringList RunOpeningMode() {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
            form.rbInitData->click();
            EXPECT_TRUE(form.rbInitData->isChecked());
            form.ckbSelAll1->click();
            form.ckbSelAll2->click();
        });
    }

    // The log from the opening pass's first banner on; every master-data banner comes
    // before it.
    static QStringList OpeningPart(const QStringList& log) {
        const qsizetype first = log.indexOf(OpeningBanner("导入初始化库存"));
        EXPECT_GE(first, 0) << log.join(QLatin1Char('\n')).toStdString();
        if (first < 0) return {};
        const QStringList masterPart = log.mid(0, first);
        EXPECT_EQ(Matching(masterPart, QStringLiteral("^导入.*-{53}$")).size(), 2 * qsizetype(MasterDataRoutines().size()));
        EXPECT_TRUE(Matching(log.mid(first + 1), QStringLiteral("^导入(?!.*初始化).*-{53}$")).isEmpty());
        return log.mid(first);
    }

    QStringList OpeningLog(const QStringList& stock, const QStringList& customers, const QStringList& suppliers,
                           const QStringList& consignments, const QStringList& valuations, const QStringList& cash,
                           const QStringList& assets, const QStringList& ledger, const QStringList& cashFlow) {
        return KindLog("导入初始化库存", stock, "导入初始化库存结束") +
               KindLog("导入客户往来初始化", customers, "导入客户往来初始化结束") +
               KindLog("导入供应商往来初始化", suppliers, "导入供应商往来初始化结束") +
               KindLog("导入委托代销初始化开始", consignments, "导入委托代销初始化结束") +
               KindLog("导入估价入库初始化开始", valuations, "导入估价入库初始化结束") +
               KindLog("导入出纳初始化", cash, "导入出纳初始化结束") +
               KindLog("导入固定资产初始化开始", assets, "导入固定资产初始化结束") +
               KindLog("导入财务初始化开始", ledger, "导入财务初始化结束") +
               KindLog("导入现金流量初始化开始", cashFlow, "导入现金流量初始化结束");
    }

    // What the kinds that a second run leaves alone wrote.
    QList<QStringList> KeptRows() {
        return Target(QStringLiteral(
                   "select 'flow', b.id::text, b.billcode, b.billid::text, b.billtype::text, b.itemno::text from aa_billflow b"
                   " union all select 'batch', x.pid::text, x.batchcode, x.billflowid::text, x.quantity::float8::text, ''"
                   "  from aa_billflowbatch x"
                   " union all select 'value', v.billid::text, v.billcode, v.amount::float8::text, '', '' from p_value v"
                   " union all select 'valueline', d.billid::text, d.itemno::text, d.amount::float8::text, '', ''"
                   "  from p_valuedetail d"
                   " union all select 'depute', v.billid::text, v.billcode, v.amount::float8::text, '', '' from s_deputesale v"
                   " union all select 'deputeline', d.billid::text, d.itemno::text, d.amount::float8::text, '', ''"
                   "  from s_deputesaledetail d"
                   " union all select 'asset', a.fixedassetid::text, a.assetcode, a.rawamt::float8::text, '', ''"
                   "  from af_fixedassetinitdata a"
                   " union all select 'attach', a.fixedassetid::text, a.itemno::text, a.name, '', '' from af_attachinit a"
                   " union all select 'owner', a.fixedassetid::text, a.itemno::text, '', '', '' from af_ownerdepinit a"
                   " union all select 'fix', a.fixedassetid::text, a.ybastdebit::float8::text, '', '', '' from af_fixinit a"
                   " order by 1, 2, 3"));
    }

    QList<QStringList> TraderBalances() {
        return Target(QStringLiteral(
            "select t.name, b.moneyid, b.bbalrate::float8, b.bsurrate::float8, b.bsuramt::float8, b.bbalamt::float8,"
            " b.blcsuramt::float8, b.blcbalamt::float8 from l_traderbalance b join l_trader t on t.traderid = b.traderid"
            " order by t.code"));
    }
    QList<QStringList> CashBalances() {
        return Target(QStringLiteral(
            "select a.name, (m.shopid = a.shopid)::int, m.moneyid, m.nyear, m.nmonth, m.bmbala::float8, m.bysumdebit::float8,"
            " m.bysumcredit::float8, m.isinit, m.standardbala::float8, m.foreignbala::float8"
            " from aa_mscash m join ac_account a on a.accountid = m.accountid order by a.iscash"));
    }
    QList<QStringList> LedgerLines() {
        return Target(QStringLiteral(
            "select i.credid, i.itemno, i.orderno, s.allsubname, i.todebit, (i.moneyid = (select moneyid from al_money"
            " where name = '人民币'))::int, i.excgrate::float8, i.debit::float8, i.rawdebit::float8, i.credit::float8,"
            " i.rawcredit::float8, i.unclearamt::float8"
            " from aa_creditem i left join al_subject s on s.subjectid = i.subjectid order by i.credid, i.itemno"));
    }
    // The cash subject's year-opening line on -2; the year's debit and credit and the
    // income's profit and loss, in the local currency only, on -1.
    static QList<QStringList> LedgerLinesWithOpening(const QString& opening) {
        return {{"-2", "0", "1", "库存现金", "1", "1", "1", opening, opening, QString(), QString(), opening},
                {"-1", "0", "2", "库存现金", "1", "1", "1", "300", "300", QString(), QString(), "300"},
                {"-1", "1", "3", "库存现金", "0", "1", "1", QString(), QString(), "100", "100", "100"},
                {"-1", "2", "4", "主营业务收入", "0", "0", "1", QString(), QString(), "-800", "-800", "-800"}};
    }
    QList<QStringList> CashFlowRows() {
        return Target(QStringLiteral("select f.code, c.nyear, c.nmonth, c.shopid, c.debit::float8, c.credit::float8"
                                     " from ac_cfallotinit c left join al_cashflow f on f.flowid = c.flowid"
                                     " order by c.nyear, c.nmonth, f.code"));
    }
};

TEST_F(OpeningModeTest, MasterDataThenEveryOpeningKindThroughTheMainFormThenASecondRun) {
    const QStringList log = RunOpeningMode();
    const QStringList opening = OpeningPart(log);
    // The master-data pass reports only the records the new account set already held.
    // The second customer of one short name is not a trader of its own.
    EXPECT_EQ(Matching(log.mid(0, log.size() - opening.size()), QStringLiteral("错误|不存在|跳过|不能")),
              (QStringList{"导入分支机构(S1 总店)发生错误:代码已存在", "导入货品(G003 纸巾 )发生错误:存货类别ID 9 在源账套中不存在,不带此项导入", "导入往来单位(C003 好客超市)发生错误:名称已存在",
                           "导入往来单位(C004 好客超市)发生错误:名称已存在", "导入操作员(001 系统管理员)发生错误:编码已存在",
                           "导入固定资产折旧方法(不计提折旧)发生错误:名称已存在"}))
        << log.join(QLatin1Char('\n')).toStdString();
    // The two customers' balances are summed into the one trader, and said so; the supplier
    // of the same name does not replace them and is refused, naming both sides; the receipt of the last evening before the start is carried, the
    // one without a code and the one with goods the source lacks refused.
    const QString customers =
        QStringLiteral("客户往来初始化: 源账套C002、C003对应目标账套的同一往来单位好客超市,余额已合计!");
    const QString suppliers = QStringLiteral("供应商往来初始化: 源账套供应商C004与客户C002、C003对应目标账套的同一往来单位"
                                             "好客超市,应付余额不能覆盖应收余额,不导入!");
    const QString noCode = QStringLiteral("导入估价入库初始化单(billid=3)发生错误:单据编号为空,不能导入!");
    const QString noGoods = QStringLiteral("导入估价入库初始化单(GJ004)发生错误:商品ID 99 在源账套中不存在,整单不能导入!");
    EXPECT_EQ(opening, OpeningLog({"导入了2条初始化库存记录!"}, {customers, "导入了2条客户往来初始化记录!"},
                                  {suppliers, "导入了1条供应商往来初始化记录!"}, {"成功导入1张单据!"},
                                  {noCode, noGoods, "成功导入2张单据!"},
                                  {"导入了2条出纳初始化记录!"},
                                  {"成功导入1条固定资产!"}, {"成功导入2条财务初始化数据!"},
                                  {"成功导入1条现金流量初始化数据!"}))
        << opening.join(QLatin1Char('\n')).toStdString();

    // Opening stock: one position per store and goods, a batch goods per batch too, dated the
    // day before the start period, under the negative bill of its costing type.
    EXPECT_EQ(Target(QStringLiteral(
                  "select b.billcode, b.billid, b.billtype, b.billkind, b.itemno, b.billdate, s.name, g.code, u.unitname,"
                  " b.batchcode, b.quantity::float8, b.amount::float8, b.unitqty::float8, b.ioflag"
                  " from aa_billflow b join l_store s on s.storeid = b.storeid join l_goods g on g.goodsid = b.goodsid"
                  " join l_goodsunit u on u.unitid = b.unitid order by b.itemno")),
              (QList<QStringList>{
                  {"期初~~1", "-1", "-1", "1", "1", "2024-02-29", "主仓", "G001", "瓶", QString(), "60", "120", "60", "1"},
                  {"期初~~1", "-1", "-1", "1", "2", "2024-02-29", "东区仓", "G002", "条", "B01", "10", "80", "10", "1"}}));
    EXPECT_EQ(Target(QStringLiteral("select x.batchcode, x.quantity::float8, g.code, (x.storeid = b.storeid)::int"
                                    " from aa_billflowbatch x join aa_billflow b on b.id = x.billflowid"
                                    " join l_goods g on g.goodsid = x.goodsid")),
              (QList<QStringList>{{"B01", "10", "G002", "1"}}));
    EXPECT_EQ(Target(QStringLiteral("select (maxkey = (select max(id) from aa_billflow))::int from as_tablekeys"
                                    " where tablename = 'AA_BILLFLOW'")),
              (QList<QStringList>{{"1"}}));

    // Trader and cash balances: the source's current figures on the traders and accounts
    // that the master-data pass of the same run wrote.
    EXPECT_EQ(TraderBalances(), (QList<QStringList>{{"可乐厂", "0", "1", "1", "50", "1200", "50", "1200"},
                                                    {"好客超市", "0", "1", "1", "0", "375", "0", "375"}}));
    EXPECT_EQ(CashBalances(), (QList<QStringList>{{"工行基本户", "1", "0", "2024", "2", "10000", "0", "0", "1", "10000", "10000"},
                                                  {"现金", "1", "0", "2024", "2", "888.5", "0", "0", "1", "888.5", "888.5"}}));

    // The opening bills: negative ids, the "初始化~" code, only the open quantity.
    EXPECT_EQ(Target(QStringLiteral(
                  "select v.billid, v.billcode, v.billdate, sh.name, t.name, (v.ctraderid = v.traderid)::int, o.opname,"
                  " d.name, e.name, p.name, v.amount::float8, v.lcamount::float8, l.itemno, st.name, g.code, u.unitname,"
                  " l.unitquantity::float8, l.quantity::float8, l.amount::float8"
                  " from p_value v join p_valuedetail l on l.billid = v.billid left join d_shop sh on sh.shopid = v.shopid"
                  " left join l_trader t on t.traderid = v.traderid left join m_operator o on o.opid = v.opid"
                  " left join l_department d on d.departmentid = v.departmentid left join l_employ e on e.empid = v.empid"
                  " left join al_project p on p.projectid = v.projectid left join l_store st on st.storeid = l.storeid"
                  " left join l_goods g on g.goodsid = l.goodsid left join l_goodsunit u on u.unitid = l.unitid"
                  " order by v.billid desc")),
              (QList<QStringList>{{"-1", "初始化~GJ001", "2024-02-20", "总店", "可乐厂", "1", "收银员", "采购部", "张三",
                                   "门店改造", "90", "90", "1", "主仓", "G001", "箱", "2", "48", "90"},
                                  {"-2", "初始化~GJ002", "2024-02-29", "总店", "可乐厂", "1", "收银员", "采购部", "张三",
                                   "门店改造", "6", "6", "1", "主仓", "G001", "瓶", "2", "2", "6"}}));
    EXPECT_EQ(Target(QStringLiteral(
                  "select v.billid, v.billcode, v.billdate, t.name, e.name, v.amount::float8, l.itemno, st.name, g.code,"
                  " u.unitname, l.unitquantity::float8, l.quantity::float8, l.amount::float8, l.aprice::float8"
                  " from s_deputesale v join s_deputesaledetail l on l.billid = v.billid"
                  " left join l_trader t on t.traderid = v.traderid left join l_employ e on e.empid = v.empid"
                  " left join l_store st on st.storeid = l.storeid left join l_goods g on g.goodsid = l.goodsid"
                  " left join l_goodsunit u on u.unitid = l.unitid")),
              (QList<QStringList>{{"-1", "初始化~WT001", "2023-12-15", "好客超市", "李四", "15", "1", "东区仓", "G001", "瓶",
                                   "5", "5", "15", "0"}}));

    // The fixed-asset card with its references found by the names the master-data pass wrote.
    EXPECT_EQ(Target(QStringLiteral(
                  "select a.assetcode, a.name, ft.name, fs.name, dm.name, a.deproption, nt.name, sh.name, sub.allsubname,"
                  " a.planusemonth::float8, a.startsumusedmonth::float8, a.sumusedmonth::float8, a.rawamt::float8,"
                  " a.sumdepramt::float8, at.name, at.amount::float8, dep.name, os.allsubname, od.ownerrate::float8,"
                  " fi.ybastdebit::float8, fi.ydepramt::float8, fi.ydprcredit::float8"
                  " from af_fixedassetinitdata a left join al_fatype ft on ft.fatypeid = a.fatypeid"
                  " left join al_fastatus fs on fs.statusid = a.statusid"
                  " left join al_fadeprmethod dm on dm.deprmethodid = a.deprmethodid"
                  " left join al_fanewtype nt on nt.newtypeid = a.newtypeid left join d_shop sh on sh.shopid = a.shopid"
                  " left join al_subject sub on sub.subjectid = a.astsubid"
                  " left join af_attachinit at on at.fixedassetid = a.fixedassetid"
                  " left join af_ownerdepinit od on od.fixedassetid = a.fixedassetid"
                  " left join l_department dep on dep.departmentid = od.departmentid"
                  " left join al_subject os on os.subjectid = od.subjectid"
                  " left join af_fixinit fi on fi.fixedassetid = a.fixedassetid")),
              (QList<QStringList>{{"FA01", "收银机", "电子设备", "在用", "平均年限法", "1", "购入", "总店", "银行存款-工行", "60",
                                   "20", "22", "5000", "1000", "钱箱", "300", "采购部", "库存现金", "100", "5000", "158.34",
                                   "841.66"}}));

    // The ledger's two vouchers: the year's opening balance on -2, the year-to-date
    // movements and the profit and loss on -1.
    EXPECT_EQ(Target(QStringLiteral("select credid, billdate, credyearmonth, lastedittime::date from aa_cred order by credid")),
              (QList<QStringList>{{"-2", "2023-12-31", "202312", "2024-02-01"}, {"-1", "2024-01-01", "202401", "2024-03-01"}}));
    EXPECT_EQ(LedgerLines(),
              LedgerLinesWithOpening("1000"));

    // Cash flow: February's voucher on the item of the same code; March is the start month.
    EXPECT_EQ(CashFlowRows(), (QList<QStringList>{{"101", "2024", "2", "0", "500", "0"}}));

    // The second run, after the source's balances moved on: the opening stock refuses, the
    // bills and the card are reported as present, the balances are rewritten in place and
    // the ledger and cash-flow openings are replaced.
    const QList<QStringList> kept = KeptRows();
    testsupport::ExecSql(sets.source,
                         QStringLiteral("UPDATE client SET balance = 400 WHERE clientid = 2;"
                                        "UPDATE bank SET balance = 900 WHERE bankid = 1;"
                                        "UPDATE balance SET ybdebit = 1100, ybrawdebit = 1100 WHERE subid = 1;"
                                        "UPDATE cashitem SET debit = 550 WHERE credid = 1;"
                                        "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty) VALUES (5, 1, 1, 1, 7);"));
    const QStringList second = OpeningPart(RunOpeningMode());
    QStringList expected =
        OpeningLog({}, {customers, "导入了2条客户往来初始化记录!"}, {suppliers, "导入了1条供应商往来初始化记录!"},
                   {"导入委托代销单(初始化~WT001)发生错误:单据已存在", "成功导入0张单据!"},
                   {"导入估价入库单(初始化~GJ001)发生错误:单据已存在", "导入估价入库单(初始化~GJ002)发生错误:单据已存在",
                    noCode, noGoods, "成功导入0张单据!"},
                   {"导入了2条出纳初始化记录!"},
                   {"导入固定资产(FA01)发生错误:固定资产已存在!", "成功导入0条固定资产!"},
                   {"成功导入2条财务初始化数据!"}, {"成功导入1条现金流量初始化数据!"});
    // The refusal ends the stock kind without a count or an end banner.
    expected.replace(1, QStringLiteral("已有库存初始业务,不能再导入!"));
    EXPECT_EQ(second, expected) << second.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(KeptRows(), kept);
    EXPECT_EQ(TraderBalances(), (QList<QStringList>{{"可乐厂", "0", "1", "1", "50", "1200", "50", "1200"},
                                                    {"好客超市", "0", "1", "1", "0", "425", "0", "425"}}));
    EXPECT_EQ(CashBalances(), (QList<QStringList>{{"工行基本户", "1", "0", "2024", "2", "10000", "0", "0", "1", "10000", "10000"},
                                                  {"现金", "1", "0", "2024", "2", "900", "0", "0", "1", "900", "900"}}));
    EXPECT_EQ(Target(QStringLiteral("select credid from aa_cred order by credid")), (QList<QStringList>{{"-2"}, {"-1"}}));
    EXPECT_EQ(LedgerLines(),
              LedgerLinesWithOpening("1100"));
    EXPECT_EQ(CashFlowRows(), (QList<QStringList>{{"101", "2024", "2", "0", "550", "0"}}));
}

}  // namespace
