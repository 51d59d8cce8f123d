// The purchase receipts of the current period: recieved/rcvddetail into p_purchase and
// p_purchasedetail, with one payment-schedule row per receipt.
#include "import/bills/purchase/common.h"

namespace import::bills::purchase {

void ImportPurchaseReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("采购收货单"), QStringLiteral("单据在目标账套已存在!"));
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, v.code as vendor_code, v.shortname as vendor_shortname,
          s.name as shopname,w.name as store_name, lm.name as linkman_name,
          ne.empid as nempid , nv.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid
        )");
    kind.headerSql.from = QStringLiteral("recieved m") + PartnerAndStoreJoins() + QStringLiteral(R"(
          left join crm_linkman lm on m.linkmanid = lm.id )");
    SetPurchaseBillFlow(kind, QStringLiteral("rcvddetail"), QStringLiteral("recievedid"));
    kind.headerChecks = HeaderChecks(true, false);
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillPurchaseBillHeader(bill);
        bills::common::CopyHeader(bill, {{QStringLiteral("termdays"), QStringLiteral("termdays")},
                                 {QStringLiteral("amount"), QStringLiteral("totalamt")},
                                 {QStringLiteral("lcamount"), QStringLiteral("totalamt")}});
    };
    // The receipt falls due after its payment term; no term means on the bill date.
    kind.extraStatements = [](TMigration&, BillRun& bill) {
        const data::TADOQuery& h = *bill.header;
        const QDate payDate = h.FieldByName(QStringLiteral("billdate"))
                                  ->AsDateTime()
                                  .date()
                                  .addDays(h.FieldByName(QStringLiteral("termdays"))->AsInteger());
        // The bill's total, as its header carries it; without one no payment row can be written.
        return QStringList{PaymentRowSql(bill, payDate, bill.BillNumber(QStringLiteral("totalamt")).AsString())};
    };
    kind.sourceBillType = 7;
    kind.codeSource = QStringLiteral("recieved");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::purchase
