// The stocktakes of the current period: balitem/baldetail into i_balitem/i_balitemdetail.
#include "import/bills/stock/common.h"

namespace import::bills::stock {

void ImportStocktakes(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetOneStoreKind(kind, QStringLiteral("盘点单"), QStringLiteral("balitem"), QStringLiteral("balsid"),
                    QStringLiteral("baldetail"), QStringLiteral("balitemid"), QStringLiteral("i_balitem"),
                    QStringLiteral("i_balitemdetail"), QStringLiteral("I_BALITEM"));
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::Copy(*bill.header, QStringLiteral("billstate"), 0);
        bills::Copy(*bill.header, QStringLiteral("billkind"), 1);
        CopyHeader(bill, PartnerHeaderColumns());
        CopyHeader(bill, {{QStringLiteral("storeid"), QStringLiteral("nstoreid")},
                          {QStringLiteral("amount"), QStringLiteral("totalamt")}});
        CopyHeaderTail(bill);
    };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        CopyGoodsIds(bill);
        // The book quantity of the source does not carry over: the target's stock differs.
        bills::Copy(bill.LineTable(), QStringLiteral("accqty"), 0);
        CopyPricedColumns(bill);
        CopyLineUserFields(bill);
    };
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::stock
