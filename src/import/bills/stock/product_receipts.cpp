// The product receipts of the current period: inproduct/indetail into i_otherin and
// i_otherindetail, each filed under the in/out type "产品进仓".
#include "import/bills/stock/common.h"

namespace import::bills::stock {

namespace {

// The target's in/out type of product receipts, made inbound when the target lacks it. It is
// written at once, outside every bill's transaction, so a later run finds it again.
int ProductReceiptType(TMigration& base) {
    std::unique_ptr<data::TADOQuery> types =
        base.NewTargetQuery(QStringLiteral("select * from l_iotype where name ='产品进仓' "), true);
    if (types->Eof()) {
        const int key = base.GetNewKey(QStringLiteral("L_IOTYPE"));
        types->Append();
        bills::Copy(*types, QStringLiteral("iotypeid"), key);
        bills::Copy(*types, QStringLiteral("name"), QStringLiteral("产品进仓"));
        bills::Copy(*types, QStringLiteral("code"), QStringLiteral("产品进仓"));
        bills::Copy(*types, QStringLiteral("ioflag"), 1);
        types->Post();
    }
    return types->FieldByName(QStringLiteral("iotypeid"))->AsInteger();
}

}  // namespace

void ImportProductReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    const int ioTypeId = ProductReceiptType(m);
    BillKind kind;
    SetTexts(kind, QStringLiteral("产品进仓单"));
    kind.headerSql = OneStoreHeaderSql(QStringLiteral("inproduct"), QStringLiteral("exemanid"), QStringLiteral("insid"));
    kind.storeKeyColumn = QStringLiteral("insid");
    SetStockFlow(kind, QStringLiteral("i_otherin"), QStringLiteral("I_OTHERIN"), QStringLiteral("i_otherindetail"),
                 QStringLiteral("indetail"), QStringLiteral("inproductid"));
    kind.headerChecks = OneStoreChecks();
    // Goods received from production may be costed one by one: no costing check here.
    kind.lineChecks = GoodsLineChecks(false);
    kind.fillHeader = [ioTypeId](TMigration&, BillRun& bill) {
        FillOneStoreHeader(bill, 1);
        bills::Copy(*bill.header, QStringLiteral("iotypeid"), ioTypeId);
        CopyHeader(bill, {{QStringLiteral("amount"), QStringLiteral("totalamt")}});
        CopyHeaderTail(bill);
    };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        CopyGoodsIds(bill);
        CopyLine(bill, {{QStringLiteral("price"), QStringLiteral("price")},
                        {QStringLiteral("quantity"), QStringLiteral("quantity")},
                        {QStringLiteral("amount"), QStringLiteral("amount")},
                        {QStringLiteral("unitprice"), QStringLiteral("unitprice")},
                        {QStringLiteral("batchcode"), QStringLiteral("batchcode")},
                        {QStringLiteral("productdate"), QStringLiteral("produceddate")},
                        {QStringLiteral("validdate"), QStringLiteral("validdate")}});
        bills::CopyUnitQuantity(bill);
        CopyLineUserFields(bill);
    };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::stock
