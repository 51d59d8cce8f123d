// The sales returns of the current period: sreturn/returndetail into s_sale and
// s_saledetail as sale bills of kind 2, quantities and amounts with the opposite sign.
#include "import/bills/sales/common.h"
#include "core/services/rounding.h"

namespace import::bills::sales {

namespace {

// Fills one return line: identifiers, prices and rates are copied as they are, while quantities
// and amounts change sign. A source line of 3 pieces at 10 becomes -3 pieces, still at 10.
void FillReturnLine(BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    const bills::common::FromLine copy{l, bill};
    // A NULL source value stays NULL here instead of turning into 0.
    auto negate = [&](const QString& target, const QString& source) {
        bills::Copy(l, target, bills::common::Negated(bills::common::LineValue(bill, source)));
    };
    copy(QStringLiteral("goodsid"), QStringLiteral("ngoodsid"));
    copy(QStringLiteral("skuid"), QStringLiteral("skuid"));
    copy(QStringLiteral("unitid"), QStringLiteral("nunitid"));
    static const QString same[] = {QStringLiteral("price"),     QStringLiteral("disc"),      QStringLiteral("taxrate"),
                                   QStringLiteral("unitprice"), QStringLiteral("batchcode"), QStringLiteral("validdate")};
    for (const QString& column : same) copy(column, column);
    // A column belongs in this list if it counts goods or money in total. Putting a price here too
    // would cancel the sign, since minus times minus gives a positive amount.
    static const QString turned[] = {QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("taxamt"),
                                     QStringLiteral("goodsamt")};
    for (const QString& column : turned) negate(column, column);
    // Prices keep their sign; a NULL unit price cannot be taxed and refuses the bill.
    const data::Decimal taxFactor = bills::TaxFactor(bill);
    // The taxed price is worked out from the unit price and rounded to 6 places. With a factor of
    // 1.13, a unit price of 3.333333 gives 3.76666629, stored as 3.766666.
    const data::Variant taxPrice(
        RoundValue((bill.LineNumber(QStringLiteral("unitprice")) * data::Variant(taxFactor)).AsDecimal(), 6));
    bills::Copy(l, QStringLiteral("taxprice"), taxPrice);
    bills::Copy(l, QStringLiteral("lctaxprice"), taxPrice);
    copy(QStringLiteral("lcprice"), QStringLiteral("price"));
    copy(QStringLiteral("lcunitprice"), QStringLiteral("unitprice"));
    negate(QStringLiteral("lctaxamt"), QStringLiteral("taxamt"));
    negate(QStringLiteral("lcgoodsamt"), QStringLiteral("goodsamt"));
    negate(QStringLiteral("lcamount"), QStringLiteral("amount"));
    bills::CopyUnitQuantity(bill, true);
    copy(QStringLiteral("productdate"), QStringLiteral("produceddate"));
    copy(QStringLiteral("origtaxprice"), QStringLiteral("nprice"));
    // The source nprice includes tax, so dividing by the same factor removes it: 113 with a factor
    // of 1.13 gives 100. Unlike taxprice, the result is not rounded here.
    bills::Copy(l, QStringLiteral("origprice"), bill.LineNumber(QStringLiteral("nprice")) / data::Variant(taxFactor));
    bills::Copy(l, QStringLiteral("islargess"), bills::LineFlag(bill, QStringLiteral("ispresent")));
    bills::common::CopyLineUserFields(bill);
    bills::common::FillStoreAndReference(bill);
}

}  // namespace

// Writes returns into the same tables as sales, told apart by bill kind 2 and by negative amounts.
void ImportSalesReturns(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    bills::common::SetTexts(kind, QStringLiteral("销售退货单"), QStringLiteral("单据在目标账套已存在!"));
    SetAccountSaleSelect(kind, QStringLiteral("sreturn"), QStringLiteral("returnid"), QStringLiteral("dbo.returndetail"));
    kind.headerChecks = HeaderChecks(true, true);
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped(),
                       bills::ReferenceFound({{1, QStringLiteral("销售订单")},
                                       {2, QStringLiteral("销售开单")},
                                       {3, QStringLiteral("现款销售单")}})};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::common::FillPurchaseBillHeader(bill);
        data::TADOQuery& h = *bill.header;
        // Set after the shared header fill so that kind 2 is the value that stands.
        bills::Copy(h, QStringLiteral("billkind"), 2);
        // A totalamt of 300 becomes -300. With backmoney set, payamt is -300 as well, otherwise it
        // is 0 and the amount stays open.
        const data::Variant amount = bills::common::Negated(bill.Bill(QStringLiteral("totalamt")));
        // Money paid back with the return settles it at once, from the named account.
        const bool paidBack = bills::HeaderFlag(bill, QStringLiteral("backmoney")) == 1;
        const data::Variant paid = paidBack ? amount : data::Variant(0);
        bills::Copy(h, QStringLiteral("amount"), amount);
        bills::Copy(h, QStringLiteral("payamt"), paid);
        // The account is written for refunded returns alone, since without a refund no money
        // leaves an account.
        if (paidBack) bills::Copy(h, QStringLiteral("accountid"), bill.Bill(QStringLiteral("naccountid")));
        bills::Copy(h, QStringLiteral("lcamount"), amount);
        bills::Copy(h, QStringLiteral("lcpayamt"), paid);
    };
    kind.fillLine = [](TMigration&, BillRun& bill) { FillReturnLine(bill); };
    // What was not paid back stays owed to the customer, due on the bill date.
    kind.extraStatements = [](TMigration&, BillRun& bill) {
        // Depends on amount and payamt already being in the header. No value from OwedRest means
        // no payment row.
        const std::optional<QString> open = bills::common::OwedRest(bill);
        if (!open) return QStringList();
        return QStringList{PaymentRowSql(bill, DueDate(bill), *open)};
    };
    kind.sourceBillType = 4;
    kind.codeSource = QStringLiteral("sreturn");
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::sales
