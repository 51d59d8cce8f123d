#include "import/bills/engine.h"

#include <stdexcept>
#include <utility>

#include "data/errors.h"
#include "import/line_refusals.h"

namespace shell {

namespace {

// The refusals of the engine's own checks, after linePrefix + code + "时出错: ".
QString NullValueText(const QString& column) {
    return QStringLiteral("字段") + column + QStringLiteral("为空,整单不能导入!");
}
QString ZeroTaxFactorText(const QString& rate) {
    return QStringLiteral("字段taxrate为") + rate + QStringLiteral(",价格无法换算,整单不能导入!");
}
// A bill without a code, named by its source key instead.
QString NoCodeLine(const QString& linePrefix, const QString& keyColumn, const QString& key) {
    return linePrefix + QStringLiteral("(") + keyColumn + QStringLiteral("=") + key +
           QStringLiteral(")时出错: 单据编号为空,不能导入!");
}

data::Variant Needed(const data::TADOQuery& rows, const QString& column) {
    data::Variant value = rows.FieldByName(column)->Value();
    if (value.IsNull()) throw data::EVariantError(NullValueText(column));
    return value;
}

}  // namespace

namespace bills {

QString Banner(const QString& text) { return text + QString(53, QLatin1Char('-')); }

bool SourceRowPresent(TMigrationBase::BillRun& bill, const QString& nameColumn, const QString& idColumn,
                      const QString& what, QString& message) {
    if (!bill.Line(nameColumn).IsNull()) return true;
    message = bill.Failure(refusals::MissingInSource(what, bill.Line(idColumn).AsString()));
    return false;
}

bool SourceGoodsPresent(TMigrationBase::BillRun& bill, QString& message) {
    return SourceRowPresent(bill, QStringLiteral("goods_name"), QStringLiteral("goodsid"), QStringLiteral("商品"), message);
}

double TaxFactor(const TMigrationBase::BillRun& bill) {
    const data::Variant rate = bill.Line(QStringLiteral("taxrate"));
    const double factor = rate.AsFloat() * 0.01 + 1;
    if (factor == 0.0) throw data::EVariantError(ZeroTaxFactorText(rate.AsString()));
    return factor;
}

bool GoodsMapped(TMigrationBase&, TMigrationBase::BillRun& bill, QString& message) {
    if (!bill.Line(QStringLiteral("ngoodsid")).IsNull()) return true;
    if (!SourceGoodsPresent(bill, message)) return false;
    message = bill.Failure(refusals::GoodsNotInTarget(bill.Line(QStringLiteral("goods_name")).AsString(),
                                                      bill.Line(QStringLiteral("goods_specs")).AsString()));
    return false;
}

TMigrationBase::BillKind::LineCheck UnitMapped(const QString& linePrefix) {
    return [linePrefix](TMigrationBase&, TMigrationBase::BillRun& bill, QString& message) {
        if (!bill.Line(QStringLiteral("nunitid")).IsNull()) return true;
        message = bill.Failure(linePrefix.isEmpty() ? bill.linePrefix : linePrefix,
                               refusals::UnitNotInTarget(bill.Line(QStringLiteral("goods_name")).AsString(),
                                                         bill.Line(QStringLiteral("goods_specs")).AsString(),
                                                         bill.Line(QStringLiteral("unit_name")).AsString()));
        return false;
    };
}

bool NotIndividuallyCosted(TMigrationBase&, TMigrationBase::BillRun& bill, QString& message) {
    if (bill.Line(QStringLiteral("costtype")).AsInteger() != 2) return true;
    message = bill.Failure(bill.Line(QStringLiteral("goods_name")).AsString() + QStringLiteral(" ") +
                           bill.Line(QStringLiteral("goods_specs")).AsString() +
                           QStringLiteral(" 在目标账套中是个别计价商品,整单不能导入!"));
    return false;
}

TMigrationBase::BillKind::LineCheck ReferenceFound(const QMap<int, QString>& kinds) {
    return [kinds](TMigrationBase& base, TMigrationBase::BillRun& bill, QString& message) {
        const QString kindName = kinds.value(bill.Line(QStringLiteral("refertype")).AsInteger());
        if (kindName.isEmpty()) return true;
        QString reason;
        if (base.FindRefBill(kindName, bill.Line(QStringLiteral("referbillcode")).AsString(),
                             bill.Line(QStringLiteral("referitemno")).AsInteger(),
                             bill.Line(QStringLiteral("goods_name")).AsString(),
                             bill.Line(QStringLiteral("goods_specs")).AsString(), bill.refKind, bill.refBillId, reason))
            return true;
        message = bill.Failure(reason);
        return false;
    };
}

void Copy(data::TADOQuery& target, const QString& targetColumn, const data::Variant& value) {
    target.FieldByName(targetColumn)->SetValue(value);
}

void FillPartnerHeader(TMigrationBase::BillRun& bill, const data::Variant& billKind) {
    data::TADOQuery& h = *bill.header;
    auto copy = [&](const QString& target, const QString& source) { Copy(h, target, bill.Bill(source)); };
    Copy(h, QStringLiteral("billkind"), billKind);
    Copy(h, QStringLiteral("billstate"), 0);
    copy(QStringLiteral("billcode"), QStringLiteral("code"));
    copy(QStringLiteral("billdate"), QStringLiteral("billdate"));
    copy(QStringLiteral("traderid"), QStringLiteral("ntraderid"));
    copy(QStringLiteral("ctraderid"), QStringLiteral("ntraderid"));
    copy(QStringLiteral("shopid"), QStringLiteral("nshopid"));
    copy(QStringLiteral("empid"), QStringLiteral("nempid"));
    copy(QStringLiteral("opid"), QStringLiteral("nopid"));
    copy(QStringLiteral("departmentid"), QStringLiteral("ndepartmentid"));
}

}  // namespace bills

namespace {

// A target dataset that caches its posts until the bill's transaction sends them.
std::unique_ptr<data::TADOQuery> OpenCache(TMigrationBase& base, const QString& sql) {
    std::unique_ptr<data::TADOQuery> q = base.NewTargetQuery(sql, false);
    q->SetLockType(data::TADOLockType::ltBatchOptimistic);
    q->Open();
    return q;
}

}  // namespace

data::Variant TMigrationBase::BillRun::BillNumber(const QString& column) const { return Needed(bills, column); }

data::Variant TMigrationBase::BillRun::LineNumber(const QString& column) const { return Needed(*lines, column); }

data::TADOQuery& TMigrationBase::BillRun::Table(const QString& table) const {
    for (size_t i = 0; i < tables.size(); ++i)
        if (tableNames[i] == table) return *tables[i];
    // A description that names a table it does not list: a fault of the kind, not of a bill.
    throw std::logic_error("bill kind without the table " + table.toStdString());
}

data::TADOQuery& TMigrationBase::BillRun::AppendChild(const QString& table) const {
    data::TADOQuery& child = Table(table);
    child.Append();
    bills::Copy(child, QStringLiteral("billid"), header->FieldByName(QStringLiteral("billid"))->Value());
    bills::Copy(child, QStringLiteral("itemno"), 1);
    return child;
}

void TMigrationBase::RunBillKind(const BillKind& kind, const QDate& firstDay, const QDate& lastDay) {
    AddLog(bills::Banner(kind.startBanner));
    const QString first = firstDay.toString(QStringLiteral("yyyy-MM-dd"));
    // Bill dates carry a time of day: the period ends before the next day begins.
    const QString next = lastDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    std::unique_ptr<data::TADOQuery> headers =
        NewSourceQuery(kind.headerSql + kind.periodOpening + kind.periodColumn + QStringLiteral(" >= '") + first +
                           QStringLiteral("' and ") + kind.periodColumn + QStringLiteral(" < '") + next +
                           QStringLiteral("' ") + kind.headerTail,
                       true);
    int count = 0;
    while (!headers->Eof()) {
        RunBill(kind, *headers, count);
        headers->Next();
    }
    headers.reset();
    AddLog(QStringLiteral("成功导入") + QString::number(count) + kind.summaryTail);
    AddLog(bills::Banner(kind.endBanner));
    AddLog(QString());
}

void TMigrationBase::RunBill(const BillKind& kind, data::TADOQuery& headers, int& count) {
    BillRun bill(headers);
    bill.code = headers.FieldByName(QStringLiteral("code"))->AsString();
    bill.linePrefix = kind.linePrefix;
    bill.lineTableName = kind.lineTable;
    const QString sourceKey = headers.FieldByName(kind.sourceKeyColumn)->AsString();

    // Searched as "" but written as NULL, such a bill would be written again by every run.
    if (bill.code.trimmed().isEmpty()) {
        AddLog(NoCodeLine(kind.linePrefix, kind.sourceKeyColumn, sourceKey));
        return;
    }

    for (const BillHeaderCheck& check : kind.headerChecks) {
        if (!bill.Bill(check.idColumn).IsNull()) continue;
        const QString name = bill.Bill(check.nameColumn).AsString();
        if (check.onlyWhenNamed && name.isEmpty()) continue;
        AddLog((check.lineForm ? kind.linePrefix : kind.checkPrefix) + bill.code + check.label + name + check.tail);
        return;
    }

    bill.header = OpenCache(*this, QStringLiteral("select * from ") + kind.headerTable +
                                       QStringLiteral(" where billcode = ") + data::Variant::QuotedStr(bill.code));
    for (const QString& table : kind.tables) {
        bill.tables.push_back(OpenCache(
            *this, kind.tableStatements.value(table, QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2 "))));
        bill.tableNames.push_back(table);
    }
    const QString lineOrder = QStringLiteral(" order by itemno");
    if (!kind.lineSql.isEmpty()) bill.lines = NewSourceQuery(kind.lineSql + sourceKey + lineOrder, true);
    for (const BillKind::LineSet& set : kind.moreLines)
        bill.moreLines.push_back(NewSourceQuery(set.lineSql + sourceKey + lineOrder, true));

    if (bill.header->RecordCount() > 0) {
        AddLog(bill.Failure(kind.existsText));
        return;
    }

    const int billId = GetNewKey(kind.keyName);
    if (!CacheBill(kind, bill, billId)) return;
    SendBill(kind, bill, count);
}

bool TMigrationBase::CacheBill(const BillKind& kind, BillRun& bill, int billId) {
    try {
        bill.header->Append();
        bill.header->FieldByName(QStringLiteral("billid"))->SetAsInteger(billId);
        kind.fillHeader(*this, bill);
        bill.header->Post();
        if (kind.beforeLines) kind.beforeLines(*this, bill);
        return CacheLines(kind, bill);
    } catch (const data::EVariantError& e) {
        // A value of this bill the hooks cannot compute with: the bill goes, the run goes on.
        AddLog(bill.Failure(e.Message()));
    } catch (const data::EConvertError& e) {
        AddLog(bill.Failure(e.Message()));
    }
    return false;
}

bool TMigrationBase::CacheLines(const BillKind& kind, BillRun& bill) {
    auto carryLines = [&](const std::vector<BillKind::LineCheck>& lineChecks, const BillKind::Hook& fillLine) {
        for (; !bill.lines->Eof(); bill.lines->Next()) {
            bill.refKind = 0;
            bill.refBillId = 0;
            for (const BillKind::LineCheck& check : lineChecks) {
                QString message;
                if (check(*this, bill, message)) continue;
                // The bill goes whole or not at all: what was cached goes with the datasets.
                AddLog(message);
                return false;
            }
            data::TADOQuery& line = bill.LineTable();
            line.Append();
            bills::Copy(line, QStringLiteral("billid"), bill.header->FieldByName(QStringLiteral("billid"))->Value());
            bills::Copy(line, QStringLiteral("itemno"), bill.Line(QStringLiteral("itemno")));
            fillLine(*this, bill);
            line.Post();
        }
        return true;
    };
    if (bill.lines && !carryLines(kind.lineChecks, kind.fillLine)) return false;
    for (size_t i = 0; i < kind.moreLines.size(); ++i) {
        // The set's lines take the place of the kind's own, so its checks and map read them alike.
        std::swap(bill.lines, bill.moreLines[i]);
        bill.lineTableName = kind.moreLines[i].lineTable;
        if (!carryLines(kind.moreLines[i].lineChecks, kind.moreLines[i].fillLine)) return false;
    }
    return true;
}

void TMigrationBase::SendBill(const BillKind& kind, BillRun& bill, int& count) {
    std::vector<data::TADOQuery*> batches{bill.header.get()};
    if (kind.sendOrder.empty()) {
        for (const auto& t : bill.tables) batches.push_back(t.get());
    } else {
        for (const QString& table : kind.sendOrder) batches.push_back(&bill.Table(table));
    }

    adoPG.BeginTrans();
    auto rollBack = [&]() {
        // On a dead connection the roll-back fails too, with no text: the first error stays.
        adoPG.RollbackIfOpen();
        for (data::TADOQuery* q : batches) q->CancelBatch();
    };
    try {
        for (data::TADOQuery* q : batches) q->UpdateBatch();
        if (kind.extraStatements)
            for (const QString& sql : kind.extraStatements(*this, bill)) adoPG.Execute(sql);
        adoPG.CommitTrans();
        ++count;
    } catch (const data::Exception& e) {
        rollBack();
        AddLog(bill.Failure(e.Message()));
        // Every later bill would fail the same way: the run ends here, once.
        if (ConnectionLost(e)) throw;
    } catch (...) {
        // Whatever ends the run must not leave half a bill in an open transaction.
        rollBack();
        throw;
    }
}

}  // namespace shell
