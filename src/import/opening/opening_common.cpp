#include "import/opening/opening_common.h"

#include <QHash>

#include "data/errors.h"
#include "data/query.h"
#include "data/variant.h"
#include "import/bills/common/builders.h"
#include "import/opening/text_fit.h"
#include "import/migration.h"

#include <exception>

namespace import::opening {

int SettingInteger(const QString& text) { return data::Variant(text).AsInteger(); }

QDate MonthStart(int year, int month) {
    const QDate first(year, month, 1);
    if (!first.isValid() || year < 1 || year > 9999)
        throw data::EConvertError(QStringLiteral("Invalid argument to date encode"));
    return first;
}

StartPeriod ReadStartPeriod(TMigration& base) {
    StartPeriod period;
    period.year = SettingInteger(base.GetTargetParam(QStringLiteral("StartYear")));
    period.month = SettingInteger(base.GetTargetParam(QStringLiteral("StartMonth")));
    period.firstDay = MonthStart(period.year, period.month);
    return period;
}

bool SourceHasColumn(TMigration& base, const QString& table, const QString& column) {
    const std::unique_ptr<data::TADOQuery> columns =
        base.NewSourceQuery(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2 "), true);
    return columns->FindField(column) != nullptr;
}

QString RecordName(const QString& name, const QString& code, const QString& id) {
    if (!name.trimmed().isEmpty()) return name;
    if (!code.trimmed().isEmpty()) return QStringLiteral("编号") + code;
    return QStringLiteral("ID ") + id;
}

QString RecordCode(const QString& code, const QString& id) {
    return code.trimmed().isEmpty() ? QStringLiteral("ID ") + id : code;
}

data::Variant CopiedName(const data::Variant& name) { return data::EmptyKey(name) ? data::Variant() : name; }

bool IsZero(const data::Variant& amount) { return amount.IsNull() || amount.AsFloat() == 0.0; }

QString MissingInSource(const QString& what, const QString& id) {
    return what + QStringLiteral("ID ") + id + QStringLiteral(" 在源账套中不存在,不能导入!");
}

std::optional<std::pair<QString, QString>> FirstMissingPartner(
    const data::TDataSet& row, const std::vector<std::pair<const char*, const char*>>& partners) {
    for (const auto& [alias, what] : partners) {
        const data::TField* key = row.FindField(QStringLiteral("src_") + QLatin1String(alias));
        if (!bills::KeySet(key)) continue;
        if (!row.FieldByName(QStringLiteral("found_") + QLatin1String(alias))->IsNull()) continue;
        return std::make_pair(QString::fromUtf8(what), key->AsString());
    }
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> FirstPartnerNotInTarget(
    const data::TDataSet& row, const std::vector<std::pair<const char*, const char*>>& partners) {
    for (const auto& [alias, what] : partners) {
        const data::TField* name = row.FindField(QStringLiteral("name_") + QLatin1String(alias));
        if (!name) continue;
        const data::TField* found = row.FindField(QStringLiteral("found_") + QLatin1String(alias));
        if (found && found->IsNull()) continue;
        if (!row.FieldByName(QStringLiteral("target_") + QLatin1String(alias))->IsNull()) continue;
        return std::make_pair(QString::fromUtf8(what), name->AsString());
    }
    return std::nullopt;
}

QString MissingInTarget(const QString& what, const QString& name, const QString& tail) {
    return what + name + QStringLiteral("在目标账套中找不到,") + tail;
}

void CancelPending(data::TDataSet& rows) {
    const data::TDataSetState state = rows.State();
    if (state == data::TDataSetState::dsInsert || state == data::TDataSetState::dsEdit) rows.Cancel();
}

QString PostOrRefuse(TMigration& base, data::TDataSet& rows) {
    const auto cancel = [&rows] { CancelPending(rows); };
    const QString tooLong = TextTooLong(rows);
    if (!tooLong.isEmpty()) {
        cancel();
        return tooLong;
    }
    try {
        rows.Post();
        return QString();
    } catch (const data::Exception& e) {
        cancel();
        // Every later record would fail the same way: the run ends here, once, with the
        // server's reason.
        if (base.ConnectionLost(e)) throw;
        return ExceptionText(e);
    }
}

QString AtSavepoint(TMigration& base, const std::function<QString()>& write, const std::function<void()>& discard) {
    static const QString savepoint = QStringLiteral("opening_record");
    base.adoPG.Execute(QStringLiteral("SAVEPOINT ") + savepoint);
    try {
        const QString refusal = write();
        if (!refusal.isEmpty()) {
            discard();
            base.adoPG.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        }
        base.adoPG.Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return refusal;
    } catch (const data::EConnectionLost&) {
        discard();
        throw;
    } catch (const data::Exception& e) {
        const std::exception_ptr failure = std::current_exception();
        discard();
        // A session that cannot go back to the savepoint is gone: the failure ends the run.
        try {
            base.adoPG.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
            base.adoPG.Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        } catch (const data::Exception&) {
            std::rethrow_exception(failure);
        }
        return ExceptionText(e);
    }
}

int ZeroRowsGoneFromSource(TMigration& base, data::TADOQuery& rows, const QString& keyColumn,
                           const QSet<qint64>& mapped, const QStringList& amountColumns, const QString& namesSql,
                           const std::function<bool(const QString& name)>& zero) {
    const std::unique_ptr<data::TADOQuery> names = base.NewSourceQuery(namesSql, true);
    QHash<qint64, QString> nameOf;
    for (; !names->Eof(); names->Next()) nameOf.insert(names->Fields(0)->AsInt64(), names->Fields(1)->AsString());
    int count = 0;
    QSet<qint64> looked;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const qint64 key = rows.FieldByName(keyColumn)->AsInt64();
        if (mapped.contains(key) || looked.contains(key)) continue;
        looked.insert(key);
        bool holds = false;
        for (const QString& column : amountColumns) {
            const data::Variant amount = rows.FieldByName(column)->Value();
            holds = holds || (!amount.IsNull() && amount.AsFloat() != 0.0);
        }
        if (!holds) continue;
        if (zero(RecordName(nameOf.value(key), QString(), QString::number(key)))) ++count;
    }
    return count;
}

void WithGeneralQueriesClosed(TMigration& base, const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        base.adoqOld.Close();
        base.adoqNew.Close();
        throw;
    }
    base.adoqOld.Close();
    base.adoqNew.Close();
}

}  // namespace import::opening

namespace import {

void TMigration::LogOpeningEnd(const QString& line, const QString& endBanner) {
    AddLog(line);
    AddLog(endBanner);
    AddLog(QString());
}

}  // namespace import
