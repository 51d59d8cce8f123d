#include "import/opening/opening_common.h"

#include "data/errors.h"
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
