#include "import/opening/opening_common.h"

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
