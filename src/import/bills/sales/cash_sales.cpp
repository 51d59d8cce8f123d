// The cash sales of the current period: csale/csaledetail into s_sale and s_saledetail as
// sale bills paid in full when made.
#include "import/bills/sales/common.h"

namespace import::bills::sales {

void ImportCashSales(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    bills::common::SetTexts(kind, QStringLiteral("现款销售单"), QStringLiteral("单据在目标账套已存在!"));
    SetAccountSaleSelect(kind, QStringLiteral("csale"), QStringLiteral("csaleid"), QStringLiteral("dbo.csaledetail"));
    kind.headerChecks = HeaderChecks(true, true);
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped(), bills::NotIndividuallyCosted,
                       bills::ReferenceFound({{1, QStringLiteral("销售订单")}})};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::common::FillPurchaseBillHeader(bill);
        data::TADOQuery& h = *bill.header;
        bills::Copy(h, QStringLiteral("accountid"), bill.Bill(QStringLiteral("naccountid")));
        // Paid in full when made.
        for (const char* column : {"amount", "payamt", "lcamount", "lcpayamt"})
            bills::Copy(h, QString::fromLatin1(column), bill.Bill(QStringLiteral("totalamt")));
    };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        bills::common::FillCommonLine(bill);
        bills::common::FillStoreAndReference(bill);
    };
    kind.sourceBillType = 3;
    kind.codeSource = QStringLiteral("csale");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::sales
