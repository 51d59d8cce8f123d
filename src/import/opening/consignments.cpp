// Goods out on consignment when the target's first period starts: the source's own opening
// consignments (any date) and its consignment-out bills dated before the start, each with
// the quantity neither returned nor settled, as opening consignment bills of the target.
#include "data/variant.h"
#include "import/opening/kinds.h"
#include "import/opening/opening_bills.h"
#include "import/opening/opening_common.h"

namespace import::opening {

namespace {

// The partners of a consignment: its client is a customer, its employee in empid; the bills
// of the second pass carry a project.
shared::PartnerJoinSpec Partners(bool withProject) {
    shared::PartnerJoinSpec partners;
    partners.employeeColumn = QStringLiteral("empid");
    partners.trader = shared::PartnerJoinSpec::Trader::Customer;
    partners.project = withProject;
    return partners;
}

// The header columns after the ids; the names of client and store are the source's, for
// the refusal lines.
QString ConsignmentColumns(bool withProject) {
    return QStringLiteral(R"(
               ndep.departmentid,nop.opid,ne.empid,%1c.shortname as client_shortname,w.name as store_name
               %2 %3
    )").arg(withProject ? QStringLiteral("npj.projectid,") : QString(),
            withProject ? QStringLiteral(",m.billtype") : QString(),
            opening::SourcePartnerColumns(Partners(withProject)));
}

// A line is open while part of it is neither returned nor settled; nothing returned or
// settled is what a NULL says. A line without a quantity, or with more returned and settled
// than sent, is read too, so that it refuses its bill instead of vanishing.
const QString kConsignmentOpenLine =
    QStringLiteral("unitqty is null or unitqty <> isnull(returnqty,0) + isnull(settledqty,0)");

QString ConsignmentLinesSql(const QString& lineTable, const QString& aprice, const QString& billMatch) {
    return opening::OpenLinesSql(lineTable,
                                      QStringLiteral("d.unitqty - isnull(d.returnqty,0) - isnull(d.settledqty,0)"),
                                      aprice, billMatch,
                                      QStringLiteral("(d.unitqty is null or d.unitqty <> isnull(d.returnqty,0) + "
                                                     "isnull(d.settledqty,0))"));
}

}  // namespace

void ImportInitialConsignments(TMigration& m) {
    m.AddLog(opening::StartBanner(QStringLiteral("委托代销初始化")));
    const QDate cutOff = opening::OpeningBillCutOff(m);

    opening::OpeningBillKind kind;
    kind.label = QStringLiteral("委托代销初始化");
    kind.headerTable = QStringLiteral("s_deputesale");
    kind.lineTable = QStringLiteral("s_deputesaledetail");
    kind.billLabel = QStringLiteral("委托代销单");
    kind.failureLabel = QStringLiteral("委托代销初始化单");
    kind.withAprice = true;
    kind.refuse = [&m](const data::TDataSet& bill, const QString& code) {
        const QString line = QStringLiteral("导入委托代销单(初始化~") + code + QStringLiteral(")发生错误:");
        if (bill.FieldByName(QStringLiteral("traderid"))->IsNull()) {
            m.AddLog(line + QStringLiteral("客户 ") + bill.FieldByName(QStringLiteral("client_shortname"))->AsString() +
                   QStringLiteral("在目标账套不存在 "));
            return true;
        }
        if (bill.FieldByName(QStringLiteral("storeid"))->IsNull()) {
            m.AddLog(line + QStringLiteral("仓库 ") + bill.FieldByName(QStringLiteral("store_name"))->AsString() +
                   QStringLiteral("在目标账套不存在 "));
            return true;
        }
        return false;
    };

    opening::OpeningBillPass openings;
    openings.sourceSql = QStringLiteral(R"(
        select m.deputesaleinitid as billid,m.code as billcode,m.billdate,ns.shopid,nw.storeid,nc.traderid,
               %1
          from deputesaleinit m
         inner join ( select distinct deputesaleinitid from deputesaleinitdetail where %2 ) b
            on m.deputesaleinitid = b.deputesaleinitid
               %3
         order by m.deputesaleinitid
    )").arg(ConsignmentColumns(false), kConsignmentOpenLine, opening::PartnerJoins(Partners(false)));
    openings.idColumn = QStringLiteral("billid");
    openings.idName = QStringLiteral("deputesaleinitid");
    openings.traderColumn = QStringLiteral("traderid");
    openings.lineSql = [](const QString& sourceId) {
        return ConsignmentLinesSql(QStringLiteral("deputesaleinitdetail"), QStringLiteral("d.aprice"),
                                   QStringLiteral("d.deputesaleinitid = ") + sourceId);
    };
    kind.passes.push_back(openings);

    opening::OpeningBillPass bills;
    bills.sourceSql = QStringLiteral(R"(
        select m.deputesaleid,m.code as billcode,m.billdate,ns.shopid,nw.storeid,nc.traderid,
               %1
          from deputesale m
         inner join ( select distinct deputesaleid from deputesaledetail where %2 ) b
            on m.deputesaleid = b.deputesaleid
               %3
         where (m.billdate < '%4' or m.billdate is null) and %5
         order by m.deputesaleid
    )").arg(ConsignmentColumns(true), kConsignmentOpenLine, opening::PartnerJoins(Partners(true)),
            data::Variant::FormatSqlDate(cutOff), opening::BillTypeCondition());
    bills.idColumn = QStringLiteral("deputesaleid");
    bills.idName = QStringLiteral("deputesaleid");
    bills.traderColumn = QStringLiteral("traderid");
    bills.withProject = true;
    // Not every source keeps an aprice on its consignment-out lines; where it does not, the lines
    // take what a NULL aprice gives, instead of every such bill failing on the missing column.
    const QString aprice = opening::SourceHasColumn(m, QStringLiteral("deputesaledetail"), QStringLiteral("aprice"))
                               ? QStringLiteral("d.aprice")
                               : QStringLiteral("0 as aprice");
    bills.lineSql = [aprice](const QString& sourceId) {
        return ConsignmentLinesSql(QStringLiteral("deputesaledetail"), aprice,
                                   QStringLiteral("d.deputesaleid = ") + sourceId);
    };
    kind.passes.push_back(bills);
    opening::RunOpeningBills(m, kind);
}

}  // namespace import::opening
