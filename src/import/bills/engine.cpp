#include "import/bills/engine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/errors.h"
#include "import/bills/common/builders.h"
#include "import/code_keys.h"
#include "import/line_refusals.h"
#include "import/source_partners.h"

namespace import::bills {

namespace {

// The refusals of the engine's own checks, after linePrefix + code + "时出错: ".
QString NullValueText(const QString& column) {
    return QStringLiteral("字段") + column + QStringLiteral("为空,整单不能导入!");
}
QString UnsetValueText(const QString& column, const QString& value) {
    return QStringLiteral("字段") + column + QStringLiteral("为") + value + QStringLiteral(",整单不能导入!");
}
QString ZeroTaxFactorText(const QString& rate) {
    return QStringLiteral("字段taxrate为") + rate + QStringLiteral(",价格无法换算,整单不能导入!");
}

// A bill named by its code, or by its source key where it has none.
QString BillName(const QString& code, const QString& keyColumn, const QString& key) {
    return code.trimmed().isEmpty() ? QStringLiteral("(") + keyColumn + QStringLiteral("=") + key + QStringLiteral(")")
                                    : code;
}
// A bill without a code, named by its source key instead.
QString NoCodeLine(const QString& linePrefix, const QString& keyColumn, const QString& key) {
    return linePrefix + BillName(QString(), keyColumn, key) + QStringLiteral("时出错: ") + import::NoBillCode();
}

// The partners a bill header names by source key: a key that is set (not NULL, not 0) and
// names no row of its source list would be written as no partner at all.
struct SourcePartner {
    const char* column;  // the header's own column
    const char* list;    // the source list and its key
    const char* key;
    const char* what;    // as the refusal names it
};
constexpr SourcePartner kSourcePartners[] = {
    {"clientid", "client", "clientid", "往来单位"},  {"traderid", "client", "clientid", "往来单位"},
    {"storeid", "store", "storeid", "仓库"},
    {"insid", "store", "storeid", "仓库"},           {"outsid", "store", "storeid", "仓库"},
    {"instoreid", "store", "storeid", "仓库"},       {"outstoreid", "store", "storeid", "仓库"},
    {"balsid", "store", "storeid", "仓库"},          {"exemanid", "employ", "empid", "职员"},
    {"empid", "employ", "empid", "职员"},            {"drawmanid", "employ", "empid", "职员"},
    {"backmanid", "employ", "empid", "职员"},        {"departmentid", "department", "id", "部门"},
    {"bankid", "bank", "bankid", "账户"},            {"inbankid", "bank", "bankid", "账户"},
    {"outbankid", "bank", "bankid", "账户"},
    {"paytypeid", "paytype", "paytypeid", "付款方式"}, {"projectid", "j_project", "projectid", "项目"},
    {"shopid", "shop", "shopid", "分支机构"},        {"opid", "operator", "opid", "操作员"},
};

// A partner key of the header that is set.

// The header's own source keys of the partners a header check maps (by the mapped id
// column): a partner whose source name is NULL is named by its key.
struct CheckedPartnerKey {
    const char* idColumn;
    const char* keyColumns[2];
};
constexpr CheckedPartnerKey kCheckedPartnerKeys[] = {
    {"ntraderid", {"clientid", "traderid"}}, {"nempid", {"exemanid", "empid"}},
    {"nopid", {"opid", nullptr}},            {"nshopid", {"shopid", nullptr}},
    {"nstoreid", {"storeid", nullptr}},      {"ninstoreid", {"insid", "instoreid"}},
    {"noutstoreid", {"outsid", "outstoreid"}}, {"naccountid", {"bankid", nullptr}},
    {"ninaccountid", {"inbankid", nullptr}}, {"noutaccountid", {"outbankid", nullptr}},
    {"npaymethodid", {"paytypeid", nullptr}},
    // A bank bill's side takes its branch from its account: without the account it has none.
    {"ninshopid", {"inbankid", nullptr}},    {"noutshopid", {"outbankid", nullptr}},
};

// The header's own columns that key the partner a header check maps, those the header has.
std::vector<const data::TField*> CheckedKeyFields(const BillHeaderCheck& check, const data::TADOQuery& headers) {
    std::vector<const data::TField*> keys;
    for (const CheckedPartnerKey& p : kCheckedPartnerKeys) {
        if (check.idColumn.compare(QLatin1String(p.idColumn), Qt::CaseInsensitive) != 0) continue;
        for (const char* column : p.keyColumns)
            if (const data::TField* key = column ? headers.FindField(QString::fromLatin1(column)) : nullptr)
                keys.push_back(key);
    }
    return keys;
}

// The header's own column that keys the partner a header check maps, when the header has one.
const data::TField* CheckedKeyField(const BillHeaderCheck& check, const data::TADOQuery& headers) {
    const std::vector<const data::TField*> keys = CheckedKeyFields(check, headers);
    return keys.empty() ? nullptr : keys.front();
}

// The source key the bill sets for the partner a header check maps, or empty.
QString CheckedKey(const BillHeaderCheck& check, const data::TADOQuery& headers) {
    for (const data::TField* key : CheckedKeyFields(check, headers))
        if (bills::common::KeySet(key)) return key->AsString();
    return QString();
}

// The first header check the bill the cursor stands on fails, or none. A partner the bill
// names by key counts as named even where its source name is NULL.
const BillHeaderCheck* FailedHeaderCheck(const BillKind& kind, const data::TADOQuery& headers) {
    for (const BillHeaderCheck& check : kind.headerChecks) {
        if (!headers.FieldByName(check.idColumn)->IsNull()) continue;
        if (check.onlyWhenNamed && headers.FieldByName(check.nameColumn)->AsString().isEmpty() &&
            CheckedKey(check, headers).isEmpty())
            continue;
        return &check;
    }
    return nullptr;
}

// What the refusals call the partner a header check maps, when the bill names it by a key the
// source holds and the check's name column is that partner's own name; else nullptr. (A bank
// bill side's branch is named by its account's key, but is not the account.)
const char* NamedPartnerWord(const BillHeaderCheck& check, const data::TADOQuery& headers) {
    if (check.idColumn.compare(QLatin1String("ninshopid"), Qt::CaseInsensitive) == 0 ||
        check.idColumn.compare(QLatin1String("noutshopid"), Qt::CaseInsensitive) == 0)
        return nullptr;
    for (const data::TField* key : CheckedKeyFields(check, headers)) {
        if (!bills::common::KeySet(key)) continue;
        for (const SourcePartner& p : kSourcePartners)
            if (key->FieldName().compare(QLatin1String(p.column), Qt::CaseInsensitive) == 0) return p.what;
        return nullptr;
    }
    return nullptr;
}

// The partner of a failed header check as its line names it: its source name, or its key
// where the name is NULL.
QString CheckedPartner(const BillHeaderCheck& check, const data::TADOQuery& headers) {
    const QString name = headers.FieldByName(check.nameColumn)->AsString();
    if (!name.isEmpty()) return name;
    const QString key = CheckedKey(check, headers);
    return key.isEmpty() ? name : QStringLiteral("ID ") + key;
}

data::Variant Needed(const data::TADOQuery& rows, const QString& column) {
    data::Variant value = rows.FieldByName(column)->Value();
    if (value.IsNull()) throw data::EVariantError(NullValueText(column));
    return value;
}

}  // namespace

QString Banner(const QString& text) { return text + QString(53, QLatin1Char('-')); }

bool BookedAmount(const QString& column) {
    static const QString booked[] = {QStringLiteral("amount"),     QStringLiteral("totalamt"),
                                     QStringLiteral("factamount"), QStringLiteral("discamount"),
                                     QStringLiteral("paidamt"),    QStringLiteral("appamt"),
                                     QStringLiteral("taxamt"),     QStringLiteral("goodsamt")};
    return std::any_of(std::begin(booked), std::end(booked),
                       [&](const QString& b) { return column.compare(b, Qt::CaseInsensitive) == 0; });
}

bool SourceRowPresent(BillRun& bill, const QString& nameColumn, const QString& idColumn,
                      const QString& what, QString& message) {
    if (!bill.Line(nameColumn).IsNull()) return true;
    const data::Variant id = bill.Line(idColumn);
    // Without an id there is nothing the source could lack: the line's column is empty.
    message = bill.Failure(id.IsNull() ? NullValueText(idColumn) : import::MissingInSource(what, id.AsString()));
    return false;
}

bool SourceGoodsPresent(BillRun& bill, QString& message) {
    return SourceRowPresent(bill, QStringLiteral("goods_name"), QStringLiteral("goodsid"), QStringLiteral("商品"), message);
}

void CopyUnitQuantity(BillRun& bill, bool negated) {
    const data::Variant quantity = bill.LineNumber(QStringLiteral("unitqty"));
    const data::Variant written = negated ? -quantity : quantity;
    Copy(bill.LineTable(), QStringLiteral("unitquantity"), written);
    Copy(bill.LineTable(), QStringLiteral("unitqty1"), written);
}

data::Decimal TaxFactor(const BillRun& bill) {
    const data::Variant rate = bill.Line(QStringLiteral("taxrate"));
    const data::Decimal factor = data::Decimal::Divide(rate.AsDecimal(), 100, rate.AsDecimal().Scale() + 2) + 1;
    if (factor.IsZero()) throw data::EVariantError(ZeroTaxFactorText(rate.AsString()));
    return factor;
}

bool GoodsMapped(TMigration&, BillRun& bill, QString& message) {
    if (!bill.Line(QStringLiteral("ngoodsid")).IsNull()) return true;
    if (!SourceGoodsPresent(bill, message)) return false;
    message = bill.Failure(import::GoodsNotInTarget(bill.Line(QStringLiteral("goods_name")).AsString(),
                                                      bill.Line(QStringLiteral("goods_specs")).AsString()));
    return false;
}

bool SourceUnitPresent(BillRun& bill, QString& message) {
    // A unit the source itself lacks is named by its id, not taken for one the target lacks.
    if (!bill.lines->FindField(QStringLiteral("unit_name")) || !bill.lines->FindField(QStringLiteral("unitid")))
        return true;
    return SourceRowPresent(bill, QStringLiteral("unit_name"), QStringLiteral("unitid"), QStringLiteral("单位"), message);
}

BillKind::LineCheck UnitMapped(const QString& linePrefix) {
    return [linePrefix](TMigration&, BillRun& bill, QString& message) {
        if (!bill.Line(QStringLiteral("nunitid")).IsNull()) return true;
        if (!SourceUnitPresent(bill, message)) return false;
        message = bill.Failure(linePrefix.isEmpty() ? bill.linePrefix : linePrefix,
                               import::UnitNotInTarget(bill.Line(QStringLiteral("goods_name")).AsString(),
                                                         bill.Line(QStringLiteral("goods_specs")).AsString(),
                                                         bill.Line(QStringLiteral("unit_name")).AsString()));
        return false;
    };
}

bool NotIndividuallyCosted(TMigration&, BillRun& bill, QString& message) {
    if (bill.Line(QStringLiteral("costtype")).AsInteger() != 2) return true;
    message = bill.Failure(bill.Line(QStringLiteral("goods_name")).AsString() + QStringLiteral(" ") +
                           bill.Line(QStringLiteral("goods_specs")).AsString() +
                           QStringLiteral(" 在目标账套中是个别计价商品,整单不能导入!"));
    return false;
}

bool ReferredBillWritten(TMigration& base, BillRun& bill, const QString& kindName,
                         QString& message) {
    const data::Variant type = bill.Line(QStringLiteral("refertype"));
    const data::Variant id = bill.Line(QStringLiteral("referbillid"));
    if (type.IsNull() || id.IsNull()) return true;
    const QPair<int, qint64> referred{type.AsInteger(), id.AsInt64()};
    const QString code = bill.Line(QStringLiteral("referbillcode")).AsString();
    if (base.billsSeen.notWritten.contains(referred)) {
        // A target bill of that code, if any, is another bill: the one referred to was refused.
        message = bill.Failure(QStringLiteral("引用的") + kindName + code + QStringLiteral("本次未导入,整单不能导入!"));
        return false;
    }
    // Written in this run, the bill holds its code in the target; otherwise a code that
    // another source kind of the same target table carries too may be that kind's bill.
    if (base.billsSeen.written.contains(referred) || !SharedBillCode(base, referred.first, code)) return true;
    message = bill.Failure(QStringLiteral("引用的") + kindName + code +
                           QStringLiteral("与其它类型的单据同号,在目标账套中不能确定,整单不能导入!"));
    return false;
}

bool ReferenceTypeGiven(BillRun& bill, QString& message) {
    if (!bill.Line(QStringLiteral("refertype")).IsNull() || !bills::common::KeySet(bill.Line(QStringLiteral("referbillid")))) return true;
    message = bill.Failure(NullValueText(QStringLiteral("refertype")));
    return false;
}

BillKind::LineCheck ReferenceFound(const QMap<int, QString>& kinds) {
    return [kinds](TMigration& base, BillRun& bill, QString& message) {
        if (!ReferenceTypeGiven(bill, message)) return false;
        const QString kindName = kinds.value(bill.Line(QStringLiteral("refertype")).AsInteger());
        if (kindName.isEmpty()) return true;
        // A reference the source cannot resolve to a code: the bill referred to is not there
        // (or not named at all), and no target bill can stand for it.
        if (bill.Line(QStringLiteral("referbillcode")).IsNull() &&
            !SourceRowPresent(bill, QStringLiteral("referbillcode"), QStringLiteral("referbillid"), kindName, message))
            return false;
        if (!ReferredBillWritten(base, bill, kindName, message)) return false;
        QString reason;
        // The referenced line is compared by the target goods this line was mapped to.
        const data::TField* mapped = bill.lines->FindField(QStringLiteral("ngoodsid"));
        if (base.FindRefBill(kindName, bill.Line(QStringLiteral("referbillcode")).AsString(),
                             bill.Line(QStringLiteral("referitemno")).AsInteger(),
                             bill.Line(QStringLiteral("goods_name")).AsString(),
                             bill.Line(QStringLiteral("goods_specs")).AsString(), bill.refKind, bill.refBillId, reason,
                             mapped ? mapped->Value() : data::Variant()))
            return true;
        message = bill.Failure(reason);
        return false;
    };
}

namespace {
int NotedFlag(BillRun& bill, const data::Variant& value, const QString& column) {
    QString said;
    const int flag = import::FlagValue(value, column, said);
    if (!said.isEmpty()) bill.Note(said);
    return flag;
}
}  // namespace

int LineFlag(BillRun& bill, const QString& column) { return NotedFlag(bill, bill.Line(column), column); }
int HeaderFlag(BillRun& bill, const QString& column) { return NotedFlag(bill, bill.Bill(column), column); }

void Copy(data::TADOQuery& target, const QString& targetColumn, const data::Variant& value) {
    target.FieldByName(targetColumn)->SetValue(value);
}

void FillPartnerHeader(BillRun& bill, const data::Variant& billKind, bool settlingTrader) {
    data::TADOQuery& h = *bill.header;
    const bills::common::FromBill copy{h, bill};
    Copy(h, QStringLiteral("billkind"), billKind);
    Copy(h, QStringLiteral("billstate"), 0);
    copy(QStringLiteral("billcode"), QStringLiteral("code"));
    copy(QStringLiteral("billdate"), QStringLiteral("billdate"));
    copy(QStringLiteral("traderid"), QStringLiteral("ntraderid"));
    if (settlingTrader) copy(QStringLiteral("ctraderid"), QStringLiteral("ntraderid"));
    copy(QStringLiteral("shopid"), QStringLiteral("nshopid"));
    copy(QStringLiteral("empid"), QStringLiteral("nempid"));
    copy(QStringLiteral("opid"), QStringLiteral("nopid"));
    copy(QStringLiteral("departmentid"), QStringLiteral("ndepartmentid"));
}

namespace {

// A target dataset that caches its posts until the bill's transaction sends them.
std::unique_ptr<data::TADOQuery> OpenCache(TMigration& base, const QString& sql) {
    std::unique_ptr<data::TADOQuery> q = base.NewTargetQuery(sql, false);
    q->SetLockType(data::TADOLockType::ltBatchOptimistic);
    q->Open();
    return q;
}

// Rows a kind's target dataset holds, written, before it forgets them.
constexpr int kRowsBeforeDropped = 1000;

// The lines of a page of bills: the line statement's key test selects the keys of many
// bills, ordered by bill, then by item.
std::unique_ptr<ChildPages> LinePages(TMigration& base, const BillKind::LineSql& lineSql) {
    const QString stem = lineSql.upToKey;
    const QString key = lineSql.alias + QLatin1Char('.') + lineSql.keyColumn;
    return std::make_unique<ChildPages>(
        base, lineSql.keyColumn,
        [stem, key](const QString&, const QString&, const QString& list) {
            return stem + key + QStringLiteral(" in (") + list + QStringLiteral(") order by ") + key +
                   QStringLiteral(", itemno");
        },
        base.childPageSize);
}

// Bills of the first page of headers, at most.
constexpr size_t kFirstHeaderPage = 100;

// The column the headers are ordered and paged by, or empty for a kind that reads them at once.
QString HeaderKey(const BillKind& kind) {
    return kind.keyAlias.isEmpty() ? QString() : kind.keyAlias + QLatin1Char('.') + kind.sourceKeyColumn;
}

// The kind's header statement selecting `columns` of the bills that meet `conditions`
// (periodOpening and the period's, a page's), in the order of their source key.
QString HeaderStatement(const BillKind& kind, const QString& columns, const QString& conditions) {
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + kind.headerSql.from + conditions +
                  kind.headerFilter;
    if (const QString key = HeaderKey(kind); !key.isEmpty()) sql += QStringLiteral(" order by ") + key + QLatin1Char(' ');
    return sql;
}

}  // namespace

BillKindRun::BillKindRun(TMigration& b, const BillKind& k, const QString& periodCondition)
    : base(b), kind(k), period(periodCondition), targetStores(b), keys(b, k.keyName) {
    paddedCodes = import::TargetColumnPadded(base, kind.headerTable, QStringLiteral("billcode"));
    // The period's keys first, so that the headers can be read a page of bills at a time
    // and the lines of those bills paged alike.
    std::vector<qint64> parents;
    if (const QString key = HeaderKey(kind); !key.isEmpty()) {
        auto rows = base.NewSourceQuery(HeaderStatement(kind, key, period), true);
        bool pageable = true;
        for (; !rows->Eof() && pageable; rows->Next()) {
            const data::Variant id = rows->Fields(0)->Value();
            // Rows a join repeats share their key and go in the same page.
            if (!id.IsNull() && !parents.empty() && id.AsInt64() == parents.back()) continue;
            pageable = !id.IsNull() && (parents.empty() || id.AsInt64() > parents.back());
            if (pageable) parents.push_back(id.AsInt64());
        }
        if (pageable) {
            const BillKind& k = kind;
            const QString p = period;
            headerPages.emplace(
                base, key,
                [&k, p](const QString& condition) {
                    return HeaderStatement(k, k.headerSql.columns,
                                           p + (condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition) +
                                               QLatin1Char(' '));
                },
                parents, size_t(qMax(1, base.headerPageSize)), kFirstHeaderPage);
            page = base.NewSourceQuery(QString(), false);
        } else {
            parents.clear();
        }
    }
    if (!headerPages) {
        wholeRead = true;
        page = base.NewSourceQuery(HeaderStatement(kind, kind.headerSql.columns, period), true);
        const data::TField* key = page->FieldByName(kind.sourceKeyColumn);
        for (page->First(); !page->Eof(); page->Next())
            if (!key->IsNull()) parents.push_back(key->AsInt64());
    }
    if (!kind.lineSql.IsEmpty()) {
        lines = LinePages(base, kind.lineSql);
        lines->SetParents(parents);
    }
    for (const BillKind::LineSet& set : kind.moreLines) {
        moreLines.push_back(LinePages(base, set.lineSql));
        moreLines.back()->SetParents(parents);
    }
}

bool BillKindRun::NextPage() {
    if (wholeRead) {
        // The one page, read when the run was made.
        if (headers) return false;
        BindPage();
        return true;
    }
    headers = nullptr;
    if (!headerPages->OpenNext(*page)) {
        page.reset();
        return false;
    }
    // The bills are walked in order: the next page is read while this one is carried.
    headerPages->AskNext();
    BindPage();
    return true;
}

void BillKindRun::BindPage() {
    headers = page.get();
    data::TADOQuery& rows = *headers;
    codeField = rows.FieldByName(QStringLiteral("code"));
    sourceKeyField = rows.FieldByName(kind.sourceKeyColumn);
    // The target can hold one bill of a code: a later bill of a code an earlier one of the
    // period has is refused whatever becomes of the first.
    repeated.clear();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString code = codeField->AsString();
        if (code.trimmed().isEmpty()) continue;
        if (seenCodes.contains(CodeKey(code)))
            repeated.insert(sourceKeyField->AsInt64());
        else
            seenCodes.insert(CodeKey(code));
    }
    // The partner keys the headers set, tested against the source lists they name: a list
    // is read once, by the first page that names it.
    partnerTests.clear();
    for (const SourcePartner& p : kSourcePartners) {
        const data::TField* column = rows.FindField(QString::fromLatin1(p.column));
        if (!column) continue;
        const QString list = QString::fromLatin1(p.list) + QLatin1Char('.') + QString::fromLatin1(p.key);
        if (!base.sourceListKeys.byList.contains(list)) {
            bool named = false;
            for (rows.First(); !rows.Eof() && !named; rows.Next()) named = bills::common::KeySet(column);
            if (named) import::SourceKeys(base, QString::fromLatin1(p.list), QString::fromLatin1(p.key));
        }
        partnerTests.push_back({column, p.what, base.sourceListKeys.byList.value(list)});
    }
    stores = kind.stores;
    if (stores.empty() && rows.FindField(QStringLiteral("nstoreid")) && rows.FindField(QStringLiteral("store_name")))
        stores.push_back({QStringLiteral("nstoreid"), QStringLiteral("store_name"), QString(), QStringLiteral("nshopid"),
                          kind.storeKeyColumn});
    countedTo = 0;
    rows.First();
}

BillKindRun::~BillKindRun() = default;

void BillKindRun::OpenTarget() {
    if (targetOpen) return;
    header = OpenCache(base, QStringLiteral("select * from ") + kind.headerTable + QStringLiteral(" where 1=2 "));
    for (const QString& table : kind.tables)
        tables.push_back(OpenCache(
            base, kind.tableStatements.value(table, QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2 "))));
    auto known = base.NewTargetQuery(QStringLiteral("select billcode from ") + kind.headerTable, true);
    for (known->First(); !known->Eof(); known->Next()) {
        const data::Variant code = known->Fields(0)->Value();
        if (!code.IsNull()) codes.insert(CodeKey(code.AsString()));
    }
    targetOpen = true;
}

QString BillKindRun::CodeKey(const QString& code) const { return import::Key(code, paddedCodes); }

std::optional<qint64> BillKindRun::DecideStore(qint64 mapped, const QString& name,
                                                               const data::Variant& branch, bool billBranch,
                                                               QString& reason) {
    return targetStores.Decide(mapped, name, branch, billBranch, reason);
}

QString BillKindRun::RefusalBeforeKey(BillRun* bill) {
    auto failure = [&](const QString& reason) {
        return kind.linePrefix + codeField->AsString() + QStringLiteral("时出错: ") + reason;
    };
    if (!repeated.isEmpty() && repeated.contains(sourceKeyField->AsInt64())) return failure(import::RepeatedBillCode());
    // A code a kind that writes this table before this one carries is that kind's in the target.
    if (CodeTakenByEarlierKind(base, kind.headerTable, kind.codeSource, codeField->AsString()))
        return failure(import::RepeatedBillCode());
    for (const PartnerTest& p : partnerTests) {
        if (!bills::common::KeySet(p.field) || p.known.contains(p.field->AsInt64())) continue;
        return failure(import::MissingInSource(QString::fromUtf8(p.what), p.field->AsString()));
    }
    if (const BillHeaderCheck* check = FailedHeaderCheck(kind, *headers)) {
        // A required partner the bill does not name at all is an empty column, not a record
        // the target lacks.
        const data::TField* key = CheckedKeyField(*check, *headers);
        if (key && !bills::common::KeySet(key) && headers->FieldByName(check->nameColumn)->AsString().isEmpty())
            return failure(key->IsNull() ? NullValueText(key->FieldName()) : UnsetValueText(key->FieldName(), key->AsString()));
        // A partner the source holds without a name is the source's fault, not a record the
        // target lacks.
        if (const char* what = NamedPartnerWord(*check, *headers);
            what && data::EmptyKey(headers->FieldByName(check->nameColumn)->Value()))
            return failure(import::NamelessInSource(QString::fromUtf8(what), CheckedKey(*check, *headers),
                                                      QStringLiteral("整单不能导入!")));
        return (check->lineForm ? kind.linePrefix : kind.checkPrefix) + codeField->AsString() + check->label +
               CheckedPartner(*check, *headers) + check->tail;
    }
    for (const BillKind::StoreColumn& store : stores) {
        const data::TField* mapped = headers->FieldByName(store.storeColumn);
        if (mapped->IsNull()) continue;
        QString reason;
        const data::TField* sourceStore =
            store.sourceKeyColumn.isEmpty() ? nullptr : headers->FindField(store.sourceKeyColumn);
        // Decided in the bill's own branch, or in the one the source store's branch maps to.
        const bool billBranch = store.branchColumn.compare(QLatin1String("nshopid"), Qt::CaseInsensitive) == 0;
        const std::optional<qint64> decided =
            sourceStore ? targetStores.DecideForSourceStore(sourceStore->Value(), mapped->AsInt64(),
                                                            headers->FieldByName(store.nameColumn)->AsString(),
                                                            headers->FieldByName(store.branchColumn)->Value(), reason,
                                                            billBranch ? TargetStores::Branch::Bill
                                                                       : TargetStores::Branch::SourceStore)
                        : DecideStore(mapped->AsInt64(), headers->FieldByName(store.nameColumn)->AsString(),
                                      headers->FieldByName(store.branchColumn)->Value(), billBranch, reason);
        if (!decided) return failure(reason);
        if (!bill || *decided == mapped->AsInt64()) continue;
        bill->billValues.insert(store.storeColumn.toLower(), data::Variant(static_cast<int>(*decided)));
        if (!store.storeBranchColumn.isEmpty())
            bill->billValues.insert(store.storeBranchColumn.toLower(), targetStores.BranchOf(*decided));
    }
    return QString();
}

bool BillKindRun::LineStoreDecided(BillRun& bill, QString& message) {
    bill.lineValues.clear();
    const data::TField* mapped = bill.lines->FindField(QStringLiteral("nstoreid"));
    if (!mapped || mapped->IsNull() || !bill.lines->FindField(QStringLiteral("store_name"))) return true;
    QString reason;
    const data::TField* sourceStore = bill.lines->FindField(QStringLiteral("storeid"));
    const std::optional<qint64> decided =
        sourceStore ? targetStores.DecideForSourceStore(sourceStore->Value(), mapped->AsInt64(),
                                                        bill.Line(QStringLiteral("store_name")).AsString(),
                                                        bill.Bill(QStringLiteral("nshopid")), reason)
                    : DecideStore(mapped->AsInt64(), bill.Line(QStringLiteral("store_name")).AsString(),
                                  bill.Bill(QStringLiteral("nshopid")), true, reason);
    if (!decided) {
        message = bill.Failure(reason);
        return false;
    }
    if (*decided != mapped->AsInt64()) bill.lineValues.insert(QStringLiteral("nstoreid"), data::Variant(static_cast<int>(*decided)));
    return true;
}

namespace {
// A partner a bill writes that no header check tests: the header row's column, the mapped id
// it is filled from, the bill's own source key and the source list with its name column.
struct UntestedPartner {
    const char* targetColumn;
    const char* mappedColumn;
    const char* sourceColumn;
    import::SourceList list;
    const char* nameColumn;
};
constexpr UntestedPartner kUntestedPartners[] = {
    {"departmentid", "ndepartmentid", "departmentid", import::kDepartments, "name"},
    {"projectid", "nprojectid", "projectid", import::kProjects, "name"},
    // A kind that writes the bill's branch without testing it (a bank transfer's sides have
    // branches of their own).
    {"shopid", "nshopid", "shopid", import::kBranches, "name"},
};
}  // namespace

void BillKindRun::NoteUntestedPartners(BillRun& bill) {
    for (const UntestedPartner& p : kUntestedPartners) {
        const data::TField* written = bill.header->FindField(QString::fromLatin1(p.targetColumn));
        const data::TField* mapped = headers->FindField(QString::fromLatin1(p.mappedColumn));
        const data::TField* key = headers->FindField(QString::fromLatin1(p.sourceColumn));
        // Only a column the kind writes, left empty where the source names a partner (a key
        // the source lacks refuses the bill before its key).
        if (!written || !mapped || !key || !bill.header->Assigned(written->Index()) || !written->IsNull() ||
            !mapped->IsNull() || key->IsNull())
            continue;
        // 0 is the source's "none", unless the source holds a record under it (a head office 0).
        if (!bills::common::KeySet(key) &&
            !import::SourceKeys(base, QString::fromLatin1(p.list.table), QString::fromLatin1(p.list.keyColumn)).contains(0))
            continue;
        const QString list = QString::fromLatin1(p.list.table);
        if (!sourceNames.contains(list)) {
            QHash<qint64, QString>& names = sourceNames[list];
            const std::unique_ptr<data::TADOQuery> rows = base.NewSourceQuery(
                QStringLiteral("select ") + QString::fromLatin1(p.list.keyColumn) + QStringLiteral(", ") +
                    QString::fromLatin1(p.nameColumn) + QStringLiteral(" from ") + list,
                true);
            for (; !rows->Eof(); rows->Next())
                if (!rows->Fields(0)->IsNull()) names.insert(rows->Fields(0)->AsInt64(), rows->Fields(1)->AsString());
        }
        const QString name = sourceNames.value(list).value(key->AsInt64());
        bill.Note(data::EmptyKey(name)
                      ? import::NamelessInSource(QString::fromUtf8(p.list.what), key->AsString(), QStringLiteral("不带此项导入"))
                      : import::NotInTargetOptional(p.list, name));
    }
}

int BillKindRun::NextKey() {
    const int here = headers->RecNo();
    std::optional<int> key = keys.Take();
    if (!key) {
        // None held nor coming: this bill's key and those of the bills counted after it,
        // drawn now. The keys are those one call per bill gives: a bill counted that does
        // not ask after all (a code a bill before it wrote) leaves its key to the next, and
        // one not counted that asks (its code's first bill was refused) takes the next.
        counted.insert(CodeKey(codeField->AsString()));
        keys.DrawNow(1 + CountAsking(qMax(here + 1, countedTo), base.keysAhead - 1));
        key = keys.Take();
    }
    // The next chunk is drawn beside the target connection while the bills take these: as
    // soon as the one before has come in, so that it has a whole chunk's bills to come.
    if (!keys.Drawing()) {
        const int more = CountAsking(qMax(here + 1, countedTo), base.keysAhead);
        if (more > 0) keys.DrawAside(more);
    }
    return *key;
}

int BillKindRun::CountAsking(int from, int limit) {
    if (from > headers->RecordCount() || limit <= 0) return 0;
    const int here = headers->RecNo();
    int asking = 0;
    for (headers->SetRecNo(from); !headers->Eof() && asking < limit; headers->Next()) {
        const QString raw = codeField->AsString();
        const QString code = CodeKey(raw);
        if (raw.trimmed().isEmpty() || !RefusalBeforeKey(nullptr).isEmpty() || codes.contains(code) ||
            sentCodes.contains(code) || counted.contains(code))
            continue;
        counted.insert(code);
        ++asking;
    }
    countedTo = headers->Eof() ? headers->RecordCount() + 1 : headers->RecNo();
    headers->SetRecNo(here);
    return asking;
}

void BillKindRun::Trim() {
    if (!targetOpen) return;
    const auto trim = [](data::TADOQuery& q) {
        if (q.RecordCount() >= kRowsBeforeDropped) q.DropWrittenRows();
    };
    trim(*header);
    for (const auto& t : tables) trim(*t);
}

void BillKindRun::Settle() {
    for (const data::UnitOutcome& outcome : base.adoPG.SettleUnits()) {
        const SentBill bill = std::move(sent.front());
        sent.pop_front();
        sentCodes.remove(CodeKey(bill.written));
        const QStringList said = notes.take(bill.sourceId);
        // Cancelled behind a bill whose failure ends the run: that failure is told, these
        // bills are simply not written, as every bill after them.
        if (outcome.abandoned) continue;
        if (outcome.committed) {
            for (const QString& line : said) base.AddLog(line);
            ++count;
            codes.insert(CodeKey(bill.written));
            if (kind.sourceBillType) base.billsSeen.written.insert({kind.sourceBillType, bill.sourceId});
            base.lastKnownWritten = bill.name;
            continue;
        }
        if (outcome.unknown) {
            // The connection went before the target said how this bill ended, and the ones
            // after it: none of them is named as not written.
            sent.clear();
            sentCodes.clear();
            base.TellUnknownOutcomes();
            throw data::ERunEnding(outcome.Loss());
        }
        base.AddLog(bill.failure + FailureText(outcome));
        if (kind.sourceBillType) base.billsSeen.notWritten.insert({kind.sourceBillType, bill.sourceId});
        const data::EDatabaseError failure = outcome.Failure();
        // Every later bill would fail the same way: the run ends here, once.
        if (base.EndsRun(failure)) {
            sent.clear();
            sentCodes.clear();
            throw data::ERunEnding(failure);
        }
    }
}

data::Variant BillRun::Bill(const QString& column) const {
    if (!billValues.isEmpty()) {
        const auto decided = billValues.constFind(column.toLower());
        if (decided != billValues.cend()) return *decided;
    }
    return bills::BookedAmount(column) ? Needed(bills, column) : bills.FieldByName(column)->Value();
}

data::Variant BillRun::BillNumber(const QString& column) const { return Needed(bills, column); }

data::Variant BillRun::LineNumber(const QString& column) const { return Needed(*lines, column); }

data::TADOQuery& BillRun::Table(const QString& table) const {
    for (size_t i = 0; i < tables.size(); ++i)
        if (tableNames[i] == table) return *tables[i];
    // A description that names a table it does not list: a fault of the kind, not of a bill.
    throw std::logic_error("bill kind without the table " + table.toStdString());
}

data::TADOQuery& BillRun::AppendChild(const QString& table) const {
    data::TADOQuery& child = Table(table);
    child.Append();
    bills::Copy(child, QStringLiteral("billid"), header->FieldByName(QStringLiteral("billid"))->Value());
    bills::Copy(child, QStringLiteral("itemno"), 1);
    return child;
}

namespace {

// The bill's lines into its cached datasets; false when the bill was refused (and logged).
bool CacheLines(TMigration& m, BillKindRun& run, BillRun& bill) {
    const BillKind& kind = run.kind;
    auto carryLines = [&](ChildPages& pages, const std::vector<BillKind::LineCheck>& lineChecks,
                          const BillKind::Hook& fillLine) {
        bill.linesCached = 0;
        for (bill.lines = &pages.Of(bill.sourceId); pages.AtChildOf(bill.sourceId); bill.lines->Next()) {
            bill.refKind = 0;
            bill.refBillId = 0;
            QString message;
            if (!run.LineStoreDecided(bill, message)) {
                m.AddLog(message);
                return false;
            }
            for (const BillKind::LineCheck& check : lineChecks) {
                if (check(m, bill, message)) continue;
                m.AddLog(message);
                return false;
            }
            // A line without a quantity cannot be carried, as one without a price cannot.
            if (const data::TField* quantity = bill.lines->FindField(QStringLiteral("quantity"));
                quantity && quantity->IsNull())
                throw data::EVariantError(NullValueText(QStringLiteral("quantity")));
            data::TADOQuery& line = bill.LineTable();
            line.Append();
            bills::Copy(line, QStringLiteral("billid"), bill.header->FieldByName(QStringLiteral("billid"))->Value());
            bills::Copy(line, QStringLiteral("itemno"), bill.Line(QStringLiteral("itemno")));
            fillLine(m, bill);
            bills::common::SpellBatchAsTarget(m, bill);
            line.Post();
            ++bill.linesCached;
        }
        return true;
    };
    if (run.lines && !carryLines(*run.lines, kind.lineChecks, kind.fillLine)) return false;
    for (size_t i = 0; i < kind.moreLines.size(); ++i) {
        // The set's lines take the place of the kind's own, so its checks and map read them alike.
        bill.lineTableName = kind.moreLines[i].lineTable;
        if (!carryLines(*run.moreLines[i], kind.moreLines[i].lineChecks, kind.moreLines[i].fillLine)) return false;
    }
    return true;
}

// The bill's header and lines into its cached datasets; false when the bill was refused (and
// logged).
bool CacheBill(TMigration& m, BillKindRun& run, BillRun& bill, int billId) {
    const BillKind& kind = run.kind;
    try {
        bill.header->Append();
        bill.header->FieldByName(QStringLiteral("billid"))->SetAsInteger(billId);
        kind.fillHeader(m, bill);
        run.NoteUntestedPartners(bill);
        bill.header->Post();
        if (kind.beforeLines) kind.beforeLines(m, bill);
        return CacheLines(m, run, bill);
    } catch (const data::Exception& e) {
        // A value of this bill the hooks cannot compute with, or that its column cannot hold:
        // the bill goes, the run goes on. A failure of the target or source as a whole (met
        // by a look-up while caching) ends the run.
        if (m.FailureEndsRun(e, [&] { m.AddLog(bill.Failure(ExceptionText(e))); })) throw;
    }
    return false;
}

// The cached bill as one unit of the target session, counted when it has committed; false when
// it could not be sent (and was logged).
bool SendBill(TMigration& m, BillKindRun& run, BillRun& bill) {
    const BillKind& kind = run.kind;
    const QString written = bill.header->FieldByName(QStringLiteral("billcode"))->AsString();
    std::vector<data::TADOQuery*> batches{bill.header};
    if (kind.sendOrder.empty()) {
        for (data::TADOQuery* t : bill.tables) batches.push_back(t);
    } else {
        for (const QString& table : kind.sendOrder) batches.push_back(&bill.Table(table));
    }

    // The bill's rows go to the target together, as one unit; whether it committed is told
    // when the run settles its units.
    m.adoPG.BeginUnit();
    auto rollBack = [&]() {
        m.adoPG.RollbackIfOpen();
        for (data::TADOQuery* q : batches) q->CancelBatch();
    };
    try {
        for (data::TADOQuery* q : batches) q->UpdateBatch();
        if (kind.extraStatements)
            for (const QString& sql : kind.extraStatements(m, bill)) m.adoPG.SendCommand(sql);
        m.adoPG.EndUnit();
        run.sent.push_back({bill.sourceId, written, bill.Failure(QString()),
                            (kind.linePrefix.startsWith(QStringLiteral("导入")) ? kind.linePrefix.mid(2)
                                                                                 : kind.linePrefix) +
                                bill.code});
        run.sentCodes.insert(run.CodeKey(written));
        return true;
    } catch (const data::Exception& e) {
        rollBack();
        // Part of the bill may have gone out with the target connection, or the loss of it
        // showed first in a statement the bill waited for: then it is not named as not
        // written. Every later bill would fail the same way: the run ends here, once.
        if (m.FailureEndsRun(e, [&] { m.AddLog(bill.Failure(ExceptionText(e))); })) throw;
        return false;
    } catch (...) {
        // Whatever ends the run must not leave half a bill in an open transaction.
        rollBack();
        throw;
    }
}

// The bill the kind's header cursor stands on.
void RunBill(TMigration& m, BillKindRun& run) {
    const BillKind& kind = run.kind;
    BillRun bill(*run.headers);
    bill.code = run.codeField->AsString();
    bill.linePrefix = kind.linePrefix;
    bill.lineTableName = kind.lineTable;
    const data::Variant sourceKey = run.sourceKeyField->Value();
    bill.sourceId = sourceKey.AsInt64();

    // Whatever refuses the bill, a line referring to it must not find another bill of its
    // code. Refused as in the target already, it is taken as written by an earlier run, unless
    // a bill of another source kind writing the same table carries its code.
    bool refused = true;
    struct NoteRefusal {
        TMigration& base;
        const BillKind& kind;
        const BillRun& bill;
        const bool& refused;
        ~NoteRefusal() {
            if (refused && kind.sourceBillType) base.billsSeen.notWritten.insert({kind.sourceBillType, bill.sourceId});
        }
    } note{m, kind, bill, refused};

    // Searched as "" but written as NULL, such a bill would be written again by every run.
    if (bill.code.trimmed().isEmpty()) {
        m.AddLog(NoCodeLine(kind.linePrefix, kind.sourceKeyColumn, sourceKey.AsString()));
        return;
    }

    const QString refusal = run.RefusalBeforeKey(&bill);
    if (!refusal.isEmpty()) {
        m.AddLog(refusal);
        return;
    }

    run.OpenTarget();
    bill.header = run.header.get();
    for (size_t i = 0; i < kind.tables.size(); ++i) {
        bill.tables.push_back(run.tables[i].get());
        bill.tableNames.push_back(kind.tables[i]);
    }
    // The bill's lines are read (with the page they belong to) before anything is decided.
    if (run.lines) run.lines->Of(bill.sourceId);
    for (const auto& set : run.moreLines) set->Of(bill.sourceId);

    // A bill of the same code still unanswered decides whether this one exists.
    const QString codeKey = run.CodeKey(bill.code);
    if (run.sentCodes.contains(codeKey)) run.Settle();
    if (run.codes.contains(codeKey)) {
        refused = kind.sourceBillType && SharedBillCode(m, kind.sourceBillType, bill.code);
        m.AddLog(bill.Failure(kind.existsText));
        return;
    }

    const int billId = run.NextKey();
    if (!CacheBill(m, run, bill, billId)) {
        // The bill goes whole or not at all: what it cached leaves the kind's datasets.
        bill.header->CancelBatch();
        for (data::TADOQuery* t : bill.tables) t->CancelBatch();
        return;
    }
    // Sent, the bill is told of when its unit is answered.
    refused = !SendBill(m, run, bill);
    if (!refused && !bill.notes.isEmpty()) run.notes.insert(bill.sourceId, std::move(bill.notes));
}

}  // namespace

void RunBillKind(TMigration& m, const BillKind& kind, const QDate& firstDay, const QDate& lastDay) {
    m.AddLog(bills::Banner(kind.startBanner));
    const QString first = firstDay.toString(QStringLiteral("yyyy-MM-dd"));
    // Bill dates carry a time of day: the period ends before the next day begins.
    const QString next = lastDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString inPeriod = kind.periodColumn + QStringLiteral(" >= '") + first + QStringLiteral("' and ") +
                             kind.periodColumn + QStringLiteral(" < '") + next + QStringLiteral("' ");
    const QString period = kind.periodOpening + inPeriod;
    // A bill without a date falls in no period: no run would ever read it unless told.
    {
        std::unique_ptr<data::TADOQuery> undated = m.NewSourceQuery(
            HeaderStatement(kind, kind.headerSql.columns,
                            kind.periodOpening + kind.periodColumn + QStringLiteral(" is null ")),
            true);
        for (; !undated->Eof(); undated->Next()) {
            const QString code = undated->FieldByName(QStringLiteral("code"))->AsString();
            const QString key = undated->FieldByName(kind.sourceKeyColumn)->AsString();
            m.AddLog(kind.linePrefix + BillName(code, kind.sourceKeyColumn, key) + QStringLiteral("时出错: ") +
                   import::NoBillDate());
            if (kind.sourceBillType)
                m.billsSeen.notWritten.insert({kind.sourceBillType, undated->FieldByName(kind.sourceKeyColumn)->AsInt64()});
        }
    }
    // Records that no statement of their table reads for one column's value, told of once.
    for (const BillKind::LeftOut& left : kind.leftOut) {
        const QString& alias = kind.keyAlias;
        // Named by their source key on the header's alias, which such a kind must declare.
        if (alias.isEmpty()) throw std::logic_error("records left out without the header's alias");
        std::unique_ptr<data::TADOQuery> rows = m.NewSourceQuery(
            QStringLiteral("select %1.%2, %1.code, %1.%3 from %4 %1 where (%5) and %6 order by %1.%2")
                .arg(alias, kind.sourceKeyColumn, left.column, left.table, left.condition, inPeriod),
            true);
        for (; !rows->Eof(); rows->Next()) {
            const QString key = rows->Fields(0)->AsString();
            if (!m.recordsLeftOut.FirstTime(left.table, key)) continue;
            m.AddLog(kind.linePrefix + BillName(rows->Fields(1)->AsString(), kind.sourceKeyColumn, key) +
                   QStringLiteral("时出错: ") + import::RecordLeftOut(left.column, rows->Fields(2)->Value()));
            if (kind.sourceBillType) m.billsSeen.notWritten.insert({kind.sourceBillType, rows->Fields(0)->AsInt64()});
        }
    }
    int count = 0;
    {
        BillKindRun run(m, kind, period);
        m.settleUnits_ = [&run]() { run.Settle(); };
        try {
            while (run.NextPage()) {
                for (; !run.headers->Eof(); run.headers->Next()) {
                    RunBill(m, run);
                    run.Trim();
                }
            }
            m.SettleUnits();
        } catch (...) {
            // Whatever ends the run, the bills sent before it are told of as they ended.
            try {
                m.SettleUnits();
            } catch (...) {
            }
            m.settleUnits_ = nullptr;
            throw;
        }
        m.settleUnits_ = nullptr;
        count = run.count;
    }
    m.AddLog(QStringLiteral("成功导入") + QString::number(count) + kind.summaryTail);
    m.AddLog(bills::Banner(kind.endBanner));
    m.AddLog(QString());
}

}  // namespace import::bills
