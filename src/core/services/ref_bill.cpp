// The referenced-bill check of the bill imports: a source line's reference becomes the
// target's bill type and the id of the target's copy of that bill.
#include "core/migration_base.h"

namespace core {

namespace {

struct RefBillKind {
    const char* name;           // the kind name the bill imports pass, compared exactly
    int32_t code;               // TTargetBillType
    const char* masterTable;
    const char* detailTable;
    // Where other source kinds write the same table under another billkind: the billkind of
    // this one, so that a reference never lands on a bill of theirs; 0: any.
    int billKind = 0;
};

constexpr RefBillKind kRefBillKinds[] = {
    {"采购订单", TMigrationBase::tbtPurchaseOrder, "p_order", "p_orderdetail"},
    {"估价入库单", TMigrationBase::tbtValuationReceipt, "p_value", "p_valuedetail"},
    {"采购收货单", TMigrationBase::tbtPurchaseBill, "p_purchase", "p_purchasedetail"},
    {"采购退货单", TMigrationBase::tbtPurchaseBill, "p_purchase", "p_purchasedetail"},
    {"现款采购单", TMigrationBase::tbtPurchaseBill, "p_purchase", "p_purchasedetail"},
    {"销售订单", TMigrationBase::tbtSalesOrder, "s_order", "s_orderdetail"},
    {"销售开单", TMigrationBase::tbtSaleBill, "s_sale", "s_saledetail"},
    {"现款销售单", TMigrationBase::tbtSaleBill, "s_sale", "s_saledetail"},
    {"销售退货单", TMigrationBase::tbtSaleBill, "s_sale", "s_saledetail"},
    {"代销结算单", TMigrationBase::tbtSaleBill, "s_sale", "s_saledetail"},
    {"委托代销单", TMigrationBase::tbtConsignment, "s_deputesale", "s_deputesaledetail"},
    // Material returns are kept in i_draw too, as billkind 2.
    {"领料单", TMigrationBase::tbtRequisition, "i_draw", "i_drawdetail", 1},
    {"请配单", TMigrationBase::tbtStockRequest, "d_request", "d_requestdetail"},
    {"费用开支单", TMigrationBase::tbtExpense, "b_expense", "b_expensedetail"},
    {"其它收入单", TMigrationBase::tbtOtherIncome, "b_income", "b_incomedetail"},
    {"采购费用分摊单", TMigrationBase::tbtPurchaseExpenseAllocation, "p_ppurchaseapp", "p_ppurchaseappdetail"},
};

const RefBillKind* FindKind(const QString& name) {
    for (const RefBillKind& k : kRefBillKinds)
        if (name == QString::fromUtf8(k.name)) return &k;
    return nullptr;
}

}  // namespace

bool TMigrationBase::FindRefBill(const QString& kindName, const QString& billCode, int itemNo,
                                 const QString& goodsName, const QString& goodsSpecs, int& kind, int& billId,
                                 QString& message, const data::Variant& goodsId) {
    const RefBillKind* k = FindKind(kindName);
    if (!k) {
        // No target bill type or table belongs to any other name: refuse the bill rather than
        // guess where to look.
        message = QStringLiteral("引用的单据类型") + kindName + QStringLiteral("在目标账套中不支持!");
        return false;
    }
    kind = k->code;

    auto q = NewTargetQuery(QStringLiteral("select billid from  ") + QString::fromLatin1(k->masterTable) +
                                QStringLiteral(" where billcode = ") + data::Variant::QuotedStr(billCode) +
                                (k->billKind ? QStringLiteral(" and billkind = ") + QString::number(k->billKind)
                                             : QString()),
                            true);
    if (q->IsEmpty()) {
        message = QStringLiteral("引用的") + kindName + billCode + QStringLiteral("在目标账套中找不到!");
        return false;
    }
    billId = q->FieldByName(QStringLiteral("billid"))->AsInteger();
    q->Close();
    if (goodsName.isEmpty()) return true;

    q->SetSQL(QStringLiteral("select g.goodsid,g.name,g.specs from ") + QString::fromLatin1(k->detailTable) +
              QStringLiteral(" d , l_goods g where d.goodsid = g.goodsid and d.billid = ") + QString::number(billId) +
              QStringLiteral(" and d.itemno = ") + QString::number(itemNo));
    q->Open();
    const QString lineText = QStringLiteral("引用的明细行 ") + goodsName + QStringLiteral(" ") + goodsSpecs;
    if (q->IsEmpty()) {
        message = lineText + QStringLiteral("在目标账套中找不到!");
        return false;
    }
    // Both lines went through the same goods mapping: the target goods the referring line was
    // mapped to is what the referenced line must carry, however the target spells its name.
    const bool same = goodsId.IsNull()
                          ? q->FieldByName(QStringLiteral("name"))->AsString() == goodsName &&
                                q->FieldByName(QStringLiteral("specs"))->AsString() == goodsSpecs
                          : q->FieldByName(QStringLiteral("goodsid"))->AsInt64() == goodsId.AsInt64();
    if (!same) {
        message = lineText + QStringLiteral("在目标账套中商品不一样!");
        return false;
    }
    return true;
}

}  // namespace core
