// The open valuation receipts dated before the start: what was received on an estimated
// price and neither returned nor invoiced stays open in the target as an opening bill.
#include "data/variant.h"
#include "import/opening/kinds.h"
#include "import/opening/opening_bills.h"

namespace import::opening {

namespace {

// A line is open while part of it is not returned; nothing returned is what a NULL says. A
// line without a quantity, or with more returned than received, is read too, so that it
// refuses its bill instead of vanishing.
const QString kValuationOpenLine = QStringLiteral("unitqty is null or unitqty <> isnull(returnqty,0)");

}  // namespace

void ImportInitialValuationReceipts(TMigration& m) {
    m.AddLog(opening::StartBanner(QStringLiteral("估价入库初始化")));
    const QDate cutOff = opening::OpeningBillCutOff(m);

    opening::OpeningBillKind kind;
    kind.label = QStringLiteral("估价入库初始化");
    kind.headerTable = QStringLiteral("p_value");
    kind.lineTable = QStringLiteral("p_valuedetail");
    kind.billLabel = QStringLiteral("估价入库单");
    kind.failureLabel = QStringLiteral("估价入库初始化单");
    kind.setCurrency = true;
    kind.refuse = [&m](const data::TDataSet& bill, const QString& code) {
        if (!bill.FieldByName(QStringLiteral("ntraderid"))->IsNull()) return false;
        m.AddLog(QStringLiteral("导入估价入库单初始化(初始化~") + code + QStringLiteral(" 时出错: 供应商") +
               bill.FieldByName(QStringLiteral("vendor_shortname"))->AsString() +
               QStringLiteral("在目标账套不存在!"));
        return true;
    };

    shared::PartnerJoinSpec partners;
    partners.trader = shared::PartnerJoinSpec::Trader::Supplier;
    opening::OpeningBillPass pass;
    pass.sourceSql = QStringLiteral(R"(
        select m.billid,m.code as billcode,m.billdate,ns.shopid,nw.storeid,nv.traderid as ntraderid,
               ndep.departmentid,nop.opid,ne.empid,npj.projectid,v.shortname as vendor_shortname,m.billtype
               %1
          from valuedrcvd m
         inner join ( select distinct billid from valuedrcvddetail where %2 ) b on m.billid = b.billid
               %3
         where (m.billdate <'%4' or m.billdate is null) and %5
         order by m.billid
    )").arg(opening::SourcePartnerColumns(partners), kValuationOpenLine, opening::PartnerJoins(partners),
            data::Variant::FormatSqlDate(cutOff), opening::BillTypeCondition());
    pass.idColumn = QStringLiteral("billid");
    pass.idName = QStringLiteral("billid");
    pass.traderColumn = QStringLiteral("ntraderid");
    pass.withProject = true;
    pass.lineSql = [](const QString& sourceId) {
        return opening::OpenLinesSql(QStringLiteral("valuedrcvddetail"),
                                          QStringLiteral("d.unitqty - isnull(d.returnqty,0)"), QString(),
                                          QStringLiteral("billid=") + sourceId,
                                          QStringLiteral("(d.unitqty is null or d.unitqty <> isnull(d.returnqty,0))"));
    };
    kind.passes.push_back(pass);
    opening::RunOpeningBills(m, kind);
}

}  // namespace import::opening
