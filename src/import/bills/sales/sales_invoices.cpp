// The sales bills of the current period: invoice/saledetail into s_sale and s_saledetail,
// with one payment-schedule row per bill.
#include "import/bills/sales/common.h"

namespace import::bills::sales {

// Imports sales bills as wholly owing: no paid amount is set here, and the full total goes to the
// payment schedule.
void ImportSalesInvoices(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    bills::common::SetTexts(kind, QStringLiteral("销售开单"), QStringLiteral("单据在目标账套已存在!"));
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, c.code as client_code, c.shortname as client_shortname,
          s.name as shopname,w.name as store_name, lm.name as linkman_name,
          ne.empid as nempid , nc.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid
        )");
    kind.headerSql.from = QStringLiteral("invoice m") + PartnerJoins(QStringLiteral("m")) + bills::common::StoreJoins(QStringLiteral("m.storeid")) + LinkmanJoin(QStringLiteral("m"));
    SetSaleBillFlow(kind, QStringLiteral("invoiceid"), BillLineSql(QStringLiteral("saledetail"), QStringLiteral("invoiceid")));
    // The account check is left out because the select above joins no account and returns no
    // naccountid.
    kind.headerChecks = HeaderChecks(true, false);
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped(), bills::NotIndividuallyCosted,
                       bills::ReferenceFound({{1, QStringLiteral("销售订单")}})};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::common::FillPurchaseBillHeader(bill);
        // Copying termdays matters beyond the header itself, because DueDate reads it from there
        // when the payment row is built.
        bills::common::CopyHeader(bill, {{QStringLiteral("termdays"), QStringLiteral("termdays")},
                                 {QStringLiteral("amount"), QStringLiteral("totalamt")},
                                 {QStringLiteral("lcamount"), QStringLiteral("totalamt")}});
    };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        bills::common::FillCommonLine(bill);
        bills::common::FillStoreAndReference(bill);
    };
    // The whole bill falls due after its payment term; no term means on the bill date.
    kind.extraStatements = [](TMigration&, BillRun& bill) {
        // The row carries the whole totalamt without asking OwedRest, unlike settlements and
        // returns. A bill of 1200 dated 1 March with a 30-day term gives one row of 1200 due on 31
        // March.
        return QStringList{
            PaymentRowSql(bill, DueDate(bill), bill.BillNumber(QStringLiteral("totalamt")).AsString())};
    };
    kind.sourceBillType = 2;
    kind.codeSource = QStringLiteral("invoice");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::sales
