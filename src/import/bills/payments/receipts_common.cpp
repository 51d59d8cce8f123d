/*
 * Builds the SQL fragments, checks and row fillers for money received from customers. An importer
 * first puts its header select together from the column list and the joins, then narrows it to one
 * ispc, and RunBillKind later calls the fillers through the importer's callbacks. Most of the work
 * is handed to the payment side with the charge tables in place of the pay tables, so a change to
 * those shared fillers reaches receipts as well. The importer has to list the money row's table
 * among its target tables itself.
 */
#include "import/bills/payments/receipts_common.h"

namespace import::bills::payments {

bills::common::LineSql ReceiptLineSql() {
    return bills::payments::SettlingLineSql(QStringLiteral("chargedetail"), QStringLiteral("v_chargeselectbill"),
                                     QStringLiteral("chargeid"));
}

void SetChargeFlow(BillKind& kind, int ispc) {
    // The filter opens with "and", so it extends a condition instead of starting one; for ispc 0
    // it reads " and m.ispc = 0". It relies on the header select giving charge the alias m.
    bills::common::SetSourceKey(kind, QStringLiteral("chargeid"), QStringLiteral("m"), QStringLiteral(" and m.ispc = %1").arg(ispc));
    // This text carries its own where and no alias, because it names the table itself: for ispc 0
    // it is "charge where ispc = 0".
    kind.codeSource = QStringLiteral("charge where ispc = %1").arg(ispc);
    // The receipt kinds read ispc 0, 1 and 2 alone.
    kind.leftOut = {{QStringLiteral("charge"), QStringLiteral("m.ispc is null or m.ispc not in (0, 1, 2)"),
                     QStringLiteral("ispc")}};
}

void SetReceiptTexts(BillKind& kind, const QString& startWord, const QString& endWord) {
    bills::payments::SetSettlementTexts(kind, QStringLiteral("收款单"), startWord, endWord);
}

// The list ends in a comma, so the caller must append at least one more column, as the receivable
// receipts do with ndepartmentid and the account columns.
QString ReceiptOpening() {
    return QStringLiteral(R"(m.*,op.opname,e.name as exeman_name,
          c.code as client_code, c.shortname as client_shortname, s.name as shopname,
          ne.empid as nempid , nc.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,)");
}

QString ReceiptPartnerJoins() {
    bills::common::PartnerJoinSpec spec;
    // The select list reads the customer through the aliases c and nc, so the trader kind here and
    // ReceiptOpening must change together.
    spec.trader = bills::common::PartnerJoinSpec::Trader::Customer;
    spec.project = false;
    return bills::common::PartnerJoins(spec);
}

std::vector<BillHeaderCheck> ReceiptChecks(bool receiving) {
    std::vector<BillHeaderCheck> checks = bills::sales::HeaderChecks(false, false);
    // A caller passing true must also select naccountid, account_name, npaymethodid and
    // paytype_name, which means adding the account and payment method joins to its header select.
    if (receiving) {
        // Money cannot be received without the account it goes into and the way it came.
        checks.push_back({QStringLiteral("naccountid"), QStringLiteral("account_name"),
                          QStringLiteral("时出错: 收款账户:"), false, QStringLiteral(" 在目标账套中找不到!"), true});
        checks.push_back({QStringLiteral("npaymethodid"), QStringLiteral("paytype_name"),
                          QStringLiteral("时出错:  付款方式:"), false, QStringLiteral("在目标账套中找不到!"), true});
    }
    return checks;
}

// The caller works out forwardAmount, since each kind has its own rule. For a receivable receipt
// with 90 received, 20 discounted and 100 due it is 90 + 20 - 100 = 10.
void FillReceiptHeader(BillRun& bill, int billKind, const data::Variant& forwardAmount) {
    bills::payments::FillPayHeader(bill, billKind);
    bills::Copy(*bill.header, QStringLiteral("forwardamt"), forwardAmount);
    bills::payments::FillPayHeaderTail(bill);
}

void AddMoneyRow(BillRun& bill) { bills::payments::AddSettlement(bill, QStringLiteral("a_chargechild")); }

}  // namespace import::bills::payments
