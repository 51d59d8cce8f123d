/*
 * Supplies the parts of a purchase-side bill description that do not differ between kinds, and
 * small helpers for filling its rows. The select opening and the joins are text fragments that a
 * caller concatenates, so they agree on the alias m for the source header. The fill helpers write
 * into the current target row of a running bill.
 */
#include "import/bills/purchase2_common.h"

#include "import/bills/purchase_common.h"

namespace shell::purchase2 {

void SetFamily(BillKind& kind, const QString& word, const QString& sourceKeyColumn, const QString& headerTable,
               const QString& keyName, const QString& lineTable) {
    purchasebills::SetTexts(kind, word, QStringLiteral("单据在目标账套已存在!"));
    // With the key billid this yields " order by m.billid ", so bills are taken in ascending key
    // order.
    kind.headerTail = QStringLiteral(" order by m.") + sourceKeyColumn + QStringLiteral(" ");
    kind.sourceKeyColumn = sourceKeyColumn;
    kind.headerTable = headerTable;
    kind.keyName = keyName;
    kind.tables = {lineTable};
    kind.lineTable = lineTable;
}

QString HeaderOpening() {
    return QStringLiteral("select m.*,op.opname,e.name as exeman_name,") +
           QStringLiteral(" v.code as vendor_code, v.shortname as vendor_shortname, ");
}

QString PartnerAndStoreJoins() {
    // The target store is matched by name through left joins. A store with no match keeps its bill
    // in the result with a NULL id.
    return purchasebills::PartnerJoins() + QStringLiteral("   left join store w on m.storeid = w.storeid") +
           QStringLiteral("   left join #store nw on w.name = nw.name ");
}

void FillReference(BillRun& bill) {
    // A refKind of 0 marks a line with no resolved reference, and its three reference columns are
    // left untouched.
    if (bill.refKind == 0) return;
    data::TADOQuery& l = bill.LineTable();
    bills::Copy(l, QStringLiteral("referbilltype"), bill.refKind);
    bills::Copy(l, QStringLiteral("referbillid"), bill.refBillId);
    bills::Copy(l, QStringLiteral("referitemno"), bill.Line(QStringLiteral("referitemno")));
}

void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source) {
    for (int i = 1; i <= 15; ++i) {
        const QString column = QStringLiteral("userdef") + QString::number(i);
        bills::Copy(target, column, source(column));
    }
}

data::Variant Negated(const data::Variant& value) { return value.IsNull() ? value : -value; }

}  // namespace shell::purchase2
