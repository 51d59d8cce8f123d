// The purchase returns of the current period: preturn/prdetail into p_purchase/p_purchasedetail
// as purchase bills of kind 2, quantities and amounts with their sign changed.
#include <utility>

#include "import/bills/purchase/common.h"

namespace import::bills::purchase {

namespace {

// The total is negated, and backmoney decides whether it also counts as paid. For a total of 300,
// a refunded return gets amount -300 and payamt -300; otherwise amount is -300 and payamt 0.
void FillReturnHeader(TMigration&, BillRun& bill) {
    bills::purchase::FillPurchaseBillHeader(bill);
    data::TADOQuery& h = *bill.header;
    // Written after the shared filler, so the kind stands as 2 whatever that filler put there.
    bills::Copy(h, QStringLiteral("billkind"), 2);
    const data::Variant amount = bills::common::Negated(bill.Bill(QStringLiteral("totalamt")));
    const bool refunded = bills::HeaderFlag(bill, QStringLiteral("backmoney")) == 1;
    bills::Copy(h, QStringLiteral("amount"), amount);
    bills::Copy(h, QStringLiteral("payamt"), refunded ? amount : data::Variant(0));
    // Only a refund moves money, so without one the account from the source bill is not carried
    // over.
    if (refunded) bills::Copy(h, QStringLiteral("accountid"), bill.Bill(QStringLiteral("naccountid")));
    // Both lc fields copy what the target header now holds, sign included, so they must follow
    // amount and payamt.
    bills::Copy(h, QStringLiteral("lcamount"), h.FieldByName(QStringLiteral("amount"))->Value());
    bills::Copy(h, QStringLiteral("lcpayamt"), h.FieldByName(QStringLiteral("payamt"))->Value());
}

// Runs the shared line filler first and then writes the signed fields, so that the negative values
// are the ones that remain. Reversing the two would let the filler put its own values over them.
void FillReturnLine(TMigration&, BillRun& bill) {
    bills::purchase::FillCommonLine(bill);
    data::TADOQuery& l = bill.LineTable();
    // What goes back leaves stock and payables: counts and amounts turn negative, prices not.
    static const std::pair<QString, QString> negated[] = {
        {QStringLiteral("quantity"), QStringLiteral("quantity")},   {QStringLiteral("amount"), QStringLiteral("amount")},
        {QStringLiteral("lcamount"), QStringLiteral("amount")},     {QStringLiteral("taxamt"), QStringLiteral("taxamt")},
        {QStringLiteral("lctaxamt"), QStringLiteral("taxamt")},     {QStringLiteral("goodsamt"), QStringLiteral("goodsamt")},
        {QStringLiteral("lcgoodsamt"), QStringLiteral("goodsamt")}};
    // One source column can feed two targets. A line of 5 pieces at 20 gets quantity -5, and both
    // amount and lcamount -100, while the price stays 20.
    for (const auto& [target, source] : negated)
        bills::Copy(l, target, bills::common::Negated(bills::common::LineValue(bill, source)));
    bills::CopyUnitQuantity(bill, true);
    bills::purchase::FillStoreAndReference(bill);
}

// The due-date row of what the supplier still owes back, by the rule every return keeps.
QStringList DueRow(TMigration&, BillRun& bill) {
    // No value means nothing is left to schedule, and the empty list adds no statement. Otherwise
    // the row is due on the bill date, read from the target header, which must be filled first.
    const std::optional<QString> rest = bills::common::OwedRest(bill);
    if (!rest) return {};
    return {bills::purchase::PaymentRowSql(bill, bill.header->FieldByName(QStringLiteral("billdate"))->AsDateTime().date(),
                                         *rest)};
}

}  // namespace

void ImportPurchaseReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    // SetFamily comes first because the line statement below is built from the source key column
    // it records.
    bills::purchase::SetFamily(kind, QStringLiteral("采购退货单"), QStringLiteral("preturnid"), QStringLiteral("p_purchase"),
                         QStringLiteral("P_PURCHASE"), QStringLiteral("p_purchasedetail"));
    kind.headerSql.columns = bills::purchase::HeaderOpening() + QStringLiteral(R"(
          s.name as shopname,w.name as store_name, b.name as account_name,lm.name as linkman_name,
          ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid,nb.accountid as naccountid
        )");
    kind.headerSql.from = QStringLiteral("preturn m") + bills::purchase::PartnerAndStoreJoins() + bills::common::AccountJoins() +
                          QStringLiteral(R"(
          left join crm_linkman lm on m.linkmanid = lm.id )");
    // Besides the reference code, this select fetches ng.costtype, which SetPurchaseBillFlow does
    // not ask for. That is one reason returns build their own line statement.
    kind.lineSql = bills::common::GoodsLineSql(
        QStringLiteral(" dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid"),
        QStringLiteral("dbo.prdetail"), kind.sourceKeyColumn);
    kind.headerChecks = bills::purchase::HeaderChecks(true, true);
    // Returns start with a costing check that the shared list lacks, and may also refer to
    // receipts (7) and cash purchases (26). As a referenced bill must be found in the target,
    // those kinds have to be imported before the returns that name them.
    kind.lineChecks = {bills::NotIndividuallyCosted, bills::GoodsMapped, bills::UnitMapped(),
                       bills::ReferenceFound({{6, QStringLiteral("采购订单")},
                                              {22, QStringLiteral("估价入库单")},
                                              {7, QStringLiteral("采购收货单")},
                                              {26, QStringLiteral("现款采购单")}})};
    kind.fillHeader = FillReturnHeader;
    kind.fillLine = FillReturnLine;
    // Takes the place of the payment row that receipts and cash purchases write for their whole
    // total; a return may end up with none.
    kind.extraStatements = DueRow;
    kind.sourceBillType = 8;
    kind.codeSource = QStringLiteral("preturn");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::purchase
