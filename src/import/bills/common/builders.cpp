#include "import/bills/common/builders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "import/source_partners.h"
#include "core/services/rounding.h"

namespace import::bills {

void SetTexts(TMigration::BillKind& kind, const QString& word, const QString& existsText) {
    kind.startBanner = QStringLiteral("导入") + word + QStringLiteral("开始");
    kind.endBanner = QStringLiteral("导入") + word + QStringLiteral("结束");
    kind.checkPrefix = QStringLiteral("导入") + word + QStringLiteral(" ");
    kind.linePrefix = QStringLiteral("导入") + word;
    kind.existsText = existsText;
    kind.summaryTail = QStringLiteral("张") + word + QStringLiteral("数据!");
}

void SetSourceKey(TMigration::BillKind& kind, const QString& sourceKeyColumn, const QString& alias,
                  const QString& filter) {
    kind.keyAlias = alias;
    kind.headerFilter = filter;
    kind.sourceKeyColumn = sourceKeyColumn;
}

QString PaymentRowSql(const QString& table, const BillRun& bill, const QDate& payDate, const QString& amount) {
    return QStringLiteral("insert into %1(billid,itemno,paydate,amount,lcamount) values(%2,1,'%3', %4,%4)")
        .arg(table, bill.header->FieldByName(QStringLiteral("billid"))->AsString(),
             payDate.toString(QStringLiteral("yyyy-MM-dd")), amount);
}

QString PartnerJoins(const PartnerJoinSpec& spec) {
    const QString& a = spec.alias;
    QString sql = QStringLiteral(" left join employ e on ") + a + QLatin1Char('.') + spec.employeeColumn +
                  QStringLiteral("=e.empid left join #employ ne on e.name = ne.name ");
    if (spec.trader != PartnerJoinSpec::Trader::None) {
        const QString t = TraderAlias(spec);
        const QString on = a + QLatin1Char('.') + spec.traderColumn + QLatin1Char('=') + t + QStringLiteral(".clientid");
        sql += QStringLiteral(" left join client %1 on %2 left join #trader n%1 on %1.shortname = n%1.name ").arg(t, on);
    }
    sql += QStringLiteral(R"( left join shop s on %1.shopid=s.shopid
 left join #shop ns on s.name = ns.name
 left join operator op on %1.opid = op.opid
 left join #operator nop on op.opname = nop.opname )")
               .arg(a);
    if (spec.department)
        sql += QStringLiteral(R"( left join department dep on %1.departmentid = dep.id
 left join #department ndep on dep.name = ndep.name )")
                   .arg(a);
    if (spec.project)
        sql += QStringLiteral(R"( left join j_project pj on %1.projectid = pj.projectid
 left join #project npj on pj.name = npj.name )")
                   .arg(a);
    return sql;
}

QString TraderAlias(const PartnerJoinSpec& spec) {
    return spec.trader == PartnerJoinSpec::Trader::Supplier ? QStringLiteral("v") : QStringLiteral("c");
}

QString StoreJoins(const QString& keyColumn, const QString& alias, bool withBranch) {
    QString sql = QStringLiteral(R"(
          left join store %1 on %2 = %1.storeid
          left join #store n%1 on %1.name = n%1.name )")
                      .arg(alias, keyColumn);
    if (withBranch)
        sql += QStringLiteral(R"(
          left join shop s%1 on %1.shopid = s%1.shopid
          left join #shop ns%1 on s%1.name = ns%1.name )")
                   .arg(alias);
    return sql;
}

QString AccountJoins(const QString& keyColumn, const QString& alias) {
    return QStringLiteral(R"(
          left join bank %1 on %2 = %1.bankid
          left join #account n%1 on %1.name = n%1.name )")
        .arg(alias, keyColumn);
}

bool KeySet(const data::Variant& key) { return partners::KeySet(key); }
bool KeySet(const data::TField* field) { return partners::KeySet(field); }

QString PayMethodJoins() {
    return QStringLiteral(R"(
 left join paytype pt on m.paytypeid = pt.paytypeid
 left join #paymethod npt on pt.name = npt.name )");
}

QString GoodsUnitJoins(const QString& lineAlias) {
    return QStringLiteral(R"(
 left join dbo.goods g on %1.goodsid = g.goodsid
 left outer join dbo.goodsunit u on %1.unitid = u.unitid
 left join #goods ng on g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')
 left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 )")
        .arg(lineAlias);
}

LineSql GoodsLineSql(const QString& extraColumns, const QString& lineTable, const QString& keyColumn,
                     const QString& moreJoins) {
    return {QStringLiteral(R"( select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs,
 g.unit as goods_unit, u.unitname as unit_name, ng.goodsid as ngoodsid,nu.unitid as nunitid,)") +
                extraColumns + QStringLiteral(" from %1 o ").arg(lineTable) + GoodsUnitJoins(QStringLiteral("o")) +
                moreJoins + QStringLiteral(" where "),
            QStringLiteral("o"), keyColumn};
}

data::Variant LineValue(const BillRun& bill, const QString& column) {
    return BookedAmount(column) ? bill.LineNumber(column) : bill.Line(column);
}

void CopyHeader(BillRun& bill, const ColumnMap& columns) {
    for (const auto& [target, source] : columns) Copy(*bill.header, target, bill.Bill(source));
}

void CopyLine(BillRun& bill, const ColumnMap& columns, const std::vector<QString>& negated) {
    data::TADOQuery& line = bill.LineTable();
    for (const auto& [target, source] : columns) {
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
    const data::Decimal rest = RoundValue(
        h.FieldByName(QStringLiteral("amount"))->AsDecimal() - h.FieldByName(QStringLiteral("payamt"))->AsDecimal(), 2);
    if (rest <= data::Decimal::FromString(QStringLiteral("0.01")) && rest >= data::Decimal::FromString(QStringLiteral("-0.01")))
        return std::nullopt;
    return rest.ToString();
}

data::Variant Negated(const data::Variant& value) { return value.IsNull() ? value : -value; }

bool FillReference(BillRun& bill, ReferredItem item, bool withCode) {
    if (bill.refKind == 0) return false;
    data::TADOQuery& l = bill.LineTable();
    Copy(l, QStringLiteral("referbilltype"), bill.refKind);
    Copy(l, QStringLiteral("referbillid"), bill.refBillId);
    Copy(l, QStringLiteral("referitemno"),
         item == ReferredItem::WholeBill ? data::Variant(0) : bill.Line(QStringLiteral("referitemno")));
    if (withCode) Copy(l, QStringLiteral("referbillcode"), bill.Line(QStringLiteral("referbillcode")));
    return true;
}

}  // namespace import::bills
