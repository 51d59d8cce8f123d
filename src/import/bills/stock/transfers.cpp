// The stock transfers of the current period: allot/dallot into i_allot/i_allotdetail. A
// transfer names two stores, and each brings its own target branch.
#include "import/bills/stock/common.h"

namespace import::bills::stock {

void ImportTransfers(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("调拨单"));
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, s.name as shopname,w1.name as instore_name,w2.name as outstore_name,
          ne.empid as nempid ,ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,
          nw1.storeid as ninstoreid,nw1.shopid as ninshopid, nsw1.shopid as ninstore_shopid, nw2.storeid as noutstoreid,nw2.shopid as noutshopid
        )");
    kind.headerSql.from = QStringLiteral("allot m") + PartnerJoins(QStringLiteral("exemanid")) +
                     bills::common::StoreJoins(QStringLiteral("m.insid"), QStringLiteral("w1"), true) +
                     bills::common::StoreJoins(QStringLiteral("m.outsid"), QStringLiteral("w2"));
    SetStockFlow(kind, QStringLiteral("i_allot"), QStringLiteral("I_ALLOT"), QStringLiteral("i_allotdetail"),
                 QStringLiteral("dallot"), QStringLiteral("allotid"));
    kind.headerChecks = PartnerChecks();
    kind.headerChecks.push_back(
        {QStringLiteral("ninstoreid"), QStringLiteral("instore_name"), QStringLiteral(" 时出错: 调入仓库"), true});
    kind.headerChecks.push_back(
        {QStringLiteral("noutstoreid"), QStringLiteral("outstore_name"), QStringLiteral(" 时出错: 调出仓库"), true});
    // The bill belongs to the outgoing store's branch; each store is the one of its name in the
    // branch its source store belongs to (the bill's where the source store names none; a
    // branch the target lacks refuses the bill).
    kind.stores = {{QStringLiteral("noutstoreid"), QStringLiteral("outstore_name"), QStringLiteral("noutshopid"),
                    QStringLiteral("nshopid"), QStringLiteral("outsid")},
                   {QStringLiteral("ninstoreid"), QStringLiteral("instore_name"), QStringLiteral("ninshopid"),
                    QStringLiteral("ninstore_shopid"), QStringLiteral("insid")}};
    kind.lineChecks = GoodsLineChecks(true);
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::Copy(*bill.header, QStringLiteral("billstate"), 0);
        // The goods leave from the outgoing store, so the bill belongs to that store's branch.
        CopyHeader(bill, {{QStringLiteral("billcode"), QStringLiteral("code")},
                          {QStringLiteral("billdate"), QStringLiteral("billdate")},
                          {QStringLiteral("shopid"), QStringLiteral("noutshopid")},
                          {QStringLiteral("empid"), QStringLiteral("nempid")},
                          {QStringLiteral("opid"), QStringLiteral("nopid")},
                          {QStringLiteral("departmentid"), QStringLiteral("ndepartmentid")},
                          {QStringLiteral("projectid"), QStringLiteral("nprojectid")},
                          {QStringLiteral("instoreid"), QStringLiteral("ninstoreid")},
                          {QStringLiteral("storeid"), QStringLiteral("noutstoreid")},
                          {QStringLiteral("srcshopid"), QStringLiteral("noutshopid")},
                          {QStringLiteral("dstshopid"), QStringLiteral("ninshopid")},
                          {QStringLiteral("amount"), QStringLiteral("totalamt")}});
        CopyHeaderTail(bill);
    };
    kind.fillLine = FillPricedLine;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::stock
