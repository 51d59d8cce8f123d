/*
 * Builds the parts that payment, receipt and offset bills have in common, in two groups. The first
 * works before the run: it fills a BillKind with message texts, the header select, the source key
 * filter and the line select, whose column aliases the later steps read by name. The second works
 * on one BillRun at a time: a check looks up the bill a line settles, then the fill functions copy
 * the source header and line into the target rows. A column added to or dropped from a select
 * therefore has to be matched in the checks and fills that name it.
 */
#include "import/bills/payments/common.h"

#include "import/bills/common/trade_bills.h"

namespace import::bills::payments {

void SetTexts(BillKind& kind, const QString& startWord, const QString& endWord) {
    SetSettlementTexts(kind, QStringLiteral("付款单"), startWord, endWord);
}

// The start banner takes startWord, while the end banner and the summary take endWord. With 付款单, A
// and B the banners read 导入付款单(A)开始 and 导入付款单(B)结束. checkPrefix ends in a blank and linePrefix
// does not.
void SetSettlementTexts(BillKind& kind, const QString& billWord, const QString& startWord, const QString& endWord) {
    kind.startBanner = QStringLiteral("导入") + billWord + QStringLiteral("(") + startWord + QStringLiteral(")开始");
    kind.endBanner = QStringLiteral("导入") + billWord + QStringLiteral("(") + endWord + QStringLiteral(")结束");
    kind.checkPrefix = QStringLiteral("导入") + billWord + QStringLiteral(" ");
    kind.linePrefix = QStringLiteral("导入") + billWord;
    kind.existsText = QStringLiteral("单据在目标账套已存在!");
    kind.summaryTail = QStringLiteral("张") + billWord + QStringLiteral("(") + endWord + QStringLiteral(")数据!");
}

QString HeaderOpening() {
    return bills::common::HeaderOpening() + QStringLiteral(" s.name as shopname, ") + MappedPartnerIds();
}

// The text ends in a comma, so a caller must append at least one more column. The aliases ne, nv,
// ns and nop must come from the joins used with it.
QString MappedPartnerIds() {
    return QStringLiteral(" ne.empid as nempid , nv.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,");
}

// The account joins are already included, so a caller adds only the pay method joins when it needs
// them.
QString PartnerJoins() {
    bills::common::PartnerJoinSpec spec;
    spec.trader = bills::common::PartnerJoinSpec::Trader::Supplier;
    spec.project = false;
    return bills::common::PartnerJoins(spec) + bills::common::AccountJoins();
}

// The line's own amount is taken back out of the view's totals, giving the bill as it stands
// without this line: with totalrcvd 70, shouldpayamt 30 and a line of 20, the select yields 50 and
// 50. The outer join keeps a line whose bill is not in the view, with NULL in the bill's columns.
// The text stops after "where", so a condition has to follow.
bills::common::LineSql SettlingLineSql(const QString& detailTable, const QString& billView, const QString& keyColumn) {
    return {QStringLiteral(R"( select d.*,
          v.billcode as referbillcode,v.billdate,v.recievedate, v.total,v.totalrcvd - d.amount as totalrcvd,
          v.shouldpayamt + d.amount as shouldpayamt
        from %1 d
          left outer join %2 v on d.refertype = v.billtypeid and d.referbillid = v.billid
        where )")
                .arg(detailTable, billView),
            QStringLiteral("d"), keyColumn};
}

void SetPayFlow(BillKind& kind, int ispp) {
    bills::common::SetSourceKey(kind, QStringLiteral("payid"), QStringLiteral("m"), QStringLiteral(" and m.ispp = %1").arg(ispp));
    // The same ispp filter as in the source key, but without the alias m, because this text names
    // the table itself.
    kind.codeSource = QStringLiteral("pay where ispp = %1").arg(ispp);
    // The payment kinds read ispp 0, 1 and 2 alone.
    kind.leftOut = {{QStringLiteral("pay"), QStringLiteral("m.ispp is null or m.ispp not in (0, 1, 2)"),
                     QStringLiteral("ispp")}};
    // Reads the kind's sourceKeyColumn, so it must stay after SetSourceKey.
    kind.lineSql = SettlingLineSql(QStringLiteral("paydetail"), QStringLiteral("v_payselectbill"), kind.sourceKeyColumn);
}

void SetPaySelect(BillKind& kind, int ispp, bool paying) {
    kind.headerSql.columns = HeaderOpening() + QStringLiteral(R"(
          ndep.departmentid as ndepartmentid,nb.accountid as naccountid)");
    kind.headerSql.from = QStringLiteral("pay m") + PartnerJoins();
    // These columns use the aliases npt and pt, so they and the pay method joins must be added
    // together. The list so far ends without a comma, which is why this piece starts with one.
    if (paying) {
        kind.headerSql.columns += QStringLiteral(R"(,b.name as account_name,
          npt.paymethodid as npaymethodid,pt.name as paytype_name , b.bankname,b.bankcode)");
        kind.headerSql.from += bills::common::PayMethodJoins();
    }
    kind.headerSql.columns += QStringLiteral(R"(
        )");
    SetPayFlow(kind, ispp);
}

// The two extra checks read naccountid and npaymethodid and name the failure by account_name and
// paytype_name. The header select must supply these columns, so paying here has to agree with
// paying in SetPaySelect.
std::vector<BillHeaderCheck> HeaderChecks(bool paying) {
    std::vector<BillHeaderCheck> checks = bills::common::HeaderChecks(false, false);
    if (paying) {
        checks.push_back({QStringLiteral("naccountid"), QStringLiteral("account_name"),
                          QStringLiteral("时出错: 付款账户:"), false, QStringLiteral(" 在目标账套中找不到!"), true});
        checks.push_back({QStringLiteral("npaymethodid"), QStringLiteral("paytype_name"),
                          QStringLiteral("时出错:  付款方式:"), false, QStringLiteral("在目标账套中找不到!"), true});
    }
    return checks;
}

// Works in three steps, each of which can refuse the line: a reference type must be given, the
// referred bill must pass ReferredBillWritten, and FindRefBill must find it by its code. The first
// two receive message themselves; only the last failure is worded here from reason. A type outside
// the switch, such as 5, is accepted after the first step without a lookup.
bool SettledBillFound(TMigration& base, BillRun& bill, QString& message) {
    if (!bills::ReferenceTypeGiven(bill, message)) return false;
    QString kindName;
    switch (bill.Line(QStringLiteral("refertype")).AsInteger()) {
        case 7: kindName = QStringLiteral("采购收货单"); break;
        case 8: kindName = QStringLiteral("采购退货单"); break;
        case 2: kindName = QStringLiteral("销售开单"); break;
        case 4: kindName = QStringLiteral("销售退货单"); break;
        case 28: kindName = QStringLiteral("代销结算单"); break;
        case 17: kindName = QStringLiteral("费用开支单"); break;
        case 18: kindName = QStringLiteral("其它收入单"); break;
        case 43: kindName = QStringLiteral("采购费用分摊单"); break;
        default: return true;
    }
    if (!bills::ReferredBillWritten(base, bill, kindName, message)) return false;
    QString reason;
    if (base.FindRefBill(kindName, bill.Line(QStringLiteral("referbillcode")).AsString(), 0, QString(), QString(),
                         bill.refKind, bill.refBillId, reason))
        return true;
    message = bill.Failure(reason);
    return false;
}

// Each pair names the target field first and the source column second, so discamt is taken from
// discamount.
void FillPayHeader(BillRun& bill, int billKind) {
    bills::FillPartnerHeader(bill, billKind, false);
    bills::common::CopyHeader(bill, {{QStringLiteral("amount"), QStringLiteral("amount")},
                             {QStringLiteral("disc"), QStringLiteral("disc")},
                             {QStringLiteral("discamt"), QStringLiteral("discamount")},
                             {QStringLiteral("factamt"), QStringLiteral("factamount")}});
}

void FillPayHeaderTail(BillRun& bill) {
    bills::common::CopyHeaderUserFields(bill);
    bills::common::CopyHeader(bill, {{QStringLiteral("remark"), QStringLiteral("memo")}});
}

void FillOffsetHeader(BillRun& bill, int billKind) {
    data::TADOQuery& h = *bill.header;
    bills::FillPartnerHeader(bill, billKind);
    bills::Copy(h, QStringLiteral("moneyid"), 0);
    // With the rate fixed at 1, lcamount can take the same source column as amount: 250 gives 250
    // in both.
    bills::Copy(h, QStringLiteral("exrate"), 1);
    bills::common::CopyHeader(bill, {{QStringLiteral("amount"), QStringLiteral("amount")},
                             {QStringLiteral("lcamount"), QStringLiteral("amount")}});
    FillPayHeaderTail(bill);
}

void FillOffsetLine(BillRun& bill) {
    // What a line offsets is its amount: a line without one refuses the bill.
    const data::Variant amount = bill.LineNumber(QStringLiteral("amount"));
    bills::Copy(bill.LineTable(), QStringLiteral("amount"), amount);
    bills::Copy(bill.LineTable(), QStringLiteral("lcamount"), amount);
    bills::common::CopyLineUserFields(bill);
    // A line settles the bill as a whole, never one of its lines; only a settled bill's code is kept.
    bills::common::FillReference(bill, bills::common::ReferredItem::WholeBill, true);
}

// The values come from the source header, not from a line. bankname, bankcode and npaymethodid
// must be in the header select, which SetPaySelect ensures only with paying. Post comes last, once
// the row's fields are set.
void AddSettlement(BillRun& bill, const QString& table) {
    data::TADOQuery& c = bill.AppendChild(table);
    const bills::common::FromBill copy{c, bill};
    bills::Copy(c, QStringLiteral("moneyid"), 0);
    bills::Copy(c, QStringLiteral("exrate"), 1);
    copy(QStringLiteral("accountid"), QStringLiteral("naccountid"));
    copy(QStringLiteral("bank"), QStringLiteral("bankname"));
    copy(QStringLiteral("bankaccno"), QStringLiteral("bankcode"));
    copy(QStringLiteral("checkno"), QStringLiteral("checkno"));
    copy(QStringLiteral("amount"), QStringLiteral("amount"));
    copy(QStringLiteral("lcamount"), QStringLiteral("amount"));
    bills::Copy(c, QStringLiteral("covtmoneyid"), 0);
    bills::Copy(c, QStringLiteral("covtexrate"), 1);
    copy(QStringLiteral("covtamount"), QStringLiteral("amount"));
    copy(QStringLiteral("paymethodid"), QStringLiteral("npaymethodid"));
    c.Post();
}

// Take a bill with discamount 20 and lines of 500 and 300. The first line gets discamt 20 and
// factamt 480; the second gets disc 100, discamt 0 and factamt 300. The header's discount is thus
// counted once, however many lines the bill has. This depends on linesCached still being 0 while
// the first line is filled.
void FillPayLineAmounts(BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    // Every line settles an amount: one without any refuses the bill, the first or a later one.
    const data::Variant amount = bill.LineNumber(QStringLiteral("amount"));
    bills::Copy(l, QStringLiteral("moneyid"), 0);
    bills::Copy(l, QStringLiteral("amount"), amount);
    bills::Copy(l, QStringLiteral("lcamount"), amount);
    // Nothing of the bill is written yet: this is its first line, which carries the discount.
    if (bill.linesCached == 0) {
        bills::Copy(l, QStringLiteral("disc"), bill.Bill(QStringLiteral("disc")));
        const data::Variant discount = bill.Bill(QStringLiteral("discamount"));
        bills::Copy(l, QStringLiteral("discamt"), discount);
        // A NULL discount cannot be subtracted: it refuses the bill.
        bills::Copy(l, QStringLiteral("factamt"), amount - bill.BillNumber(QStringLiteral("discamount")));
        // Read back from the target row, so factamt must be set before this.
        bills::Copy(l, QStringLiteral("lcfactamt"), l.FieldByName(QStringLiteral("factamt"))->Value());
    } else {
        bills::Copy(l, QStringLiteral("disc"), 100);
        bills::Copy(l, QStringLiteral("discamt"), 0);
        bills::Copy(l, QStringLiteral("factamt"), amount);
        bills::Copy(l, QStringLiteral("lcfactamt"), amount);
    }
}

void FillPayLine(BillRun& bill) {
    FillPayLineAmounts(bill);
    bills::common::CopyLine(bill, {{QStringLiteral("referbillcode"), QStringLiteral("referbillcode")}});
    bills::common::CopyLineUserFields(bill);
}

}  // namespace import::bills::payments
