/*
 * Shared checks, SQL pieces and row fills for trade bills with a vendor and goods lines.
 * FillCommonHeader writes the columns the headers share, and FillPurchaseBillHeader builds on it;
 * FillCommonLine fills goods, prices and amounts, while FillStoreAndReference adds what depends on
 * the bill's store and the line's found reference. The lc columns repeat the plain figures, in
 * keeping with the fixed exchange rate of 1.
 */
#include "import/bills/common/trade_bills.h"

#include "data/variant.h"
#include "core/services/rounding.h"

namespace import::bills::common {

// The store and account checks read nstoreid and naccountid, so ask for them only when the kind's
// select list supplies those columns and their names.
std::vector<BillHeaderCheck> HeaderChecks(bool store, bool account) {
    std::vector<BillHeaderCheck> checks = {
        {QStringLiteral("ntraderid"), QStringLiteral("vendor_shortname"), QStringLiteral(" 时出错: 供应商")},
        {QStringLiteral("nopid"), QStringLiteral("opname"), QStringLiteral(" 时出错: 操作员")},
        {QStringLiteral("nshopid"), QStringLiteral("shopname"), QStringLiteral(" 时出错: 分支机构")},
        {QStringLiteral("nempid"), QStringLiteral("exeman_name"), QStringLiteral(" 时出错: 业务员"), true},
    };
    if (store)
        checks.push_back({QStringLiteral("nstoreid"), QStringLiteral("store_name"), QStringLiteral(" 时出错: 仓库"), true});
    if (account)
        checks.push_back(
            {QStringLiteral("naccountid"), QStringLiteral("account_name"), QStringLiteral(" 时出错: 付款账户"), true});
    return checks;
}

QString HeaderOpening() {
    // Ends in a comma, so the caller must append further columns; its joins must provide the
    // aliases m, op, e and v.
    return QStringLiteral("m.*,op.opname,e.name as exeman_name, v.code as vendor_code, v.shortname as vendor_shortname, ");
}

std::vector<BillKind::LeftOut> OrdersLeftOut(const QString& table) {
    // The two conditions never overlap: a dsorder of 'X' meets the first, 'T' with a NULL
    // billstatus the second, and a NULL dsorder neither. Both expect the table under alias p.
    return {{table, QStringLiteral("p.dsorder is not null and p.dsorder not in ('F', 'T')"), QStringLiteral("dsorder")},
            {table, QStringLiteral("p.dsorder = 'T' and p.billstatus is null"), QStringLiteral("billstatus")}};
}

void FillCommonHeader(BillRun& bill, const QString& contactColumn) {
    data::TADOQuery& h = *bill.header;
    bills::FillPartnerHeader(bill, 1);
    bills::common::CopyHeader(bill, {{QStringLiteral("projectid"), QStringLiteral("nprojectid")}});
    bills::Copy(h, QStringLiteral("moneyid"), 0);
    bills::Copy(h, QStringLiteral("exrate"), 1);
    bills::common::CopyHeader(bill, {{QStringLiteral("contactphone"), QStringLiteral("phone")}});
    const data::Variant linkman = bill.Bill(QStringLiteral("linkman_name"));
    // Only a NULL linkman name falls back to contator; an empty one is still taken.
    bills::Copy(h, contactColumn, linkman.IsNull() ? bill.Bill(QStringLiteral("contator")) : linkman);
    bills::common::CopyHeaderUserFields(bill);
    bills::common::CopyHeader(bill, {{QStringLiteral("remark"), QStringLiteral("memo")}});
}

void FillPurchaseBillHeader(BillRun& bill) {
    FillCommonHeader(bill, QStringLiteral("linkman"));
    bills::common::CopyHeader(bill, {{QStringLiteral("notetype"), QStringLiteral("billtypeid")},
                             {QStringLiteral("contactfax"), QStringLiteral("fax")}});
}

void FillCommonLine(BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    const bills::common::FromLine copy{l, bill};
    copy(QStringLiteral("goodsid"), QStringLiteral("ngoodsid"));
    copy(QStringLiteral("skuid"), QStringLiteral("skuid"));
    copy(QStringLiteral("unitid"), QStringLiteral("nunitid"));
    static const QString same[] = {QStringLiteral("price"),    QStringLiteral("quantity"),  QStringLiteral("disc"),
                                   QStringLiteral("taxrate"),  QStringLiteral("amount"),    QStringLiteral("unitprice"),
                                   QStringLiteral("taxamt"),   QStringLiteral("goodsamt"),  QStringLiteral("batchcode"),
                                   QStringLiteral("validdate")};
    // These pass through LineValue, so a NULL amount, taxamt or goodsamt refuses the bill, while a
    // NULL disc or validdate is simply copied.
    for (const QString& column : same) copy(column, column);
    // A NULL tax rate means no tax; a NULL price cannot be taxed and refuses the bill.
    const data::Variant taxFactor(bills::TaxFactor(bill));
    // With a tax factor of 1.13, a unitprice of 10 gives a taxprice of 11.3, kept to six decimals.
    const data::Variant taxPrice(RoundValue((bill.LineNumber(QStringLiteral("unitprice")) * taxFactor).AsDecimal(), 6));
    bills::Copy(l, QStringLiteral("taxprice"), taxPrice);
    bills::Copy(l, QStringLiteral("lctaxprice"), taxPrice);
    copy(QStringLiteral("lcprice"), QStringLiteral("price"));
    copy(QStringLiteral("lcunitprice"), QStringLiteral("unitprice"));
    copy(QStringLiteral("lcamount"), QStringLiteral("amount"));
    copy(QStringLiteral("lctaxamt"), QStringLiteral("taxamt"));
    copy(QStringLiteral("lcgoodsamt"), QStringLiteral("goodsamt"));
    bills::CopyUnitQuantity(bill);
    copy(QStringLiteral("productdate"), QStringLiteral("produceddate"));
    copy(QStringLiteral("origtaxprice"), QStringLiteral("nprice"));
    // nprice already includes tax, so the factor is divided out here: 22.6 at a factor of 1.13
    // gives 20. Read through LineNumber, a NULL nprice refuses the bill, although the copy above
    // would let it pass.
    bills::Copy(l, QStringLiteral("origprice"), bill.LineNumber(QStringLiteral("nprice")) / taxFactor);
    bills::Copy(l, QStringLiteral("islargess"), bills::LineFlag(bill, QStringLiteral("ispresent")));
    bills::common::CopyLineUserFields(bill);
}

void FillStoreAndReference(BillRun& bill) {
    // Each line takes the mapped store of its bill header, not one of its own.
    bills::Copy(bill.LineTable(), QStringLiteral("storeid"), bill.Bill(QStringLiteral("nstoreid")));
    bills::common::FillReference(bill, bills::common::ReferredItem::SourceLine, true);
}

}  // namespace import::bills::common
