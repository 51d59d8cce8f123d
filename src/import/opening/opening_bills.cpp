#include "import/opening/opening_bills.h"

#include <QDate>
#include <memory>

#include "data/errors.h"
#include "import/code_keys.h"
#include "import/line_refusals.h"
#include "import/source_partners.h"
#include "import/opening/opening_common.h"
#include "import/shared/kind_steps.h"
#include "import/shared/text_fit.h"
#include "core/services/rounding.h"

namespace import::opening {

namespace {

const QString kHyphens(53, QLatin1Char('-'));

// The partners a bill header names by source key, with the source row PartnerJoins finds for
// the key: a key that is set (not NULL, not 0) and finds no row would be written as no
// partner at all, so it refuses the bill as the period's bills refuse it. A partner the source
// holds (0 included, where the source holds a record 0: a head office) whose name the target
// lacks is never written as none without a word either: the branch, which the bill's store is
// decided in, refuses the bill; the others (department, project, operator, employee: what an
// open quantity is carried without) are left out with a line.
struct SourcePartner {
    const char* alias;   // src_<alias>: the bill's key, found_<alias>: the row's, name_<alias>: its name
    const char* key;     // the bill's column; empty: the kind's employee or trader column
    const char* found;   // the joined row's key; empty: the trader's, on its supplier or customer alias
    const char* what;    // as the refusal names it
    const char* name = nullptr;    // the joined row's name; none: the kind tests the partner itself
    const char* mapped = nullptr;  // the statement's column of the mapped target id
    const import::SourceList* optional = nullptr;  // carried without it when the target lacks it
};
constexpr SourcePartner kSourcePartners[] = {
    {"shop", "shopid", "s.shopid", "分支机构", "s.name", "shopid"},
    {"store", "storeid", "w.storeid", "仓库"},
    {"client", "", "", "往来单位"},
    {"department", "departmentid", "dep.id", "部门", "dep.name", "departmentid", &import::kDepartments},
    {"operator", "opid", "op.opid", "操作员", "op.opname", "opid", &import::kOperators},
    {"employee", "", "e.empid", "职员", "e.name", "empid", &import::kEmployees},
    {"project", "projectid", "pj.projectid", "项目", "pj.name", "projectid", &import::kProjects},
};

// Of the partners the bill names and the source holds, those the target has
// no namesake for: the refusal of the first required one (returned), or the lines of the
// optional ones the bill is carried without (added to `without`).
QString PartnerNotInTarget(const data::TDataSet& bill, QStringList& without) {
    for (const SourcePartner& p : kSourcePartners) {
        if (!p.name) continue;
        const QString alias = QLatin1String(p.alias);
        const data::TField* found = bill.FindField(QStringLiteral("found_") + alias);
        const data::TField* mapped = bill.FindField(QLatin1String(p.mapped));
        if (!found || found->IsNull() || !mapped || !mapped->IsNull()) continue;
        const data::Variant name = bill.FieldByName(QStringLiteral("name_") + alias)->Value();
        const QString what = QString::fromUtf8(p.what);
        const QString outcome = p.optional ? QStringLiteral("不带此项导入") : QStringLiteral("整单不能导入!");
        // A partner the source holds without a name cannot be asked for: the source's fault.
        QString line = data::EmptyKey(name) ? import::NamelessInSource(what, found->AsString(), outcome)
                       : p.optional       ? import::NotInTargetOptional(*p.optional, name.AsString())
                                          : opening::MissingInTarget(what, name.AsString(), outcome);
        if (!p.optional) return line;
        without << line;
    }
    return QString();
}

// The refusal of a bill for a partner key the source has no row for, or empty.
QString MissingSourcePartner(const data::TDataSet& bill) {
    static const std::vector<std::pair<const char*, const char*>> partners = [] {
        std::vector<std::pair<const char*, const char*>> list;
        for (const SourcePartner& p : kSourcePartners) list.emplace_back(p.alias, p.what);
        return list;
    }();
    const auto missing = opening::FirstMissingPartner(bill, partners);
    return missing ? import::MissingInSource(missing->first, missing->second) : QString();
}

// The refusal of a bill whose type is not the one carried, or empty: the statements leave out
// only the returns (type 1), so that a NULL or unknown type is named here.
QString BillTypeRefusal(const data::TDataSet& bill) {
    const data::TField* type = bill.FindField(QStringLiteral("billtype"));
    if (!type) return QString();
    if (type->IsNull()) return QStringLiteral("单据类型为空,不能导入!");
    if (type->AsInteger() != 0) return QStringLiteral("单据类型") + type->AsString() + QStringLiteral("无效,不能导入!");
    return QString();
}

// Raises the refusal of an open line whose goods the source lacks, or whose goods or unit the
// target lacks: the opening bill is not written without it.
void RefuseUnmappedLine(const data::TDataSet& line) {
    const auto text = [&line](const QString& column) { return line.FieldByName(column)->AsString(); };
    const auto null = [&line](const QString& column) { return line.FieldByName(column)->IsNull(); };
    // A line without a goods or unit id names nothing to look for: the field is named instead.
    if (null(QStringLiteral("src_goodsid")))
        throw data::Exception(QStringLiteral("字段goodsid为空,整单不能导入!"));
    if (null(QStringLiteral("goods_name")))
        throw data::Exception(import::MissingInSource(QStringLiteral("商品"), text(QStringLiteral("src_goodsid"))));
    const QString goods = text(QStringLiteral("goods_name")) + QLatin1Char(' ') + text(QStringLiteral("goods_specs"));
    if (null(QStringLiteral("src_unitid")))
        throw data::Exception(goods + QStringLiteral(" 字段unitid为空,整单不能导入!"));
    if (null(QStringLiteral("unit_name")))
        throw data::Exception(goods + QLatin1Char(' ') +
                              import::MissingInSource(QStringLiteral("单位"), text(QStringLiteral("src_unitid"))));
    if (null(QStringLiteral("goodsid")))
        throw data::Exception(import::GoodsNotInTarget(text(QStringLiteral("goods_name")),
                                                         text(QStringLiteral("goods_specs"))));
    if (line.FieldByName(QStringLiteral("unitid"))->IsNull())
        throw data::Exception(import::UnitNotInTarget(
            text(QStringLiteral("goods_name")), text(QStringLiteral("goods_specs")), text(QStringLiteral("unit_name"))));
}

// Raises the refusal of an open line that lacks a figure the bill is computed from: without a
// quantity, a unit price or a unit rate the line's amount or base quantity would be written as
// 0, so the bill is refused, naming goods, unit and field as the period's bills name the field.
void RefuseLineWithoutFigures(const data::TDataSet& line) {
    const auto text = [&line](const QString& column) { return line.FieldByName(column)->AsString(); };
    const auto refuse = [&text](const QString& column, const QString& value) {
        throw data::Exception(text(QStringLiteral("goods_name")) + QLatin1Char(' ') + text(QStringLiteral("goods_specs")) +
                              QStringLiteral(" 单位:") + text(QStringLiteral("unit_name")) + QStringLiteral(" 字段") +
                              column + QStringLiteral("为") + value + QStringLiteral(",整单不能导入!"));
    };
    // The open quantity is NULL only where the line's quantity is. Below zero, more went back
    // (or was settled) than the line holds: a fault of the source, named with the quantity.
    const data::Variant open = line.FieldByName(QStringLiteral("unitnetqty"))->Value();
    if (open.IsNull()) refuse(QStringLiteral("unitqty"), QStringLiteral("空"));
    if (open.AsFloat() < 0)
        refuse(QStringLiteral("unitqty"),
               text(QStringLiteral("src_unitqty")) + QStringLiteral(",未结数量为") + open.AsString());
    if (line.FieldByName(QStringLiteral("unitprice"))->IsNull()) refuse(QStringLiteral("unitprice"), QStringLiteral("空"));
    // The base price is copied as it comes: NULL would leave the line's price empty.
    if (line.FieldByName(QStringLiteral("price"))->IsNull()) refuse(QStringLiteral("price"), QStringLiteral("空"));
    const data::Variant rate = line.FieldByName(QStringLiteral("unitrate"))->Value();
    if (rate.IsNull()) refuse(QStringLiteral("unitrate"), QStringLiteral("空"));
    if (rate.AsFloat() == 0.0) refuse(QStringLiteral("unitrate"), QStringLiteral("0"));
}

}  // namespace

QString Codes::Key(const QString& code) const { return import::Key(code, padded); }

QString StartBanner(const QString& label) { return QStringLiteral("导入") + label + QStringLiteral("开始") + kHyphens; }

QString PartnerJoins(const shared::PartnerJoinSpec& partners) {
    return shared::PartnerJoins(partners) + shared::StoreJoins(partners.alias + QStringLiteral(".storeid"));
}

QString SourcePartnerColumns(const shared::PartnerJoinSpec& partners) {
    const QString trader = shared::TraderAlias(partners);
    QString sql;
    for (const SourcePartner& p : kSourcePartners) {
        const QLatin1String alias(p.alias);
        const bool client = alias == QLatin1String("client");
        // Only the partners joined are looked for.
        if ((client && partners.trader == shared::PartnerJoinSpec::Trader::None) ||
            (alias == QLatin1String("department") && !partners.department) ||
            (alias == QLatin1String("project") && !partners.project))
            continue;
        const QString key = *p.key ? QString::fromLatin1(p.key) : client ? partners.traderColumn : partners.employeeColumn;
        const QString found = *p.found ? QString::fromLatin1(p.found) : trader + QStringLiteral(".clientid");
        sql += QLatin1Char(',') + partners.alias + QLatin1Char('.') + key + QStringLiteral(" as src_") + alias +
               QLatin1Char(',') + found + QStringLiteral(" as found_") + alias + QLatin1Char(' ');
        if (p.name) sql += QLatin1Char(',') + QLatin1String(p.name) + QStringLiteral(" as name_") + alias + QLatin1Char(' ');
    }
    return sql;
}

QString OpenLinesSql(const QString& lineTable, const QString& openQuantity, const QString& aprice,
                     const QString& billMatch, const QString& openCondition) {
    // Every open line is read, mapped or not, so that a line the target cannot take refuses
    // its bill instead of leaving it without that line. Goods match by name and specs, a
    // missing specs matching a missing specs, as the bills of the period do.
    return QStringLiteral(R"(
        select d.itemno,ng.goodsid,ng.skuid,nu.unitid,%1 as unitnetqty, nu.rate as unitrate,d.unitprice,d.price%2
               ,d.goodsid as src_goodsid,g.name as goods_name,g.specs as goods_specs,d.unitid as src_unitid,u.unitname as unit_name
               ,d.unitqty as src_unitqty
          from %3 d %4
         where %5 and %6
         order by d.itemno
    )").arg(openQuantity, aprice.isEmpty() ? QString() : QLatin1Char(',') + aprice, lineTable,
            shared::GoodsUnitJoins(QStringLiteral("d")), billMatch, openCondition);
}

QDate OpeningBillCutOff(TMigration& m) {
    const int month = data::Variant(m.GetTargetParam(QStringLiteral("StartMonth"))).AsInteger();
    const int year = data::Variant(m.GetTargetParam(QStringLiteral("StartYear"))).AsInteger();
    // Bills dated before the first day of the start month, whatever their time of day: the
    // bill import reads from that day on, so every bill is carried by one of the two.
    return opening::MonthStart(year, month);
}

namespace {

// The bill `bills` stands on, written into `headers` under billId (counted down once it is
// written).
void RunOpeningBill(TMigration& m, const OpeningBillKind& kind, const OpeningBillPass& pass, data::TADOQuery& bills,
                    data::TADOQuery& headers, int& billId, int& count) {
    const QString code = bills.FieldByName(QStringLiteral("billcode"))->AsString();
    const auto refuse = [&](const QString& reason) {
        m.AddLog(QStringLiteral("导入") + kind.failureLabel + QLatin1Char('(') + code + QStringLiteral(")发生错误:") + reason);
    };
    if (code.trimmed().isEmpty()) {
        // Without a code the bill could not be told from the next one without a code.
        m.AddLog(QStringLiteral("导入") + kind.failureLabel + QLatin1Char('(') + pass.idName + QLatin1Char('=') +
               bills.FieldByName(pass.idColumn)->AsString() + QStringLiteral(")发生错误:") + import::NoBillCode());
        return;
    }
    const QString billCode = QStringLiteral("初始化~") + code;
    const QString codeKey = kind.codes.Key(billCode);
    if (kind.codes.inSource.contains(codeKey)) return refuse(import::RepeatedBillCode());
    kind.codes.inSource.insert(codeKey);
    if (kind.codes.inTarget.contains(codeKey)) {
        m.AddLog(QStringLiteral("导入") + kind.billLabel + QLatin1Char('(') + billCode +
               QStringLiteral(")发生错误:单据已存在"));
        return;
    }
    // A bill without a date falls in no period: the statements read it so that it is named.
    if (bills.FieldByName(QStringLiteral("billdate"))->IsNull()) return refuse(import::NoBillDate());
    if (const QString reason = BillTypeRefusal(bills); !reason.isEmpty()) return refuse(reason);
    if (const QString reason = MissingSourcePartner(bills); !reason.isEmpty()) return refuse(reason);
    if (kind.refuse && kind.refuse(bills, code)) return;
    QStringList without;
    if (const QString reason = PartnerNotInTarget(bills, without); !reason.isEmpty()) return refuse(reason);
    // The bill's store as the branch of its source store holds it.
    data::Variant storeId = bills.FieldByName(QStringLiteral("storeid"))->Value();
    if (!storeId.IsNull()) {
        QString reason;
        const std::optional<qint64> store = kind.stores->DecideForSourceStore(
            bills.FieldByName(QStringLiteral("src_store"))->Value(), storeId.AsInt64(), QString(),
            bills.FieldByName(QStringLiteral("shopid"))->Value(), reason);
        if (!store) return refuse(reason);
        storeId = data::Variant(static_cast<int>(*store));
    }

    auto copy = [&bills, &headers](const QString& targetColumn, const QString& sourceColumn) {
        headers.FieldByName(targetColumn)->SetValue(bills.FieldByName(sourceColumn)->Value());
    };
    headers.Append();
    headers.FieldByName(QStringLiteral("billid"))->SetAsInteger(billId);
    headers.FieldByName(QStringLiteral("billcode"))->SetAsString(billCode);
    headers.FieldByName(QStringLiteral("billkind"))->SetAsInteger(1);
    copy(QStringLiteral("billdate"), QStringLiteral("billdate"));
    copy(QStringLiteral("shopid"), QStringLiteral("shopid"));
    copy(QStringLiteral("opid"), QStringLiteral("opid"));
    copy(QStringLiteral("traderid"), pass.traderColumn);
    copy(QStringLiteral("ctraderid"), pass.traderColumn);
    copy(QStringLiteral("departmentid"), QStringLiteral("departmentid"));
    copy(QStringLiteral("empid"), QStringLiteral("empid"));
    if (pass.withProject) copy(QStringLiteral("projectid"), QStringLiteral("projectid"));
    if (kind.setCurrency) {
        headers.FieldByName(QStringLiteral("moneyid"))->SetAsInteger(0);
        headers.FieldByName(QStringLiteral("exrate"))->SetAsInteger(1);
    }

    // From here a failure costs this bill only.
    bool posted = false;
    try {
        const QString sourceId = QString::number(bills.FieldByName(pass.idColumn)->AsInt64());
        std::unique_ptr<data::TADOQuery> sourceLines = m.NewSourceQuery(pass.lineSql(sourceId), true);
        std::unique_ptr<data::TADOQuery> lines =
            m.NewTargetQuery(QStringLiteral("select * from ") + kind.lineTable + QStringLiteral(" where 1=2 "), true);
        lines->Close();
        lines->SetLockType(data::TADOLockType::ltBatchOptimistic);
        lines->Open();

        data::Decimal total;
        auto line = [&lines](const QString& column) { return lines->FieldByName(column); };
        auto source = [&sourceLines](const QString& column) { return sourceLines->FieldByName(column)->Value(); };
        for (sourceLines->First(); !sourceLines->Eof(); sourceLines->Next()) {
            RefuseUnmappedLine(*sourceLines);
            RefuseLineWithoutFigures(*sourceLines);
            lines->Append();
            line(QStringLiteral("billid"))->SetAsInteger(billId);
            line(QStringLiteral("itemno"))->SetValue(source(QStringLiteral("itemno")));
            line(QStringLiteral("storeid"))->SetValue(storeId);
            line(QStringLiteral("goodsid"))->SetValue(source(QStringLiteral("goodsid")));
            line(QStringLiteral("skuid"))->SetValue(source(QStringLiteral("skuid")));
            line(QStringLiteral("unitid"))->SetValue(source(QStringLiteral("unitid")));
            const data::Variant openQuantity = source(QStringLiteral("unitnetqty"));
            line(QStringLiteral("unitquantity"))->SetValue(openQuantity);
            line(QStringLiteral("quantity"))->SetValue(source(QStringLiteral("unitrate")) * openQuantity);
            line(QStringLiteral("unitprice"))->SetValue(source(QStringLiteral("unitprice")));
            line(QStringLiteral("price"))->SetValue(source(QStringLiteral("price")));
            line(QStringLiteral("amount"))
                ->SetAsDecimal(RoundValue(source(QStringLiteral("unitprice")).AsDecimal() * openQuantity.AsDecimal(), 2));
            line(QStringLiteral("lcamount"))->SetValue(line(QStringLiteral("amount"))->Value());
            line(QStringLiteral("lcunitprice"))->SetValue(line(QStringLiteral("unitprice"))->Value());
            line(QStringLiteral("lcprice"))->SetValue(line(QStringLiteral("price"))->Value());
            if (kind.withAprice) line(QStringLiteral("aprice"))->SetAsDecimal(source(QStringLiteral("aprice")).AsDecimal());
            shared::RefuseTextTooLong(*lines);
            lines->Post();
            total += line(QStringLiteral("amount"))->AsDecimal();
        }

        headers.FieldByName(QStringLiteral("amount"))->SetAsDecimal(total);
        headers.FieldByName(QStringLiteral("lcamount"))->SetAsDecimal(total);
        // The composed code ("初始化~" + the source's) is a text like every other: one past
        // the billcode column refuses the bill with the column named.
        shared::RefuseTextTooLong(headers);
        // Header and lines go together or not at all: a header without its lines would be
        // an opening bill whose amount no line carries, and a rerun would skip it as existing.
        m.adoPG.BeginTrans();
        headers.Post();
        posted = true;
        lines->UpdateBatch();
        m.adoPG.CommitTrans();
        kind.codes.inTarget.insert(codeKey);
        for (const QString& line : without) refuse(line);
        ++count;
        --billId;
    } catch (const data::Exception& e) {
        shared::DiscardTargetRow(m, headers);
        // Every later bill would fail the same way: the run ends here, once.
        if (m.FailureEndsRun(e, [&] {
                m.AddLog(QStringLiteral("导入") + kind.failureLabel + QLatin1Char('(') + code +
                       QStringLiteral(")发生错误:") + ExceptionText(e));
            }))
            throw;
        // A failed commit ends the transaction too, so the reload goes by the post alone.
        if (posted) shared::ReloadTargetRows(headers);
    } catch (...) {
        shared::DiscardTargetRow(m, headers);
        throw;
    }
}

}  // namespace

void RunOpeningBills(TMigration& m, const OpeningBillKind& kind) {
    int billId = -1;
    int count = 0;
    // The kind's own queries: the source bills of a pass, the target headers.
    const std::unique_ptr<data::TADOQuery> bills = m.NewSourceQuery(QString(), false);
    const std::unique_ptr<data::TADOQuery> headers = m.NewTargetQuery(QString(), false);
    try {
        for (size_t i = 0; i < kind.passes.size(); ++i) {
            const OpeningBillPass& pass = kind.passes[i];
            bills->SetSQL(pass.sourceSql);
            bills->Open();
            if (i == 0) {
                headers->SetSQL(QStringLiteral("select * from ") + kind.headerTable +
                               QStringLiteral(" where billid < 0 order by billid desc "));
                headers->Open();
                // Highest first: the last row holds the lowest opening id present.
                if (!headers->IsEmpty()) {
                    headers->Last();
                    billId = headers->FieldByName(QStringLiteral("billid"))->AsInteger() - 1;
                }
                kind.codes = Codes();
                kind.stores = std::make_shared<TargetStores>(m);
                kind.codes.padded = import::TargetColumnPadded(m, kind.headerTable, QStringLiteral("billcode"));
                for (headers->First(); !headers->Eof(); headers->Next()) {
                    const data::TField* billCode = headers->FieldByName(QStringLiteral("billcode"));
                    if (!billCode->IsNull()) kind.codes.inTarget.insert(kind.codes.Key(billCode->AsString()));
                }
            }
            for (bills->First(); !bills->Eof(); bills->Next()) RunOpeningBill(m, kind, pass, *bills, *headers, billId, count);
            bills->Close();
        }
        m.AddLog(QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("张单据!"));
        m.AddLog(QStringLiteral("导入") + kind.label + QStringLiteral("结束") + QString(53, QLatin1Char('-')));
        m.AddLog(QString());
    } catch (...) {
        bills->Close();
        headers->Close();
        throw;
    }
    bills->Close();
    headers->Close();
}

}  // namespace import::opening
