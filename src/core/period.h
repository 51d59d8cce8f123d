#pragma once
// The target's current trading period as two whole dates.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

namespace core {

// First and last day of the month; nothing when year and month make no real month.
std::optional<std::pair<QDate, QDate>> MonthPeriod(int year, int month);
QString InvalidPeriodText(int year, int month);

}  // namespace core
