// The material returns of the current period: backdraw/backdetail into i_draw and
// i_drawdetail as bills of kind 2, with the opposite sign, each line that gives back a
// requisition's goods linked to that requisition in the target.
#include "import/bills/stock/common.h"

namespace import::bills::stock {

namespace {

// The reference code of a material requisition in the source's lines.
constexpr int kSourceRequisition = 10;

}  // namespace

void ImportMaterialReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("退料单"));
    kind.headerSql = OneStoreHeaderSql(QStringLiteral("backdraw"), QStringLiteral("backmanid"), QStringLiteral("insid"));
    kind.storeKeyColumn = QStringLiteral("insid");
    SetStockFlow(kind, QStringLiteral("i_draw"), QStringLiteral("I_DRAW"), QStringLiteral("i_drawdetail"),
                 QStringLiteral("backdetail"), QStringLiteral("backdrawid"));
    kind.headerChecks = OneStoreChecks();
    kind.lineChecks = GoodsLineChecks(true);
    // A line that gives back a requisition's goods needs that requisition, and its line with
    // the same goods, in the target.
    kind.lineChecks.push_back(bills::ReferenceFound({{kSourceRequisition, QStringLiteral("领料单")}}));
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        FillOneStoreHeader(bill, 2);
        const data::Variant amount = bill.Bill(QStringLiteral("totalamt"));
        bills::Copy(*bill.header, QStringLiteral("amount"), bills::common::Negated(amount));
        CopyHeaderTail(bill);
    };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        CopyGoodsIds(bill);
        CopyPricedColumns(bill, true);
        CopyLineUserFields(bill);
        bills::common::FillReference(bill, bills::common::ReferredItem::SourceLine, false);
    };
    kind.codeSource = QStringLiteral("backdraw");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::stock
