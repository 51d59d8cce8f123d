// The stock requests of the current period: askdeliver/askdeliverdetail into
// d_request/d_requestdetail. The distribution bills find them there by code.
#include "import/bills/stock/common.h"

namespace import::bills::stock {

void ImportStockRequests(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    // Brings the costing check along, so a request for individually costed goods is refused like a
    // requisition for them.
    SetOneStoreKind(kind, QStringLiteral("请配单"), QStringLiteral("askdeliver"), QStringLiteral("storeid"),
                    QStringLiteral("askdeliverdetail"), QStringLiteral("askid"), QStringLiteral("d_request"),
                    QStringLiteral("d_requestdetail"), QStringLiteral("D_REQUEST"));
    // Maps the header itself rather than through FillOneStoreHeader, because a request also
    // carries billto, the delivery date as arrivedate and a responding branch, and takes no
    // project although the query selects one.
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::Copy(*bill.header, QStringLiteral("billstate"), 0);
        bills::Copy(*bill.header, QStringLiteral("billkind"), 1);
        // A request carried over is answered by the branch that made it.
        CopyHeader(bill, {{QStringLiteral("billcode"), QStringLiteral("code")},
                          {QStringLiteral("billdate"), QStringLiteral("billdate")},
                          {QStringLiteral("billto"), QStringLiteral("billto")},
                          {QStringLiteral("arrivedate"), QStringLiteral("delidate")},
                          {QStringLiteral("shopid"), QStringLiteral("nshopid")},
                          {QStringLiteral("respondshopid"), QStringLiteral("nshopid")},
                          {QStringLiteral("empid"), QStringLiteral("nempid")},
                          {QStringLiteral("opid"), QStringLiteral("nopid")},
                          {QStringLiteral("departmentid"), QStringLiteral("ndepartmentid")},
                          {QStringLiteral("storeid"), QStringLiteral("nstoreid")}});
        CopyHeaderTail(bill);
    };
    // A request moves no stock value, so its lines take quantities but no price, amount, batch or
    // dates; that is why FillPricedLine is not used.
    kind.fillLine = [](TMigration&, BillRun& bill) {
        CopyGoodsIds(bill);
        CopyLine(bill, {{QStringLiteral("quantity"), QStringLiteral("quantity")}});
        bills::CopyUnitQuantity(bill);
        CopyLineUserFields(bill);
    };
    // No codeSource goes with it: d_request has no row in kSharedCodeKinds, and
    // CodeTakenByEarlierKind answers false for an empty source.
    kind.sourceBillType = 41;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::stock
