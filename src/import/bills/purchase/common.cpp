#include "import/bills/purchase/common.h"

#include "data/variant.h"
#include "shell/services/rounding.h"

namespace shell::purchasebills {

void SetTexts(BillKind& kind, const QString& word, const QString& existsText) {
    kind.startBanner = QStringLiteral("导入") + word + QStringLiteral("开始");
    kind.endBanner = QStringLiteral("导入") + word + QStringLiteral("结束");
    kind.checkPrefix = QStringLiteral("导入") + word + QStringLiteral(" ");
    kind.linePrefix = QStringLiteral("导入") + word;
    kind.existsText = existsText;
    kind.summaryTail = QStringLiteral("张") + word + QStringLiteral("数据!");
}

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

void SetPurchaseBillFlow(BillKind& kind, const QString& lineTable, const QString& sourceKeyColumn,
                         const QString& afterSkuid, const QString& unitPrefix) {
    kind.headerTail = QStringLiteral(" order by m.") + sourceKeyColumn + QStringLiteral(" ");
    kind.sourceKeyColumn = sourceKeyColumn;
    kind.lineSql = BillLineColumns(afterSkuid) + LineJoins(lineTable, sourceKeyColumn);
    kind.headerTable = QStringLiteral("p_purchase");
    kind.keyName = QStringLiteral("P_PURCHASE");
    kind.tables = {QStringLiteral("p_purchasedetail")};
    kind.lineTable = QStringLiteral("p_purchasedetail");
    kind.lineChecks = PurchaseBillLineChecks(unitPrefix);
    kind.fillLine = [](TMigrationBase&, BillRun& bill) {
        FillCommonLine(bill);
        FillStoreAndReference(bill);
    };
}

QString PartnerJoins() {
    return QStringLiteral("   left join employ e on m.exemanid=e.empid ") +
           QStringLiteral("   left join #employ ne on e.name = ne.name ") +
           QStringLiteral("   left join client v on m.clientid=v.clientid ") +
           QStringLiteral("   left join #trader nv on v.shortname = nv.name ") +
           QStringLiteral("   left join shop s on m.shopid=s.shopid ") +
           QStringLiteral("   left join #shop ns on s.name = ns.name ") +
           QStringLiteral("   left join operator op on m.opid = op.opid ") +
           QStringLiteral("   left join #operator nop on op.opname = nop.opname ") +
           QStringLiteral("   left join department dep on m.departmentid = dep.id ") +
           QStringLiteral("   left join #department ndep on dep.name = ndep.name ") +
           QStringLiteral("   left join j_project pj on m.projectid = pj.projectid") +
           QStringLiteral("   left join #project npj on pj.name = npj.name ");
}

QString BillLineColumns(const QString& afterSkuid) {
    return QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, ") +
           QStringLiteral(" g.unit as goods_unit, ") +
           QStringLiteral(" u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,") +
           QStringLiteral(" dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.skuid") + afterSkuid;
}

QString LineJoins(const QString& lineTable, const QString& sourceKeyColumn) {
    return QStringLiteral(" from dbo.") + lineTable + QStringLiteral(" o left join ") +
           QStringLiteral("   dbo.goods g on o.goodsid = g.goodsid left outer join  ") +
           QStringLiteral("      dbo.goodsunit u on o.unitid = u.unitid ") +
           QStringLiteral("  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') ") +
           QStringLiteral(
               "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 ") +
           QStringLiteral(" where o.") + sourceKeyColumn + QStringLiteral(" = ");
}

void FillCommonHeader(BillRun& bill, const QString& contactColumn) {
    data::TADOQuery& h = *bill.header;
    auto copy = [&](const QString& target, const QString& source) { bills::Copy(h, target, bill.Bill(source)); };
    bills::FillPartnerHeader(bill, 1);
    copy(QStringLiteral("projectid"), QStringLiteral("nprojectid"));
    bills::Copy(h, QStringLiteral("moneyid"), 0);
    bills::Copy(h, QStringLiteral("exrate"), 1);
    copy(QStringLiteral("contactphone"), QStringLiteral("phone"));
    const data::Variant linkman = bill.Bill(QStringLiteral("linkman_name"));
    bills::Copy(h, contactColumn, linkman.IsNull() ? bill.Bill(QStringLiteral("contator")) : linkman);
    CopyUserFields(h, [&](const QString& column) { return bill.Bill(column); });
    copy(QStringLiteral("remark"), QStringLiteral("memo"));
}

void FillPurchaseBillHeader(BillRun& bill) {
    FillCommonHeader(bill, QStringLiteral("linkman"));
    bills::Copy(*bill.header, QStringLiteral("notetype"), bill.Bill(QStringLiteral("billtypeid")));
    bills::Copy(*bill.header, QStringLiteral("contactfax"), bill.Bill(QStringLiteral("fax")));
}

std::vector<BillKind::LineCheck> PurchaseBillLineChecks(const QString& unitPrefix) {
    return {bills::GoodsMapped, bills::UnitMapped(unitPrefix),
            bills::ReferenceFound({{6, QStringLiteral("采购订单")}, {22, QStringLiteral("估价入库单")}})};
}

void FillCommonLine(BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    auto copy = [&](const QString& target, const QString& source) { bills::Copy(l, target, bill.Line(source)); };
    copy(QStringLiteral("goodsid"), QStringLiteral("ngoodsid"));
    copy(QStringLiteral("skuid"), QStringLiteral("skuid"));
    copy(QStringLiteral("unitid"), QStringLiteral("nunitid"));
    for (const char* column : {"price", "quantity", "disc", "taxrate", "amount", "unitprice", "taxamt", "goodsamt",
                               "batchcode", "validdate"})
        copy(QString::fromLatin1(column), QString::fromLatin1(column));
    // A NULL tax rate means no tax; a NULL price cannot be taxed and refuses the bill.
    const data::Variant taxFactor(bills::TaxFactor(bill));
    const data::Variant taxPrice(RoundValue((bill.LineNumber(QStringLiteral("unitprice")) * taxFactor).AsFloat(), 6));
    bills::Copy(l, QStringLiteral("taxprice"), taxPrice);
    bills::Copy(l, QStringLiteral("lctaxprice"), taxPrice);
    copy(QStringLiteral("lcprice"), QStringLiteral("price"));
    copy(QStringLiteral("lcunitprice"), QStringLiteral("unitprice"));
    copy(QStringLiteral("lcamount"), QStringLiteral("amount"));
    copy(QStringLiteral("lctaxamt"), QStringLiteral("taxamt"));
    copy(QStringLiteral("lcgoodsamt"), QStringLiteral("goodsamt"));
    copy(QStringLiteral("unitquantity"), QStringLiteral("unitqty"));
    copy(QStringLiteral("unitqty1"), QStringLiteral("unitqty"));
    copy(QStringLiteral("productdate"), QStringLiteral("produceddate"));
    copy(QStringLiteral("origtaxprice"), QStringLiteral("nprice"));
    bills::Copy(l, QStringLiteral("origprice"), bill.LineNumber(QStringLiteral("nprice")) / taxFactor);
    bills::Copy(l, QStringLiteral("islargess"), data::FlagFromText(bill.Line(QStringLiteral("ispresent"))));
    CopyUserFields(l, [&](const QString& column) { return bill.Line(column); });
}

void FillStoreAndReference(BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    bills::Copy(l, QStringLiteral("storeid"), bill.Bill(QStringLiteral("nstoreid")));
    if (bill.refKind == 0) return;
    bills::Copy(l, QStringLiteral("referbilltype"), bill.refKind);
    bills::Copy(l, QStringLiteral("referbillid"), bill.refBillId);
    bills::Copy(l, QStringLiteral("referitemno"), bill.Line(QStringLiteral("referitemno")));
    bills::Copy(l, QStringLiteral("referbillcode"), bill.Line(QStringLiteral("referbillcode")));
}

QString PaymentRowSql(BillRun& bill, const QDate& payDate) {
    const QString billId = bill.header->FieldByName(QStringLiteral("billid"))->AsString();
    // The bill's total, as its header carries it; without one no payment row can be written.
    const QString amount = bill.BillNumber(QStringLiteral("totalamt")).AsString();
    return QStringLiteral("insert into p_purchasechild(billid,itemno,paydate,amount,lcamount) ") +
           QStringLiteral(" values(") + billId + QStringLiteral(",1,") + QStringLiteral("'") +
           payDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("', ") + amount + QStringLiteral(",") +
           amount + QStringLiteral(")");
}

void SetFamily(BillKind& kind, const QString& word, const QString& sourceKeyColumn, const QString& headerTable,
               const QString& keyName, const QString& lineTable) {
    SetTexts(kind, word, QStringLiteral("单据在目标账套已存在!"));
    kind.headerTail = QStringLiteral(" order by m.") + sourceKeyColumn + QStringLiteral(" ");
    kind.sourceKeyColumn = sourceKeyColumn;
    kind.headerTable = headerTable;
    kind.keyName = keyName;
    kind.tables = {lineTable};
    kind.lineTable = lineTable;
}

QString HeaderOpening() {
    return QStringLiteral("select m.*,op.opname,e.name as exeman_name,") +
           QStringLiteral(" v.code as vendor_code, v.shortname as vendor_shortname, ");
}

QString PartnerAndStoreJoins() {
    return PartnerJoins() + QStringLiteral("   left join store w on m.storeid = w.storeid") +
           QStringLiteral("   left join #store nw on w.name = nw.name ");
}

void FillReference(BillRun& bill) {
    if (bill.refKind == 0) return;
    data::TADOQuery& l = bill.LineTable();
    bills::Copy(l, QStringLiteral("referbilltype"), bill.refKind);
    bills::Copy(l, QStringLiteral("referbillid"), bill.refBillId);
    bills::Copy(l, QStringLiteral("referitemno"), bill.Line(QStringLiteral("referitemno")));
}

void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source) {
    for (int i = 1; i <= 15; ++i) {
        const QString column = QStringLiteral("userdef") + QString::number(i);
        bills::Copy(target, column, source(column));
    }
}

data::Variant Negated(const data::Variant& value) { return value.IsNull() ? value : -value; }

}  // namespace shell::purchasebills
