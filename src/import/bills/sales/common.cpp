/*
 * Builds the pieces from which the sales-side imports put together their bill descriptions: header
 * checks, SQL fragments, target tables and the payment row. Most of it adapts the shared
 * trade-bill builders by making the trader a customer instead of a supplier. The SQL fragments
 * depend on one another through table aliases, so a select list and its joins have to change
 * together. The due date is worked out from the target header, which ties it to the header having
 * been filled first.
 */
#include "import/bills/sales/common.h"

#include <cmath>

#include "core/services/rounding.h"

namespace import::bills::sales {

std::vector<BillHeaderCheck> HeaderChecks(bool store, bool account) {
    // The same partners as a purchase bill, but the trader is a customer.
    std::vector<BillHeaderCheck> checks = bills::common::HeaderChecks(store, account);
    // Overwrites the first check in place, so it relies on the shared list being non-empty and
    // starting with the trader. If that order changed, another check would be lost and the
    // supplier check would remain.
    checks.front() = {QStringLiteral("ntraderid"), QStringLiteral("client_shortname"), QStringLiteral(" 时出错: 客户")};
    return checks;
}

QString PartnerJoins(const QString& alias) {
    bills::common::PartnerJoinSpec spec;
    spec.alias = alias;
    spec.trader = bills::common::PartnerJoinSpec::Trader::Customer;
    return bills::common::PartnerJoins(spec);
}

QString LinkmanJoin(const QString& alias) {
    return QStringLiteral(" left join crm_linkman lm on %1.linkmanid = lm.id ").arg(alias);
}

bills::common::LineSql BillLineSql(const QString& lineTable, const QString& sourceKeyColumn) {
    return bills::common::GoodsLineSql(
        QStringLiteral(" dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid"), lineTable,
        sourceKeyColumn);
}

// Covers everything after the header select. It does not touch headerSql, so a caller sets the
// columns and joins itself.
void SetSaleBillFlow(BillKind& kind, const QString& sourceKeyColumn, const bills::common::LineSql& lineSql) {
    bills::common::SetSourceKey(kind, sourceKeyColumn);
    kind.lineSql = lineSql;
    kind.headerTable = QStringLiteral("s_sale");
    kind.keyName = QStringLiteral("S_SALE");
    kind.tables = {QStringLiteral("s_saledetail")};
    kind.lineTable = QStringLiteral("s_saledetail");
}

void SetAccountSaleSelect(BillKind& kind, const QString& sourceTable, const QString& sourceKeyColumn,
                          const QString& lineTable) {
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, c.code as client_code, c.shortname as client_shortname,
          s.name as shopname,w.name as store_name, b.name as account_name, lm.name as linkman_name,
          ne.empid as nempid , nc.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid,nb.accountid as naccountid
        )");
    // The source table gets the alias m because the select list, the store column and the account
    // joins all refer to it by that name.
    kind.headerSql.from = sourceTable + QStringLiteral(" m") + PartnerJoins(QStringLiteral("m")) +
                          bills::common::StoreJoins(QStringLiteral("m.storeid")) + AccountJoins() + LinkmanJoin(QStringLiteral("m"));
    SetSaleBillFlow(kind, sourceKeyColumn, BillLineSql(lineTable, sourceKeyColumn));
}

QString PaymentRowSql(BillRun& bill, const QDate& payDate, const QString& amount) {
    return bills::common::PaymentRowSql(QStringLiteral("s_salechild"), bill, payDate, amount);
}

// Reads billdate and termdays from the target header, so fillHeader must have written them. A bill
// of 10 January with 30 days falls due on 9 February.
QDate DueDate(const BillRun& bill) {
    const data::TADOQuery& h = *bill.header;
    return h.FieldByName(QStringLiteral("billdate"))
        ->AsDateTime()
        .date()
        .addDays(h.FieldByName(QStringLiteral("termdays"))->AsInteger());
}

BillHeaderCheck Required(const QString& idColumn, const QString& nameColumn, const QString& label) {
    return {idColumn, nameColumn, label};
}

BillHeaderCheck Optional(const QString& idColumn, const QString& nameColumn, const QString& label) {
    // The trailing true is the sole difference from Required.
    return {idColumn, nameColumn, label, true};
}

void FillPartners(BillRun& bill, int billKind) {
    bills::FillPartnerHeader(bill, billKind);
    bills::Copy(*bill.header, QStringLiteral("moneyid"), 0);
}

}  // namespace import::bills::sales
