// The month calendar keeps its values itself and mirrors them into the widget it shows.
#include <QCalendarWidget>
#include <gtest/gtest.h>

#include "grid/kest_month_calendar.h"

namespace gridtest {
namespace {

using grid::DateToDateTime;
using grid::TMonthCalendar;

double Day(int y, int m, int d) { return DateToDateTime(QDate(y, m, d)); }

TEST(MonthCalendar, StartsWithTodayAtItsSize) {
    TMonthCalendar cal;
    EXPECT_EQ(cal.size(), QSize(176, 153));
    EXPECT_EQ(grid::DateTimeToDate(cal.Date()), QDate::currentDate());
    EXPECT_EQ(cal.MaxSelectRange(), 31);
    EXPECT_TRUE(cal.ShowToday());
    EXPECT_EQ(cal.FirstDayOfWeek(), grid::TCalDayOfWeek::dowLocaleDefault);
}

TEST(MonthCalendar, ADateBeyondALimitRaisesAndKeepsTheOldDate) {
    for (bool withWidget : {false, true}) {
        SCOPED_TRACE(withWidget);
        TMonthCalendar cal;
        if (withWidget) cal.HandleNeeded();
        cal.SetDate(Day(2024, 6, 1));
        cal.SetMaxDate(Day(2024, 6, 30));
        cal.SetMinDate(Day(2024, 5, 1));
        try {
            cal.SetDate(Day(2024, 7, 1));
            FAIL() << "no error";
        } catch (const grid::EMonthCalError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("日期不能大于 2024-6-30"));
        }
        try {
            cal.SetDate(Day(2024, 4, 30));
            FAIL() << "no error";
        } catch (const grid::EMonthCalError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("日期最小必须大于 2024-5-1"));
        }
        EXPECT_EQ(std::trunc(cal.Date()), Day(2024, 6, 1));
        if (withWidget) EXPECT_EQ(cal.Calendar()->selectedDate(), QDate(2024, 6, 1));
    }
}

TEST(MonthCalendar, SettingTheDateKeepsTheTimeOfDay) {
    TMonthCalendar cal;
    const double before = cal.Date() - std::trunc(cal.Date());
    cal.SetDate(Day(2023, 1, 2) + 0.75);
    EXPECT_DOUBLE_EQ(cal.Date(), Day(2023, 1, 2) + before);
}

TEST(MonthCalendar, LimitsMoveTheDateInsideAndContradictingOnesAreRefused) {
    TMonthCalendar cal;
    cal.HandleNeeded();
    cal.SetDate(Day(2024, 3, 1));
    cal.SetMinDate(Day(2024, 3, 15));
    EXPECT_EQ(std::trunc(cal.Date()), Day(2024, 3, 15));
    EXPECT_EQ(cal.Calendar()->minimumDate(), QDate(2024, 3, 15));
    EXPECT_THROW(cal.SetMaxDate(Day(2024, 3, 14)), grid::EMonthCalError);
    EXPECT_EQ(cal.MaxDate(), 0.0) << "nothing stored";
    cal.SetMaxDate(Day(2024, 3, 20));
    EXPECT_THROW(cal.SetMinDate(Day(2024, 3, 21)), grid::EMonthCalError);
    EXPECT_EQ(cal.MinDate(), Day(2024, 3, 15));
    EXPECT_TRUE(cal.StoresMinDate() && cal.StoresMaxDate());
    EXPECT_FALSE(TMonthCalendar().StoresMaxDate()) << "0 means no limit and is not stored";
}

TEST(MonthCalendar, ValuesSetBeforeTheWidgetExistsReachItWhenItIsMade) {
    TMonthCalendar cal;
    cal.SetDate(Day(2025, 2, 14));
    cal.SetMinDate(Day(2025, 1, 1));
    cal.SetFirstDayOfWeek(grid::TCalDayOfWeek::dowSunday);
    cal.SetWeekNumbers(true);
    EXPECT_EQ(cal.Calendar(), nullptr);
    cal.show();
    ASSERT_TRUE(cal.Calendar());
    EXPECT_EQ(cal.Calendar()->selectedDate(), QDate(2025, 2, 14));
    EXPECT_EQ(cal.Calendar()->minimumDate(), QDate(2025, 1, 1));
    EXPECT_EQ(cal.Calendar()->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(cal.Calendar()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    cal.SetWeekNumbers(false);
    EXPECT_EQ(cal.Calendar()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    cal.Calendar()->setSelectedDate(QDate(2025, 2, 20));
    EXPECT_EQ(std::trunc(cal.Date()), Day(2025, 2, 20)) << "the date follows the user's choice";
}

TEST(MonthCalendar, MultiSelectStartsTheRangeAtTheDateAndEndsItAtNone) {
    TMonthCalendar cal;
    EXPECT_FALSE(cal.StoresEndDate());
    cal.SetMultiSelect(true);
    EXPECT_EQ(cal.EndDate(), cal.Date());
    EXPECT_TRUE(cal.StoresEndDate());
    cal.SetMultiSelect(false);
    EXPECT_EQ(cal.EndDate(), 0.0);
}

TEST(MonthCalendar, DayStatesAskForEachShownMonthAndBoldDaysSetTheirBits) {
    TMonthCalendar cal;
    std::vector<uint32_t> months;
    cal.OnGetMonthInfo = [&](grid::TCommonCalendar*, uint32_t month, uint32_t& info) {
        months.push_back(month);
        info = month;
    };
    std::vector<uint32_t> states;
    cal.DayStateRequest(11, 3, states);
    EXPECT_EQ(months, (std::vector<uint32_t>{11, 12, 1}));
    EXPECT_EQ(states, (std::vector<uint32_t>{11, 12, 1}));
    uint32_t info = 99;
    grid::TCommonCalendar::BoldDays({1, 15, 31, 0, 32}, info);
    EXPECT_EQ(info, (1u << 0) | (1u << 14) | (1u << 30));
}

TEST(MonthCalendar, ColoursCopyFromAnotherSetOnlyAndEachDefaultsToItsSystemColour) {
    TMonthCalendar a, b;
    EXPECT_EQ(a.CalColors()->BackColor(), grid::clWindow);
    EXPECT_EQ(a.CalColors()->TitleTextColor(), grid::clWhite);
    b.CalColors()->SetColor(0, grid::clRed);
    a.SetCalColors(b.CalColors());
    EXPECT_EQ(a.CalColors()->BackColor(), grid::clRed);
    try {
        a.SetCalColors(nullptr);
        FAIL() << "no error";
    } catch (const data::EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a nil to a TMonthCalColors"));
    }
}

}  // namespace
}  // namespace gridtest
