// The material requisitions of the current period: drawitem/drawdetail into i_draw and
// i_drawdetail as bills of kind 1.
#include "import/bills/stock/common.h"

namespace import::bills::stock {

void ImportRequisitions(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("领料单"));
    // The salesman stands in drawmanid, which SetOneStoreKind cannot take, so the kind is
    // assembled step by step.
    kind.headerSql = OneStoreHeaderSql(QStringLiteral("drawitem"), QStringLiteral("drawmanid"), QStringLiteral("outsid"));
    kind.storeKeyColumn = QStringLiteral("outsid");
    SetStockFlow(kind, QStringLiteral("i_draw"), QStringLiteral("I_DRAW"), QStringLiteral("i_drawdetail"),
                 QStringLiteral("drawdetail"), QStringLiteral("drawitemid"));
    kind.headerChecks = OneStoreChecks();
    kind.lineChecks = GoodsLineChecks(true);
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillOneStoreHeader(bill, 1);
        CopyHeader(bill, {{QStringLiteral("amount"), QStringLiteral("totalamt")}});
        CopyHeaderTail(bill);
    };
    kind.fillLine = FillPricedLine;
    // Must match the type of drawitem in kSharedCodeKinds and the reference code the material
    // returns look up.
    kind.sourceBillType = 10;
    // Must equal the source text of the i_draw row in kSharedCodeKinds, or CodeTakenByEarlierKind
    // throws. Listed before backdraw, a requisition keeps a code both carry.
    kind.codeSource = QStringLiteral("drawitem");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::stock
