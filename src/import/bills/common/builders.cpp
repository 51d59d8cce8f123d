/*
 * Supplies the parts bill kinds are assembled from. The text, key and SQL helpers run while a
 * BillKind is described; the copy helpers run later, on a BillRun, moving values of the current
 * source bill or line into the target rows. Line copies, whether through FromLine or CopyLine,
 * read by way of LineValue, so booked amounts and batch codes get the same treatment on both
 * routes. Several helpers read back what earlier steps left in the run or its rows, so they depend
 * on being called after those columns or reference fields are set.
 */
#include "import/bills/common/builders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "import/shared/batch_code.h"
#include "import/source_partners.h"
#include "core/services/rounding.h"

namespace import::bills::common {

// The two prefixes differ by one blank: for 配送单 checkPrefix is "导入配送单 " and linePrefix "导入配送单", so
// a text put after linePrefix has to bring its own separator.
void SetTexts(BillKind& kind, const QString& word, const QString& existsText) {
    kind.startBanner = QStringLiteral("导入") + word + QStringLiteral("开始");
    kind.endBanner = QStringLiteral("导入") + word + QStringLiteral("结束");
    kind.checkPrefix = QStringLiteral("导入") + word + QStringLiteral(" ");
    kind.linePrefix = QStringLiteral("导入") + word;
    kind.existsText = existsText;
    kind.summaryTail = QStringLiteral("张") + word + QStringLiteral("数据!");
}

// Overwrites alias and filter as well: a call with the key alone resets them to "m" and no filter,
// so a filter set on the kind beforehand is lost.
void SetSourceKey(BillKind& kind, const QString& sourceKeyColumn, const QString& alias,
                  const QString& filter) {
    kind.keyAlias = alias;
    kind.headerFilter = filter;
    kind.sourceKeyColumn = sourceKeyColumn;
}

QString PaymentRowSql(const QString& table, const BillRun& bill, const QDate& payDate, const QString& amount) {
    // The amount goes in unquoted and fills both amount columns, so it must be plain number text
    // such as OwedRest returns. The header row must already hold its billid.
    return QStringLiteral("insert into %1(billid,itemno,paydate,amount,lcamount) values(%2,1,'%3', %4,%4)")
        .arg(table, bill.header->FieldByName(QStringLiteral("billid"))->AsString(),
             payDate.toString(QStringLiteral("yyyy-MM-dd")), amount);
}

QString AccountJoins(const QString& keyColumn, const QString& alias) {
    // %1 is the alias and %2 the key column, the reverse of the parameter order. Left joins keep a
    // bill whose account has no match, leaving the mapped id NULL for a header check to report.
    return QStringLiteral(R"(
          left join bank %1 on %2 = %1.bankid
          left join #account n%1 on %1.name = n%1.name )")
        .arg(alias, keyColumn);
}

// The import:: qualification is needed: an unqualified call would find this function again and
// recurse without end.
bool KeySet(const data::Variant& key) { return import::KeySet(key); }
bool KeySet(const data::TField* field) { return import::KeySet(field); }

QString PayMethodJoins() {
    return QStringLiteral(R"(
 left join paytype pt on m.paytypeid = pt.paytypeid
 left join #paymethod npt on pt.name = npt.name )");
}

LineSql GoodsLineSql(const QString& extraColumns, const QString& lineTable, const QString& keyColumn,
                     const QString& moreJoins) {
    // The fixed column list ends in a comma, so extraColumns must bring at least one column or the
    // select is malformed.
    return {QStringLiteral(R"( select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs,
 g.unit as goods_unit, u.unitname as unit_name, ng.goodsid as ngoodsid,nu.unitid as nunitid,)") +
                extraColumns + QStringLiteral(" from %1 o ").arg(lineTable) + GoodsUnitJoins(QStringLiteral("o")) +
                moreJoins + QStringLiteral(" where "),
            QStringLiteral("o"), keyColumn};
}

data::Variant LineValue(const BillRun& bill, const QString& column) {
    if (BookedAmount(column)) return bill.LineNumber(column);
    if (column == QLatin1String("batchcode")) return shared::BatchCode(bill.Line(column));
    return bill.Line(column);
}

// Looks the batch up by the goodsid and storeid already in the target row, so it must run after
// those are filled. A row without a batch or goods column, or with a NULL batch, is left as it is.
void SpellBatchAsTarget(TMigration& m, BillRun& bill) {
    data::TADOQuery& line = bill.LineTable();
    data::TField* batch = line.FindField(QStringLiteral("batchcode"));
    const data::TField* goods = line.FindField(QStringLiteral("goodsid"));
    if (!batch || !goods || batch->IsNull()) return;
    // The line's store, else the bill's (a line table without a store of its own).
    const data::TField* store = line.FindField(QStringLiteral("storeid"));
    if (!store) store = bill.header->FindField(QStringLiteral("storeid"));
    batch->SetValue(shared::BatchSpelling(m, goods->Value(), store ? store->Value() : data::Variant(), batch->Value()));
}

void CopyHeader(BillRun& bill, const ColumnMap& columns) {
    for (const auto& [target, source] : columns) Copy(*bill.header, target, bill.Bill(source));
}

void CopyLine(BillRun& bill, const ColumnMap& columns, const std::vector<QString>& negated) {
    data::TADOQuery& line = bill.LineTable();
    for (const auto& [target, source] : columns) {
        // negated is matched against target names, not source names: with "quantity" in it, a
        // source quantity of 5 is written as -5.
        const bool turn = std::find(negated.begin(), negated.end(), target) != negated.end();
        const data::Variant value = LineValue(bill, source);
        Copy(line, target, turn ? Negated(value) : value);
    }
}

void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source) {
    // Made once: every header and line asks for all fifteen.
    static const std::array<QString, 15> columns = [] {
        std::array<QString, 15> names;
        for (size_t i = 0; i < names.size(); ++i) names[i] = QStringLiteral("userdef") + QString::number(i + 1);
        return names;
    }();
    for (const QString& column : columns) Copy(target, column, source(column));
}

void CopyHeaderUserFields(BillRun& bill) {
    CopyUserFields(*bill.header, [&](const QString& column) { return bill.Bill(column); });
}

void CopyLineUserFields(BillRun& bill) {
    CopyUserFields(bill.LineTable(), [&](const QString& column) { return bill.Line(column); });
}

std::optional<QString> OwedRest(const BillRun& bill) {
    const data::TADOQuery& h = *bill.header;
    // Amount 100.00 with 99.99 paid leaves 0.01 and yields nothing; with 99.98 paid it yields the
    // text of 0.02. An overpaid bill yields a negative rest. Both fields must already be filled in
    // the header row.
    const data::Decimal rest = RoundValue(
        h.FieldByName(QStringLiteral("amount"))->AsDecimal() - h.FieldByName(QStringLiteral("payamt"))->AsDecimal(), 2);
    if (rest <= data::Decimal::FromString(QStringLiteral("0.01")) && rest >= data::Decimal::FromString(QStringLiteral("-0.01")))
        return std::nullopt;
    return rest.ToString();
}

data::Variant Negated(const data::Variant& value) { return value.IsNull() ? value : -value; }

bool FillReference(BillRun& bill, ReferredItem item, bool withCode) {
    // Leaves before touching the row, so the reference columns of an unreferring line keep what
    // they had.
    if (bill.refKind == 0) return false;
    data::TADOQuery& l = bill.LineTable();
    Copy(l, QStringLiteral("referbilltype"), bill.refKind);
    Copy(l, QStringLiteral("referbillid"), bill.refBillId);
    Copy(l, QStringLiteral("referitemno"),
         item == ReferredItem::WholeBill ? data::Variant(0) : bill.Line(QStringLiteral("referitemno")));
    if (withCode) Copy(l, QStringLiteral("referbillcode"), bill.Line(QStringLiteral("referbillcode")));
    return true;
}

}  // namespace import::bills::common
