// The purchase expense allocations of the current period: purchaseapp/purchaseappdetail into
// p_ppurchaseapp/p_ppurchaseappdetail, with one p_ppurchaseappchild row for what is still
// unpaid. Each line that allocates to a purchase bill gets that bill's store.
#include <QHash>
#include <optional>

#include "core/services/temp_table_sql.h"
#include "import/bills/payments/common.h"
#include "import/bills/common/trade_bills.h"
#include "import/target_stores.h"

namespace import::bills::payments {

namespace {

// The source purchase bill a line allocates to, as the target knows it: its store (0 when
// the source or the target lacks it) and the target branch of its own branch (NULL when the
// target holds none of that name). Bills are many lines apart but few: a bill whose store was
// found is kept by bill code for the rest of the run.
struct ReferencedBill {
    int store = 0;
    QString sourceBranch;   // the source branch's name (null: none)
    data::Variant branch;   // its target branch
};

ReferencedBill FindReferencedBill(TMigration& base, QHash<QString, ReferencedBill>& byCode, const BillRun& bill) {
    if (bill.Line(QStringLiteral("referbillcode")).AsString().isEmpty()) return {};
    const QString code = bill.Line(QStringLiteral("referbillcode")).AsString();
    const auto cached = byCode.constFind(code);
    if (cached != byCode.constEnd()) return *cached;
    QString table;
    switch (bill.Line(QStringLiteral("refertype")).AsInteger()) {
        case 7: table = QStringLiteral("recieved"); break;
        case 8: table = QStringLiteral("preturn"); break;
        default: table = QStringLiteral("crecieved"); break;
    }
    std::unique_ptr<data::TADOQuery> q = base.NewSourceQuery(
        QStringLiteral("select s.name as storename, sh.name as src_shop, ns.shopid as nshopid from ") + table +
            QStringLiteral(" m join store s on m.storeid = s.storeid left join shop sh on isnull(s.shopid, m.shopid) = sh.shopid"
                           " left join #shop ns on sh.name = ns.name where m.code =") +
            TSqlText(code),
        true);
    ReferencedBill found;
    const QString storeName = q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("storename"))->AsString();
    found.store = base.GetStoreIdByName(storeName).AsInteger();
    if (!q->IsEmpty()) {
        found.branch = q->FieldByName(QStringLiteral("nshopid"))->Value();
        if (!q->FieldByName(QStringLiteral("src_shop"))->IsNull())
            found.sourceBranch = q->FieldByName(QStringLiteral("src_shop"))->AsString();
    }
    if (found.store > 0) byCode.insert(code, found);
    return found;
}

// The store a line allocating to a purchase bill gets: that bill's store, as the branch its
// source store belongs to holds it (that bill's branch where the store names none), as the
// purchase bill's own store was decided (the allocation may belong to another branch than the
// goods it allocates to); a line whose store's only namesakes lie in another branch refuses
// the allocation, naming them.
struct AllocatedStores {
    explicit AllocatedStores(TMigration& base) : stores(base) {}
    QHash<QString, ReferencedBill> byCode;
    TargetStores stores;
    int decided = 0;   // the store of the line checked last

    bool Decide(TMigration& base, BillRun& bill, QString& message) {
        const ReferencedBill referenced = FindReferencedBill(base, byCode, bill);
        decided = referenced.store;
        if (decided <= 0) return true;
        QString reason;
        const std::optional<qint64> store =
            stores.DecideInSourceBranch(decided, QString(), referenced.sourceBranch, referenced.branch, referenced.branch,
                                        reason, TargetStores::Branch::SourceStore);
        if (!store) {
            message = bill.Failure(reason);
            return false;
        }
        decided = static_cast<int>(*store);
        return true;
    }
};

// Goods and units whose mapping failed, named without blanks between name and specs.
bool AllocatedGoodsMapped(TMigration&, BillRun& bill, QString& message) {
    if (!bills::SourceGoodsPresent(bill, message)) return false;
    QString missing;
    if (bill.Line(QStringLiteral("ngoodsid")).IsNull())
        missing = QStringLiteral("在目标账套中找不到!");
    else if (bill.Line(QStringLiteral("nunitid")).IsNull()) {
        if (!bills::SourceUnitPresent(bill, message)) return false;
        missing = QStringLiteral("的单位在目标账套中找不到!");
    }
    else
        return true;
    message = bill.Failure(bill.Line(QStringLiteral("goods_name")).AsString() +
                           bill.Line(QStringLiteral("goods_specs")).AsString() + missing);
    return false;
}

}  // namespace

void ImportPurchaseExpenseAllocations(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    const QString childTable = QStringLiteral("p_ppurchaseappchild");
    const QString lineTable = QStringLiteral("p_ppurchaseappdetail");
    BillKind kind;
    bills::common::SetTexts(kind, QStringLiteral("采购费用分摊单"), QStringLiteral("单据在目标账套已存在!"));
    kind.headerSql.columns = bills::common::HeaderOpening() + QStringLiteral(" s.name as shopname, b.name as account_name,") +
                     MappedPartnerIds() + QStringLiteral(R"(
          ndep.departmentid as ndepartmentid, nb.accountid as naccountid, npt.paymethodid as npaymethodid
        )");
    kind.headerSql.from = QStringLiteral("purchaseapp m") + PartnerJoins() + bills::common::PayMethodJoins();
    bills::common::SetSourceKey(kind, QStringLiteral("purchaseappid"));
    // The purchase bills' goods line with the unit's rate beside it.
    kind.lineSql = bills::common::GoodsLineSql(
        QStringLiteral(" u.rate as unit_rate, dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.skuid"),
        QStringLiteral("purchaseappdetail"), kind.sourceKeyColumn);
    kind.headerTable = QStringLiteral("p_ppurchaseapp");
    kind.keyName = QStringLiteral("P_PPURCHASEAPP");
    kind.tables = {childTable, lineTable};
    kind.lineTable = lineTable;
    kind.sendOrder = {lineTable, childTable};
    kind.tableStatements.insert(childTable, QStringLiteral("select * from p_ppurchaseappchild where 1=2"));
    kind.headerChecks = bills::common::HeaderChecks(false, true);
    AllocatedStores stores(m);
    kind.lineChecks = {AllocatedGoodsMapped,
                       bills::ReferenceFound({{7, QStringLiteral("采购收货单")},
                                              {8, QStringLiteral("采购退货单")},
                                              {26, QStringLiteral("现款采购单")}}),
                       [&stores](TMigration& base, BillRun& bill, QString& message) {
                           return stores.Decide(base, bill, message);
                       }};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        data::TADOQuery& h = *bill.header;
        const bills::common::FromBill copy{h, bill};
        bills::FillPartnerHeader(bill, 1);
        bills::Copy(h, QStringLiteral("moneyid"), 0);
        copy(QStringLiteral("accountid"), QStringLiteral("naccountid"));
        copy(QStringLiteral("paymethodid"), QStringLiteral("npaymethodid"));
        copy(QStringLiteral("appamt"), QStringLiteral("appamt"));
        copy(QStringLiteral("taxrate"), QStringLiteral("taxrate"));
        copy(QStringLiteral("taxamt"), QStringLiteral("taxamt"));
        copy(QStringLiteral("totalamt"), QStringLiteral("totalamt"));
        copy(QStringLiteral("payamt"), QStringLiteral("paidamt"));
        bills::Copy(h, QStringLiteral("exrate"), 1);
        copy(QStringLiteral("lcappamt"), QStringLiteral("appamt"));
        copy(QStringLiteral("lctaxamt"), QStringLiteral("taxamt"));
        copy(QStringLiteral("lctotalamt"), QStringLiteral("totalamt"));
        copy(QStringLiteral("paydate"), QStringLiteral("billdate"));
        copy(QStringLiteral("checkno"), QStringLiteral("checkno"));
        bills::common::CopyHeaderUserFields(bill);
        copy(QStringLiteral("remark"), QStringLiteral("memo"));
    };
    kind.beforeLines = [childTable](TMigration&, BillRun& bill) {
        // What is not yet paid stays owed to the supplier.
        const data::Decimal unpaid = bill.header->FieldByName(QStringLiteral("totalamt"))->AsDecimal() -
                                     bill.header->FieldByName(QStringLiteral("payamt"))->AsDecimal();
        if (unpaid.Sign() <= 0) return;
        data::TADOQuery& child = bill.AppendChild(childTable);
        bills::Copy(child, QStringLiteral("amount"), unpaid);
        bills::Copy(child, QStringLiteral("lcamount"), unpaid);
        child.Post();
    };
    kind.fillLine = [&stores](TMigration&, BillRun& bill) {
        data::TADOQuery& l = bill.LineTable();
        const bills::common::FromLine copy{l, bill};
        copy(QStringLiteral("goodsid"), QStringLiteral("ngoodsid"));
        copy(QStringLiteral("skuid"), QStringLiteral("skuid"));
        copy(QStringLiteral("unitid"), QStringLiteral("nunitid"));
        copy(QStringLiteral("price"), QStringLiteral("price"));
        copy(QStringLiteral("quantity"), QStringLiteral("quantity"));
        copy(QStringLiteral("amount"), QStringLiteral("goodsamt"));
        copy(QStringLiteral("appamt"), QStringLiteral("appamt"));
        copy(QStringLiteral("lcappamt"), QStringLiteral("appamt"));
        bills::CopyUnitQuantity(bill);
        copy(QStringLiteral("unitprice"), QStringLiteral("unitprice"));
        copy(QStringLiteral("referbillcode"), QStringLiteral("referbillcode"));
        bills::common::CopyLineUserFields(bill);
        if (!bills::common::FillReference(bill, bills::common::ReferredItem::SourceLine, false)) return;
        bills::Copy(l, QStringLiteral("storeid"), stores.decided);
    };
    kind.sourceBillType = 43;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::payments
