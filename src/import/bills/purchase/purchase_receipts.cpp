// The purchase receipts of the current period: recieved/rcvddetail into p_purchase and
// p_purchasedetail, with one payment-schedule row per receipt.
#include "import/bills/purchase/common.h"

namespace shell {

void TMigrationBase::ImportPurchaseReceipts(const QDate& firstDay, const QDate& lastDay) {
    using namespace purchasebills;
    BillKind kind;
    SetTexts(kind, QStringLiteral("采购收货单"), QStringLiteral("单据在目标账套已存在!"));
    kind.headerSql =
        QStringLiteral("select m.*,op.opname,e.name as exeman_name,") +
        QStringLiteral(" v.code as vendor_code, v.shortname as vendor_shortname, ") +
        QStringLiteral(" s.name as shopname,w.name as store_name, lm.name as linkman_name,") +
        QStringLiteral(" ne.empid as nempid , nv.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,") +
        QStringLiteral(" npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid ") +
        QStringLiteral("  from recieved m ") + PartnerJoins() + QStringLiteral("   left join store w on m.storeid = w.storeid") +
        QStringLiteral("   left join #store nw on w.name = nw.name ") +
        QStringLiteral("   left join crm_linkman lm on m.linkmanid = lm.id ");
    SetPurchaseBillFlow(kind, QStringLiteral("rcvddetail"), QStringLiteral("recievedid"), QStringLiteral("   "));
    kind.headerChecks = HeaderChecks(true, false);
    kind.fillHeader = [](TMigrationBase&, BillRun& bill) {
        FillPurchaseBillHeader(bill);
        data::TADOQuery& h = *bill.header;
        bills::Copy(h, QStringLiteral("termdays"), bill.Bill(QStringLiteral("termdays")));
        bills::Copy(h, QStringLiteral("amount"), bill.Bill(QStringLiteral("totalamt")));
        bills::Copy(h, QStringLiteral("lcamount"), bill.Bill(QStringLiteral("totalamt")));
    };
    // The receipt falls due after its payment term; no term means on the bill date.
    kind.extraStatements = [](TMigrationBase&, BillRun& bill) {
        const data::TADOQuery& h = *bill.header;
        const QDate payDate = h.FieldByName(QStringLiteral("billdate"))
                                  ->AsDateTime()
                                  .date()
                                  .addDays(h.FieldByName(QStringLiteral("termdays"))->AsInteger());
        return QStringList{PaymentRowSql(bill, payDate)};
    };
    kind.sourceBillType = 7;
    RunBillKind(kind, firstDay, lastDay);
}

}  // namespace shell
