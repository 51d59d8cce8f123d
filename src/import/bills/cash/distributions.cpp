// The distributions of the current period: deliver/deliverdetail into d_distribute and
// d_distributedetail, goods moving from a delivering store to a receiving store, lines that
// may refer to a stock request the target holds.
#include "import/bills/cash/common.h"
#include "import/bills/stock/common.h"

namespace import::bills::cash {

namespace {

void FillDistribution(TMigration&, BillRun& bill) {
    data::TADOQuery& h = *bill.header;
    const bills::common::FromBill copy{h, bill};
    bills::cash::FillBillIdentity(bill);
    copy(QStringLiteral("senddate"), QStringLiteral("delidate"));
    copy(QStringLiteral("billto"), QStringLiteral("billto"));
    copy(QStringLiteral("shopid"), QStringLiteral("nshopid"));
    // The destination fields both name the delivering store; the source side is the
    // receiving store and the bill's own branch.
    copy(QStringLiteral("srcshopid"), QStringLiteral("nshopid"));
    copy(QStringLiteral("dstshopid"), QStringLiteral("ninshopid"));
    copy(QStringLiteral("srcstoreid"), QStringLiteral("ninstoreid"));
    copy(QStringLiteral("dststoreid"), QStringLiteral("noutstoreid"));
    copy(QStringLiteral("empid"), QStringLiteral("nempid"));
    copy(QStringLiteral("opid"), QStringLiteral("nopid"));
    copy(QStringLiteral("departmentid"), QStringLiteral("ndepartmentid"));
    bills::common::CopyHeaderUserFields(bill);
    copy(QStringLiteral("remark"), QStringLiteral("memo"));
}

void FillDistributionLine(TMigration&, BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    const bills::common::FromLine copy{l, bill};
    copy(QStringLiteral("goodsid"), QStringLiteral("ngoodsid"));
    copy(QStringLiteral("skuid"), QStringLiteral("skuid"));
    copy(QStringLiteral("unitid"), QStringLiteral("nunitid"));
    copy(QStringLiteral("quantity"), QStringLiteral("quantity"));
    bills::CopyUnitQuantity(bill);
    bills::common::CopyLineUserFields(bill);
    bills::common::FillReference(bill, bills::common::ReferredItem::SourceLine, true);
}

}  // namespace

void ImportDistributions(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("配送单"));
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, s.name as shopname,
          ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,
          nw1.storeid as noutstoreid,w1.name as outstore_name, nw1.shopid as ninshopid,
          nsw1.shopid as noutstore_shopid,
          nw2.storeid as ninstoreid,w2.name as instore_name,nw2.shopid as noutshopid,
          nsw2.shopid as ninstore_shopid
        )");
    kind.headerSql.from = QStringLiteral("deliver m") + bills::common::PartnerJoins({}) +
                     bills::common::StoreJoins(QStringLiteral("m.outstoreid"), QStringLiteral("w1"), true) +
                     bills::common::StoreJoins(QStringLiteral("m.instoreid"), QStringLiteral("w2"), true);
    bills::common::SetSourceKey(kind, QStringLiteral("deliverid"));
    kind.lineSql = bills::stock::GoodsLineSql(QStringLiteral("deliverdetail"), QStringLiteral("deliverid"));
    kind.headerTable = QStringLiteral("d_distribute");
    // Distributions and stock requests draw their ids from one counter.
    kind.keyName = QStringLiteral("D_REQUEST");
    kind.tables = {QStringLiteral("d_distributedetail")};
    kind.lineTable = QStringLiteral("d_distributedetail");
    kind.headerChecks = {
        Missing(QStringLiteral("nopid"), QStringLiteral("opname"), QStringLiteral("操作员")),
        Missing(QStringLiteral("nshopid"), QStringLiteral("shopname"), QStringLiteral("分支机构")),
        Missing(QStringLiteral("nempid"), QStringLiteral("exeman_name"), QStringLiteral("业务员"), true),
        Missing(QStringLiteral("noutstoreid"), QStringLiteral("outstore_name"), QStringLiteral("配送仓库"), true),
        Missing(QStringLiteral("ninstoreid"), QStringLiteral("instore_name"), QStringLiteral("收货仓库"), true),
    };
    // Goods move between two branches: each store is the one of its name in the branch its
    // source store belongs to (a branch the target lacks refuses the bill). The bill's own
    // branch (the receiving side's, as its source fields pair it with the receiving store)
    // chooses neither: a receiving store of another branch than the bill's is still that store.
    kind.stores = {{QStringLiteral("ninstoreid"), QStringLiteral("instore_name"), QStringLiteral("noutshopid"),
                    QStringLiteral("ninstore_shopid"), QStringLiteral("instoreid")},
                   {QStringLiteral("noutstoreid"), QStringLiteral("outstore_name"), QStringLiteral("ninshopid"),
                    QStringLiteral("noutstore_shopid"), QStringLiteral("outstoreid")}};
    // Only a stock request can be referred to.
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped(), bills::NotIndividuallyCosted,
                       bills::ReferenceFound({{41, QStringLiteral("请配单")}})};
    kind.fillHeader = FillDistribution;
    kind.fillLine = FillDistributionLine;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::cash
