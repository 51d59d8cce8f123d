/*
 * Reads the target's start period, words the log text for records that cannot be carried, and
 * writes single records so that one refused row does not stop the others. PostOrRefuse posts
 * outside a transaction and cancels its own pending row; AtSavepoint needs a transaction already
 * open on base.adoPG and leaves the cancelling to the caller's discard. Both return the reason as
 * text, empty when written, and let a failure that ends the run pass on as an exception. The
 * partner checks work on column names built from a prefix and an alias, so the statement behind
 * the row must select them under those names.
 */
#include "import/opening/opening_common.h"

#include "data/errors.h"
#include "data/query.h"
#include "data/variant.h"
#include "import/source_partners.h"
#include "import/shared/text_fit.h"
#include "import/migration.h"

#include <exception>

namespace import::opening {

QString LocalCurrencyRows() { return QStringLiteral("moneyid = ") + QString::number(kLocalCurrency); }

int SettingInteger(const QString& text) { return data::Variant(text).AsInteger(); }

QDate MonthStart(int year, int month) {
    const QDate first(year, month, 1);
    // isValid catches a month such as 0 or 13, but QDate also accepts negative years and years
    // past 9999, so the year has its own range.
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
    // The condition is never true: the result has the table's columns and no rows.
    const std::unique_ptr<data::TADOQuery> columns =
        base.NewSourceQuery(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2 "), true);
    return columns->FindField(column) != nullptr;
}

QString RecordName(const QString& name, const QString& code, const QString& id) {
    // Trimming serves the test alone; a name that is not blank is returned with its own blanks.
    if (!name.trimmed().isEmpty()) return name;
    if (!code.trimmed().isEmpty()) return QStringLiteral("编号") + code;
    return QStringLiteral("ID ") + id;
}

QString RecordCode(const QString& code, const QString& id) {
    return code.trimmed().isEmpty() ? QStringLiteral("ID ") + id : code;
}

data::Variant CopiedName(const data::Variant& name) { return data::EmptyKey(name) ? data::Variant() : name; }

// NULL is tested first, and the comparison is exact: 0.001 still counts as a figure.
bool IsZero(const data::Variant& amount) { return amount.IsNull() || amount.AsFloat() == 0.0; }

QString MissingInSource(const QString& what, const QString& id) {
    return what + QStringLiteral("ID ") + id + QStringLiteral(" 在源账套中不存在,不能导入!");
}

std::optional<std::pair<QString, QString>> FirstMissingPartner(
    const data::TDataSet& row, const std::vector<std::pair<const char*, const char*>>& partners) {
    // The order of the list decides which partner is named when several are missing. With src_dept
    // = 77 and found_dept NULL, the pair is the given label and "77". A statement that selects
    // src_ for an alias must select found_ too, since FieldByName reads it once the key is set.
    for (const auto& [alias, what] : partners) {
        const data::TField* key = row.FindField(QStringLiteral("src_") + QLatin1String(alias));
        if (!import::KeySet(key)) continue;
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
    // With no row pending this does nothing, so a caller may use it whichever step failed, and
    // more than once.
    if (state == data::TDataSetState::dsInsert || state == data::TDataSetState::dsEdit) rows.Cancel();
}

QString PostOrRefuse(TMigration& base, data::TDataSet& rows, const std::function<void()>& fill) {
    const auto cancel = [&rows] { CancelPending(rows); };
    try {
        // Inside the try because setting a field can raise just as posting can.
        fill();
        const QString tooLong = shared::TextTooLong(rows);
        if (!tooLong.isEmpty()) {
            cancel();
            return tooLong;
        }
        rows.Post();
        return QString();
    } catch (const data::Exception& e) {
        cancel();
        // A failure of the whole side would meet every later record the same way: the run
        // ends here, once, with its sentence.
        if (base.EndsRun(e)) throw;
        return ExceptionText(e);
    }
}

QString AtSavepoint(TMigration& base, const std::function<QString()>& write, const std::function<void()>& discard) {
    // One fixed name is enough, as each call releases its savepoint before it returns.
    static const QString savepoint = QStringLiteral("opening_record");
    base.adoPG.Execute(QStringLiteral("SAVEPOINT ") + savepoint);
    try {
        const QString refusal = write();
        if (!refusal.isEmpty()) {
            // If the rollback below raises, the catch runs discard again, so discard must bear a
            // second call.
            discard();
            // Takes back rows already posted by write, such as a flow row whose batch row is then
            // refused. The savepoint itself outlives this and is released below.
            base.adoPG.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        }
        base.adoPG.Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return refusal;
    } catch (const data::Exception& e) {
        // Kept so that, if the rollback fails too, the first failure is the one reported.
        const std::exception_ptr failure = std::current_exception();
        discard();
        // A session that cannot go back to the savepoint is gone: the failure ends the run.
        try {
            // After a failed statement PostgreSQL rejects further work in the transaction until it
            // goes back to a savepoint.
            base.adoPG.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
            base.adoPG.Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        } catch (const data::Exception&) {
            std::rethrow_exception(failure);
        }
        // The session went back to the savepoint, so it is there: the failure's class alone
        // says whether it is the whole target's. (The connection probe would roll the whole
        // transaction back, and every position written before this one with it.)
        if (data::ClassOf(e) == data::TFailureClass::WholeSide) throw;
        return ExceptionText(e);
    }
}

bool SourceHoldsMonth(TMigration& base, const QString& table, const QString& column, const QString& month) {
    const std::unique_ptr<data::TADOQuery> rows = base.NewSourceQuery(
        QStringLiteral("select count(*) as n from ") + table + QStringLiteral(" where ") + column +
            QStringLiteral(" = '") + month + QStringLiteral("'"),
        true);
    // A count yields one row even for an empty table, so the field can be read without an Eof
    // test.
    return rows->Fields(0)->AsInt64() > 0;
}

QString NoMonthRowsLine(const QString& month, const QString& table, const QString& kind) {
    return QStringLiteral("源账套没有") + month + QStringLiteral("期间的月结数据(") + table + QStringLiteral("),") + kind +
           QStringLiteral("不能导入!");
}

void WithOwnQueries(TMigration& base,
                    const std::function<void(data::TADOQuery& source, data::TADOQuery& target)>& body) {
    const std::unique_ptr<data::TADOQuery> source = base.NewSourceQuery(QString(), false);
    const std::unique_ptr<data::TADOQuery> target = base.NewTargetQuery(QString(), false);
    body(*source, *target);
}

void LogOpeningEnd(TMigration& m, const QString& line, const QString& endBanner) {
    m.AddLog(line);
    m.AddLog(endBanner);
    m.AddLog(QString());
}

}  // namespace import::opening
