#pragma once
// What the opening routines share: the target's start period and the clean-up of the
// general queries on the way out of a failure.
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/connection.h"
#include "data/query.h"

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

// A source record as a log line names it: by its name, or where it has none by its code
// ("编号" + code), or where it has neither by its id ("ID " + id).
QString RecordName(const QString& name, const QString& code, const QString& id);

// Of the opening rows, the first of each key (the one the routine sets) whose key no source
// record lands on any more and that still holds a figure in one of the amount columns: `zero`
// is called on it, with the rows standing on it and the key's name in the mapping table that
// namesSql reads (key, name). Returns how many. A re-run so leaves the target equal to the
// source also where a record is gone from it.
int ZeroRowsGoneFromSource(TMigrationBase& base, data::TADOQuery& rows, const QString& keyColumn,
                           const QSet<qint64>& mapped, const QStringList& amountColumns, const QString& namesSql,
                           const std::function<void(const QString& name)>& zero);

// Runs the body and closes the two general queries however it ends.
void WithGeneralQueriesClosed(TMigrationBase& base, const std::function<void()>& body);

}  // namespace opening
}  // namespace shell
