#include "import/opening/opening_common.h"

#include <QHash>

#include "data/errors.h"
#include "data/query.h"
#include "data/variant.h"
#include "shell/migration_base.h"

namespace shell::opening {

int SettingInteger(const QString& text) { return data::Variant(text).AsInteger(); }

QDate MonthStart(int year, int month) {
    const QDate first(year, month, 1);
    if (!first.isValid() || year < 1 || year > 9999)
        throw data::EConvertError(QStringLiteral("Invalid argument to date encode"));
    return first;
}

StartPeriod ReadStartPeriod(TMigrationBase& base) {
    StartPeriod period;
    period.year = SettingInteger(base.GetTargetParam(QStringLiteral("StartYear")));
    period.month = SettingInteger(base.GetTargetParam(QStringLiteral("StartMonth")));
    period.firstDay = MonthStart(period.year, period.month);
    return period;
}

bool SourceHasColumn(TMigrationBase& base, const QString& table, const QString& column) {
    const std::unique_ptr<data::TADOQuery> columns =
        base.NewSourceQuery(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2 "), true);
    return columns->FindField(column) != nullptr;
}

QString RecordName(const QString& name, const QString& code, const QString& id) {
    if (!name.trimmed().isEmpty()) return name;
    if (!code.trimmed().isEmpty()) return QStringLiteral("编号") + code;
    return QStringLiteral("ID ") + id;
}

int ZeroRowsGoneFromSource(TMigrationBase& base, data::TADOQuery& rows, const QString& keyColumn,
                           const QSet<qint64>& mapped, const QStringList& amountColumns, const QString& namesSql,
                           const std::function<void(const QString& name)>& zero) {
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
        zero(RecordName(nameOf.value(key), QString(), QString::number(key)));
        ++count;
    }
    return count;
}

void WithGeneralQueriesClosed(TMigrationBase& base, const std::function<void()>& body) {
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

}  // namespace shell::opening

namespace shell {

void TMigrationBase::LogOpeningEnd(const QString& line, const QString& endBanner) {
    AddLog(line);
    AddLog(endBanner);
    AddLog(QString());
}

}  // namespace shell
