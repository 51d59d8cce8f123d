/*
 * Assembles the parts from which the purchase importers build their BillKind: joins, keys, target
 * tables, line checks and the payment row. SetPurchaseBillFlow gives a kind its complete line
 * handling, while SetFamily sets only texts, keys and tables and leaves the line statement, checks
 * and fillers to the importer. Both record the source key column in the kind. The payment row is
 * built on request from an importer's extraStatements callback.
 */
#include "import/bills/purchase/common.h"

namespace import::bills::purchase {

QString PartnerJoins(const QString& alias) {
    bills::common::PartnerJoinSpec spec;
    spec.alias = alias;
    spec.trader = bills::common::PartnerJoinSpec::Trader::Supplier;
    return bills::common::PartnerJoins(spec);
}

QString PartnerAndStoreJoins() {
    // The store is joined on m.storeid whatever the caller does, so the header table must have the
    // alias m. Purchase orders use p and therefore call PartnerJoins directly.
    return PartnerJoins() + bills::common::StoreJoins(QStringLiteral("m.storeid"));
}

void SetPurchaseBillFlow(BillKind& kind, const QString& lineTable, const QString& sourceKeyColumn,
                         const QString& unitPrefix) {
    bills::common::SetSourceKey(kind, sourceKeyColumn);
    // The "dbo." prefix is added here, so callers pass the bare table name, such as rcvddetail.
    // The database function turns each line's refertype and referbillid into the code of the bill
    // it refers to.
    kind.lineSql = bills::common::GoodsLineSql(
        QStringLiteral(" dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.skuid"),
        QStringLiteral("dbo.") + lineTable, sourceKeyColumn);
    kind.headerTable = QStringLiteral("p_purchase");
    kind.keyName = QStringLiteral("P_PURCHASE");
    kind.tables = {QStringLiteral("p_purchasedetail")};
    kind.lineTable = QStringLiteral("p_purchasedetail");
    kind.lineChecks = PurchaseBillLineChecks(unitPrefix);
    // Purchase returns do not use this filler, because they have to change signs between these
    // same two steps.
    kind.fillLine = [](TMigration&, BillRun& bill) {
        FillCommonLine(bill);
        FillStoreAndReference(bill);
    };
}

void SetFamily(BillKind& kind, const QString& word, const QString& sourceKeyColumn, const QString& headerTable,
               const QString& keyName, const QString& lineTable) {
    // The existence text is fixed here; a kind that needs another one, as the orders do, calls
    // SetTexts itself.
    SetTexts(kind, word, QStringLiteral("单据在目标账套已存在!"));
    bills::common::SetSourceKey(kind, sourceKeyColumn);
    kind.headerTable = headerTable;
    kind.keyName = keyName;
    kind.tables = {lineTable};
    kind.lineTable = lineTable;
}

std::vector<BillKind::LineCheck> PurchaseBillLineChecks(const QString& unitPrefix) {
    // The numbers are refertype values and equal the sourceBillType of the kind referred to: 6 is
    // what the purchase order import sets. Returns accept more types and keep their own list.
    return {bills::GoodsMapped, bills::UnitMapped(unitPrefix),
            bills::ReferenceFound({{6, QStringLiteral("采购订单")}, {22, QStringLiteral("估价入库单")}})};
}

QString PaymentRowSql(const BillRun& bill, const QDate& payDate, const QString& amount) {
    return bills::common::PaymentRowSql(QStringLiteral("p_purchasechild"), bill, payDate, amount);
}

}  // namespace import::bills::purchase
