// The cash purchases of the current period: crecieved/crcvddetail into p_purchase and
// p_purchasedetail like the receipts, paid at once from the bill's account.
#include "import/bills/purchase/common.h"

namespace import::bills::purchase {

// Takes keys, line statement, target tables and line handling from SetPurchaseBillFlow and adds
// what immediate payment needs: the account, the paid amounts and a payment row for the full
// total.
void ImportCashPurchases(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("现款采购单"), QStringLiteral("单据在目标账套已存在!"));
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, v.code as vendor_code, v.shortname as vendor_shortname,
          s.name as shopname,w.name as store_name, b.name as account_name,lm.name as linkman_name,
          ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid,nb.accountid as naccountid
        )");
    // AccountJoins is what the receipts' select lacks; account_name and naccountid in the column
    // list depend on it. The contact comes by a left join, so a bill without one is still read.
    kind.headerSql.from = QStringLiteral("crecieved m") + PartnerAndStoreJoins() + bills::common::AccountJoins() +
                          QStringLiteral(R"(
          left join crm_linkman lm on m.linkmanid = lm.id )");
    // The unit line has always named the kind this way.
    SetPurchaseBillFlow(kind, QStringLiteral("crcvddetail"), QStringLiteral("crecievedid"), QStringLiteral("导入款采购单"));
    // The second flag is true here and false for the receipts, in step with the account columns
    // this select adds.
    kind.headerChecks = HeaderChecks(true, true);
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillPurchaseBillHeader(bill);
        data::TADOQuery& h = *bill.header;
        bills::Copy(h, QStringLiteral("accountid"), bill.Bill(QStringLiteral("naccountid")));
        // The total goes in as both owed and paid, so a bill of 500 ends with amount, payamt,
        // lcamount and lcpayamt all at 500 and nothing left open.
        bills::Copy(h, QStringLiteral("amount"), bill.Bill(QStringLiteral("totalamt")));
        bills::Copy(h, QStringLiteral("payamt"), bill.Bill(QStringLiteral("totalamt")));
        // The lc fields are read back from the target header, so amount and payamt must be written
        // before them.
        bills::Copy(h, QStringLiteral("lcamount"), h.FieldByName(QStringLiteral("amount"))->Value());
        bills::Copy(h, QStringLiteral("lcpayamt"), h.FieldByName(QStringLiteral("payamt"))->Value());
    };
    // Paid in full on the bill date.
    kind.extraStatements = [](TMigration&, BillRun& bill) {
        // The due date is read from the target header's billdate, so the header must be filled by
        // then. No term days are added, unlike for the receipts.
        return QStringList{PaymentRowSql(bill, bill.header->FieldByName(QStringLiteral("billdate"))->AsDateTime().date(),
                                         bill.BillNumber(QStringLiteral("totalamt")).AsString())};
    };
    // Purchase return lines refer to cash purchases by this same number, so it has to match the 26
    // in their reference check.
    kind.sourceBillType = 26;
    kind.codeSource = QStringLiteral("crecieved");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::purchase
