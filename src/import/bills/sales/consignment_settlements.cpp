// The consignment settlements of the current period: deputesettlement/deputesettlementdetail
// into s_sale (kind 3)/s_saledetail, with the unpaid rest in the payment schedule.
#include "import/bills/sales/common.h"

namespace import::bills::sales {

// Builds a settlement as a sale bill that is either fully paid or fully owing, and adds a payment
// row when something is left to pay.
void ImportConsignmentSettlements(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    bills::common::SetTexts(kind, QStringLiteral("代销结算单"), QStringLiteral("单据在目标账套已存在!"));
    bills::common::PartnerJoinSpec partners;
    partners.employeeColumn = QStringLiteral("empid");
    partners.trader = bills::common::PartnerJoinSpec::Trader::Customer;
    // The project join is switched off, and the select list below accordingly has no nprojectid.
    // Asking for one without the other would break the query.
    partners.project = false;
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, c.code as client_code, c.shortname as client_shortname,
          s.name as shopname,w.name as store_name, b.name as account_name,
          ne.empid as nempid , nc.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
          ndep.departmentid as ndepartmentid,nw.storeid as nstoreid,nb.accountid as naccountid
        )");
    kind.headerSql.from = QStringLiteral("deputesettlement m") + bills::common::PartnerJoins(partners) + bills::common::StoreJoins(QStringLiteral("m.storeid")) + AccountJoins();
    // The key is given twice, once to order and identify the bills and once to fetch their lines,
    // and both must name the same column.
    SetSaleBillFlow(kind, QStringLiteral("deputesettlementid"),
                    BillLineSql(QStringLiteral("deputesettlementdetail"), QStringLiteral("deputesettlementid")));
    kind.headerChecks = HeaderChecks(true, true);
    // Type 27 is the sourceBillType that ImportConsignments sets, so settlement lines refer back
    // to consignment bills.
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped(), bills::NotIndividuallyCosted,
                       bills::ReferenceFound({{27, QStringLiteral("委托代销单")}})};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        data::TADOQuery& h = *bill.header;
        const bills::common::FromBill copy{h, bill};
        FillPartners(bill, 3);
        copy(QStringLiteral("notetype"), QStringLiteral("billtypeid"));
        copy(QStringLiteral("accountid"), QStringLiteral("naccountid"));
        copy(QStringLiteral("amount"), QStringLiteral("totalamt"));
        // Settlement type 1 is paid in full with the bill; any other leaves it all owing. Without
        // one what was paid is unknown: the bill is refused rather than written as owing.
        const bool paid = bill.BillNumber(QStringLiteral("settlementtype")).AsInteger() == 1;
        // With a totalamt of 500, settlement type 1 writes a payamt of 500, while type 2 writes 0
        // and leaves the 500 open.
        bills::Copy(h, QStringLiteral("payamt"), paid ? bill.Bill(QStringLiteral("totalamt")) : data::Variant(0));
        bills::Copy(h, QStringLiteral("exrate"), 1);
        // The lc amounts are read back from the target header, so amount and payamt have to be
        // written first. The rate of 1 makes them equal.
        bills::Copy(h, QStringLiteral("lcamount"), h.FieldByName(QStringLiteral("amount"))->Value());
        bills::Copy(h, QStringLiteral("lcpayamt"), h.FieldByName(QStringLiteral("payamt"))->Value());
        bills::common::CopyHeaderUserFields(bill);
        copy(QStringLiteral("remark"), QStringLiteral("memo"));
    };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        bills::common::FillCommonLine(bill);
        bills::common::FillStoreAndReference(bill);
    };
    // Runs on the filled header. When OwedRest gives no value the list stays empty and no payment
    // row is written, otherwise the open amount becomes one row due on DueDate.
    kind.extraStatements = [](TMigration&, BillRun& bill) {
        const std::optional<QString> rest = bills::common::OwedRest(bill);
        if (!rest) return QStringList();
        return QStringList{PaymentRowSql(bill, DueDate(bill), *rest)};
    };
    kind.sourceBillType = 28;
    kind.codeSource = QStringLiteral("deputesettlement");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::sales
