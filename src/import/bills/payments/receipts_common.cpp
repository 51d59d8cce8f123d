#include "import/bills/payments/receipts_common.h"

namespace shell::receipts {

QString ReceiptLineSql() {
    return QStringLiteral(" select d.*,") +
           QStringLiteral(
               " v.billcode as referbillcode,v.billdate,v.recievedate, v.total,v.totalrcvd - d.amount as totalrcvd,") +
           QStringLiteral(" v.shouldpayamt + d.amount as shouldpayamt ") + QStringLiteral(" from chargedetail d ") +
           QStringLiteral(
               " left outer join v_chargeselectbill v on d.refertype = v.billtypeid and d.referbillid = v.billid ") +
           QStringLiteral(" where d.chargeid = ");
}

void CopyReference(BillRun& bill) {
    if (bill.refKind == 0) return;
    data::TADOQuery& l = bill.LineTable();
    bills::Copy(l, QStringLiteral("referbilltype"), bill.refKind);
    bills::Copy(l, QStringLiteral("referbillid"), bill.refBillId);
    bills::Copy(l, QStringLiteral("referitemno"), 0);
    bills::Copy(l, QStringLiteral("referbillcode"), bill.Line(QStringLiteral("referbillcode")));
}

void SetReceiptTexts(BillKind& kind, const QString& startWord, const QString& endWord) {
    kind.startBanner = QStringLiteral("导入收款单(") + startWord + QStringLiteral(")开始");
    kind.endBanner = QStringLiteral("导入收款单(") + endWord + QStringLiteral(")结束");
    kind.checkPrefix = QStringLiteral("导入收款单 ");
    kind.linePrefix = QStringLiteral("导入收款单");
    kind.existsText = QStringLiteral("单据在目标账套已存在!");
    kind.summaryTail = QStringLiteral("张收款单(") + endWord + QStringLiteral(")数据!");
}

QString ReceiptOpening() {
    return QStringLiteral("select m.*,op.opname,e.name as exeman_name,") +
           QStringLiteral(" c.code as client_code, c.shortname as client_shortname, ") +
           QStringLiteral(" s.name as shopname, ") +
           QStringLiteral(" ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,");
}

QString ReceiptPartnerJoins(const QString& clientJoin) {
    return QStringLiteral("   left join employ e on m.exemanid=e.empid ") +
           QStringLiteral("   left join #employ ne  on e.name = ne.name ") + clientJoin +
           QStringLiteral("   left join #trader nc on c.shortname = nc.name ") +
           QStringLiteral("   left join shop s on m.shopid=s.shopid ") +
           QStringLiteral("   left join #shop ns on s.name = ns.name ") +
           QStringLiteral("   left join operator op on m.opid = op.opid ") +
           QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
           QStringLiteral("   left join department dep on m.departmentid = dep.id ") +
           QStringLiteral("   left join #department ndep on dep.name = ndep.name ");
}

std::vector<BillHeaderCheck> ReceiptChecks(bool receiving) {
    std::vector<BillHeaderCheck> checks = salesbills::HeaderChecks(false, false);
    if (receiving) {
        // Money cannot be received without the account it goes into and the way it came.
        checks.push_back({QStringLiteral("naccountid"), QStringLiteral("account_name"),
                          QStringLiteral("时出错: 收款账户:"), false, QStringLiteral(" 在目标账套中找不到!"), true});
        checks.push_back({QStringLiteral("npaymethodid"), QStringLiteral("paytype_name"),
                          QStringLiteral("时出错:  付款方式:"), false, QStringLiteral("在目标账套中找不到!"), true});
    }
    return checks;
}

void FillReceiptHeader(BillRun& bill, int billKind, const data::Variant& forwardAmount) {
    payments::FillPayHeader(bill, billKind);
    bills::Copy(*bill.header, QStringLiteral("forwardamt"), forwardAmount);
    payments::FillPayHeaderTail(bill);
}

void AddMoneyRow(BillRun& bill) { payments::AddSettlement(bill, QStringLiteral("a_chargechild")); }

}  // namespace shell::receipts
