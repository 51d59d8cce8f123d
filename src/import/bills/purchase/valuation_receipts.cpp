// The valuation receipts of the current period: valuedrcvd/valuedrcvddetail into
// p_value/p_valuedetail, goods taken into stock at an estimated price.
#include "import/bills/purchase/common.h"

namespace import::bills::purchase {

namespace {

// Writes the target header from the source bill. The local copy takes the target column first and
// the source alias second, so projectid is filled from the mapped nprojectid.
void FillValuationHeader(TMigration&, BillRun& bill) {
    data::TADOQuery& h = *bill.header;
    const bills::common::FromBill copy{h, bill};
    // A source billtype of 0 becomes target kind 1, and any other number, say 1 or 5, becomes kind
    // 2.
    bills::FillPartnerHeader(bill, bill.Bill(QStringLiteral("billtype")).AsInteger() == 0 ? 1 : 2);
    copy(QStringLiteral("projectid"), QStringLiteral("nprojectid"));
    // Currency 0 goes with the exchange rate of 1 set below. That is why lcamount can take the
    // same totalamt as amount with no conversion.
    bills::Copy(h, QStringLiteral("moneyid"), 0);
    copy(QStringLiteral("amount"), QStringLiteral("totalamt"));
    bills::Copy(h, QStringLiteral("exrate"), 1);
    copy(QStringLiteral("lcamount"), QStringLiteral("totalamt"));
    bills::common::CopyHeaderUserFields(bill);
    copy(QStringLiteral("remark"), QStringLiteral("memo"));
}

void FillValuationLine(TMigration&, BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    const bills::common::FromLine copy{l, bill};
    // The store is read from the bill header, not from the line, so all lines of one receipt land
    // in the same target store.
    bills::Copy(l, QStringLiteral("storeid"), bill.Bill(QStringLiteral("nstoreid")));
    copy(QStringLiteral("goodsid"), QStringLiteral("ngoodsid"));
    copy(QStringLiteral("skuid"), QStringLiteral("skuid"));
    copy(QStringLiteral("unitid"), QStringLiteral("nunitid"));
    copy(QStringLiteral("unitprice"), QStringLiteral("unitprice"));
    copy(QStringLiteral("price"), QStringLiteral("price"));
    copy(QStringLiteral("quantity"), QStringLiteral("quantity"));
    copy(QStringLiteral("amount"), QStringLiteral("amount"));
    // At a rate of 1 the lc columns repeat the plain ones. Should the header ever carry another
    // rate, these three copies would have to convert.
    copy(QStringLiteral("lcamount"), QStringLiteral("amount"));
    copy(QStringLiteral("lcprice"), QStringLiteral("price"));
    copy(QStringLiteral("lcunitprice"), QStringLiteral("unitprice"));
    bills::CopyUnitQuantity(bill);
    copy(QStringLiteral("batchcode"), QStringLiteral("batchcode"));
    copy(QStringLiteral("productdate"), QStringLiteral("produceddate"));
    copy(QStringLiteral("validdate"), QStringLiteral("validdate"));
    bills::common::CopyLineUserFields(bill);
    bills::common::FillReference(bill, bills::common::ReferredItem::SourceLine, false);
}

}  // namespace

// Describes the bill kind completely, then hands it to RunBillKind, which must therefore stay the
// last call.
void ImportValuationReceipts(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    bills::purchase::SetFamily(kind, QStringLiteral("估价入库单"), QStringLiteral("billid"), QStringLiteral("p_value"),
                         QStringLiteral("P_VALUE"), QStringLiteral("p_valuedetail"));
    // The aliases starting with n are the names the fill functions read, such as nstoreid and
    // nprojectid, so renaming one means changing its reader too.
    kind.headerSql.columns = bills::purchase::HeaderOpening() + QStringLiteral(R"(
          s.name as shopname,w.name as store_name,
          ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid
        )");
    kind.headerSql.from = QStringLiteral("valuedrcvd m") + bills::purchase::PartnerAndStoreJoins();
    // Reads kind.sourceKeyColumn, so SetFamily has to run before this.
    kind.lineSql = bills::common::GoodsLineSql(
        QStringLiteral("ng.skuid, dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode"),
        QStringLiteral("dbo.valuedrcvddetail"), kind.sourceKeyColumn);
    kind.headerChecks = bills::purchase::HeaderChecks(true, false);
    // Type 22 is also this kind's own sourceBillType, so a receipt line may refer to another
    // valuation receipt.
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped(),
                       bills::ReferenceFound({{6, QStringLiteral("采购订单")}, {22, QStringLiteral("估价入库单")}})};
    kind.fillHeader = FillValuationHeader;
    kind.fillLine = FillValuationLine;
    kind.sourceBillType = 22;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::purchase
