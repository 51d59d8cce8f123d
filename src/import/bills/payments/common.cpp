#include "import/bills/payments/common.h"

#include "import/bills/purchase/common.h"

namespace shell::payments {

void SetTexts(BillKind& kind, const QString& startWord, const QString& endWord) {
    kind.startBanner = QStringLiteral("导入付款单(") + startWord + QStringLiteral(")开始");
    kind.endBanner = QStringLiteral("导入付款单(") + endWord + QStringLiteral(")结束");
    kind.checkPrefix = QStringLiteral("导入付款单 ");
    kind.linePrefix = QStringLiteral("导入付款单");
    kind.existsText = QStringLiteral("单据在目标账套已存在!");
    kind.summaryTail = QStringLiteral("张付款单(") + endWord + QStringLiteral(")数据!");
}

QString HeaderOpening() {
    return purchasebills::HeaderOpening() + QStringLiteral(" s.name as shopname, ") + MappedPartnerIds();
}

QString MappedPartnerIds() {
    return QStringLiteral(" ne.empid as nempid , nv.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,");
}

QString PartnerJoins(const QString& employJoin) {
    return QStringLiteral("   left join employ e on m.exemanid=e.empid ") + employJoin +
           QStringLiteral("   left join client v on m.clientid=v.clientid ") +
           QStringLiteral("   left join #trader nv on v.shortname = nv.name ") +
           QStringLiteral("   left join shop s on m.shopid=s.shopid ") +
           QStringLiteral("   left join #shop ns on s.name = ns.name ") +
           QStringLiteral("   left join operator op on m.opid = op.opid ") +
           QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
           QStringLiteral("   left join department dep on m.departmentid = dep.id ") +
           QStringLiteral("   left join #department ndep on dep.name = ndep.name ") +
           QStringLiteral("   left join bank b on m.bankid = b.bankid ") +
           QStringLiteral("   left join #account nb  on b.name = nb.name ");
}

QString PayLineSql() {
    return QStringLiteral(" select d.*,") +
           QStringLiteral(" v.billcode as referbillcode,v.billdate,v.recievedate, v.total,v.totalrcvd - d.amount as totalrcvd,") +
           QStringLiteral(" v.shouldpayamt + d.amount as shouldpayamt ") + QStringLiteral(" from paydetail d ") +
           QStringLiteral(" left outer join v_payselectbill v on d.refertype = v.billtypeid and d.referbillid = v.billid ") +
           QStringLiteral(" where d.payid = ");
}

void SetPayFlow(BillKind& kind, int ispp) {
    kind.headerTail = QStringLiteral(" and m.ispp = ") + QString::number(ispp) + QStringLiteral(" ") +
                      QStringLiteral(" order by m.payid ");
    kind.sourceKeyColumn = QStringLiteral("payid");
    kind.lineSql = PayLineSql();
}

std::vector<BillHeaderCheck> HeaderChecks(bool paying) {
    std::vector<BillHeaderCheck> checks = purchasebills::HeaderChecks(false, false);
    if (paying) {
        checks.push_back({QStringLiteral("naccountid"), QStringLiteral("account_name"),
                          QStringLiteral("时出错: 付款账户:"), false, QStringLiteral(" 在目标账套中找不到!"), true});
        checks.push_back({QStringLiteral("npaymethodid"), QStringLiteral("paytype_name"),
                          QStringLiteral("时出错:  付款方式:"), false, QStringLiteral("在目标账套中找不到!"), true});
    }
    return checks;
}

bool SettledBillFound(TMigrationBase& base, BillRun& bill, QString& message) {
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

bool FillSettledBill(BillRun& bill) {
    if (bill.refKind == 0) return false;
    data::TADOQuery& l = bill.LineTable();
    bills::Copy(l, QStringLiteral("referbilltype"), bill.refKind);
    bills::Copy(l, QStringLiteral("referbillid"), bill.refBillId);
    // A payment settles the bill as a whole, never one of its lines.
    bills::Copy(l, QStringLiteral("referitemno"), 0);
    return true;
}

void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source) {
    for (int i = 1; i <= 15; ++i) {
        const QString column = QStringLiteral("userdef") + QString::number(i);
        bills::Copy(target, column, source(column));
    }
}

void FillPayHeader(BillRun& bill, int billKind) {
    data::TADOQuery& h = *bill.header;
    auto copy = [&](const QString& target, const QString& source) { bills::Copy(h, target, bill.Bill(source)); };
    bills::Copy(h, QStringLiteral("billkind"), billKind);
    bills::Copy(h, QStringLiteral("billstate"), 0);
    copy(QStringLiteral("billcode"), QStringLiteral("code"));
    copy(QStringLiteral("billdate"), QStringLiteral("billdate"));
    copy(QStringLiteral("traderid"), QStringLiteral("ntraderid"));
    copy(QStringLiteral("shopid"), QStringLiteral("nshopid"));
    copy(QStringLiteral("empid"), QStringLiteral("nempid"));
    copy(QStringLiteral("opid"), QStringLiteral("nopid"));
    copy(QStringLiteral("departmentid"), QStringLiteral("ndepartmentid"));
    copy(QStringLiteral("amount"), QStringLiteral("amount"));
    copy(QStringLiteral("disc"), QStringLiteral("disc"));
    copy(QStringLiteral("discamt"), QStringLiteral("discamount"));
    copy(QStringLiteral("factamt"), QStringLiteral("factamount"));
}

void FillPayHeaderTail(BillRun& bill) {
    CopyUserFields(*bill.header, [&](const QString& column) { return bill.Bill(column); });
    bills::Copy(*bill.header, QStringLiteral("remark"), bill.Bill(QStringLiteral("memo")));
}

void AddSettlement(BillRun& bill, const QString& table) {
    data::TADOQuery& c = bill.AppendChild(table);
    auto copy = [&](const QString& target, const QString& source) { bills::Copy(c, target, bill.Bill(source)); };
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

void FillPayLine(BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    const data::Variant amount = bill.Line(QStringLiteral("amount"));
    bills::Copy(l, QStringLiteral("moneyid"), 0);
    bills::Copy(l, QStringLiteral("amount"), amount);
    bills::Copy(l, QStringLiteral("lcamount"), amount);
    // Nothing of the bill is written yet: this is its first line, which carries the discount.
    if (bill.linesCached == 0) {
        bills::Copy(l, QStringLiteral("disc"), bill.Bill(QStringLiteral("disc")));
        const data::Variant discount = bill.Bill(QStringLiteral("discamount"));
        bills::Copy(l, QStringLiteral("discamt"), discount);
        // A NULL amount or discount cannot be subtracted: it refuses the bill.
        bills::Copy(l, QStringLiteral("factamt"),
                    bill.LineNumber(QStringLiteral("amount")) - bill.BillNumber(QStringLiteral("discamount")));
        bills::Copy(l, QStringLiteral("lcfactamt"), l.FieldByName(QStringLiteral("factamt"))->Value());
    } else {
        bills::Copy(l, QStringLiteral("disc"), 100);
        bills::Copy(l, QStringLiteral("discamt"), 0);
        bills::Copy(l, QStringLiteral("factamt"), amount);
        bills::Copy(l, QStringLiteral("lcfactamt"), amount);
    }
    bills::Copy(l, QStringLiteral("referbillcode"), bill.Line(QStringLiteral("referbillcode")));
    CopyUserFields(l, [&](const QString& column) { return bill.Line(column); });
}

}  // namespace shell::payments
