/*
 * Turns a year and month into first and last day, and words the message for a pair that is
 * refused.
 */
#include "core/period.h"

namespace core {

std::optional<std::pair<QDate, QDate>> MonthPeriod(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    const QDate first(year, month, 1);
    // For 2024 and 2, 1 March less one day gives 29 February.
    return std::make_pair(first, first.addMonths(1).addDays(-1));
}

QString InvalidPeriodText(int year, int month) {
    return QStringLiteral("目标账套的当前期间不是有效的月份: ") + QString::number(year) + QStringLiteral("年") +
           QString::number(month) + QStringLiteral("月");
}

}  // namespace core
