#pragma once
// What the opening routines share: the target's start period and the clean-up of the
// general queries on the way out of a failure.
#include <QDate>
#include <QString>
#include <functional>

#include "data/connection.h"

namespace shell {
class TMigrationBase;

namespace opening {

// A setting's text as a whole number; any other text raises data::EConvertError.
int SettingInteger(const QString& text);
// The first day of the month; a year and month that make no date raise data::EConvertError.
QDate MonthStart(int year, int month);

struct StartPeriod {
    int year = 0;
    int month = 0;
    QDate firstDay;   // the first day of the start month
};
// StartYear and StartMonth of the target, in that order.
StartPeriod ReadStartPeriod(TMigrationBase& base);

// Whether the source's table has the column: asked once, where sources differ.
bool SourceHasColumn(TMigrationBase& base, const QString& table, const QString& column);

// Runs the body and closes the two general queries however it ends.
void WithGeneralQueriesClosed(TMigrationBase& base, const std::function<void()>& body);

}  // namespace opening
}  // namespace shell
