// The month calendar keeps its values itself and mirrors them into the widget it shows.
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "grid/grid_errors.h"
#include "grid/kest_month_calendar.h"

namespace gridtest {
namespace {

using grid::DateToDateTime;
using grid::TMonthCalendar;

// Drives the month calendar through its setters, through simulated mouse and keyboard input and
// through its paint result. Values are first stored in the calendar object; the inner widget
// appears on show or HandleNeeded, takes them over, and from then on reports the user's choices
// back. The tests therefore check both sides, and many repeat the same steps with and without the
// widget or after it has been replaced. Dates are doubles whose whole part is the day and whose
// fraction is the time of day, so most comparisons truncate first.
double Day(int y, int m, int d) { return DateToDateTime(QDate(y, m, d)); }

// Gives null when the day view is missing or is not a table view. Fetch it again after a change
// that can replace the widget, because the old pointer may then be dead.
QTableView* DayTable(const TMonthCalendar& cal) { return qobject_cast<QTableView*>(cal.DayView()); }

// A day's cell in the calendar's own coordinates.
QRect DayCell(const TMonthCalendar& cal, const QDate& d) {
    // DayRect answers in viewport coordinates, which suit mouse events sent to the viewport, while
    // a grab of the calendar needs this shift. A day that is not on the page gives an empty
    // rectangle, which callers test for.
    const QRect r = cal.DayRect(d);
    return r.isEmpty() ? r : r.translated(DayTable(cal)->viewport()->mapTo(&cal, QPoint(0, 0)));
}

// How many pixels of a rectangle of the grab have exactly this colour.
int Pixels(const QImage& img, const QRect& r, const QColor& c) {
    int n = 0;
    // Clipping keeps pixelColor inside the image. Since the match is exact, smoothed glyph edges
    // are not counted, which is why the tests ask for only a few pixels of a text colour.
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) n += img.pixelColor(x, y).rgb() == c.rgb();
    return n;
}

QColor Rgb(grid::TColor c) { return grid::ColorToQColor(c); }

TEST(MonthCalendar, StartsWithTodayAtItsSize) {
    TMonthCalendar cal;
    EXPECT_EQ(cal.size(), QSize(176, 153));
    EXPECT_EQ(grid::DateTimeToDate(cal.Date()), QDate::currentDate());
    EXPECT_EQ(cal.MaxSelectRange(), 31);
    EXPECT_TRUE(cal.ShowToday());
    EXPECT_EQ(cal.FirstDayOfWeek(), grid::TCalDayOfWeek::dowLocaleDefault);
}

TEST(MonthCalendar, ADateBeyondALimitRaisesAndKeepsTheOldDate) {
    // The limits must hold both while the values are only stored and once a widget mirrors them,
    // with the same messages.
    for (bool withWidget : {false, true}) {
        SCOPED_TRACE(withWidget);
        TMonthCalendar cal;
        if (withWidget) cal.HandleNeeded();
        // The date is set before the limits because a limit moves a date that lies outside it.
        // With 1 June already in place, neither limit changes it.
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
        // A refused date must not reach the widget either, or the two would disagree about the
        // selection.
        if (withWidget) {
            EXPECT_EQ(cal.Calendar()->selectedDate(), QDate(2024, 6, 1));
        }
    }
}

TEST(MonthCalendar, SettingTheDateKeepsTheTimeOfDay) {
    TMonthCalendar cal;
    const double before = cal.Date() - std::trunc(cal.Date());
    // The added 0.75 would be 18:00. It is dropped: the new day is joined to the fraction the
    // calendar already had.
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
    // 14 March lies before the minimum of 15 March. The check comes before the store, so the
    // maximum is still 0, meaning no limit.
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
    // The setters do not create the widget; they only store, and show() then hands everything over
    // at once.
    EXPECT_EQ(cal.Calendar(), nullptr);
    cal.show();
    ASSERT_TRUE(cal.Calendar());
    EXPECT_EQ(cal.Calendar()->selectedDate(), QDate(2025, 2, 14));
    EXPECT_EQ(cal.Calendar()->minimumDate(), QDate(2025, 1, 1));
    EXPECT_EQ(cal.Calendar()->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(cal.Calendar()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    cal.SetWeekNumbers(false);
    EXPECT_EQ(cal.Calendar()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    // The selection is made on the widget itself, so this checks the way back into the calendar.
    cal.Calendar()->setSelectedDate(QDate(2025, 2, 20));
    EXPECT_EQ(std::trunc(cal.Date()), Day(2025, 2, 20)) << "the date follows the user's choice";
}

TEST(MonthCalendar, MultiSelectStartsTheRangeAtTheDateAndEndsItAtNone) {
    TMonthCalendar cal;
    EXPECT_FALSE(cal.StoresEndDate());
    cal.SetMultiSelect(true);
    // A range starts out one day long, with both ends equal. An end of 0 stands for no range, and
    // the end date is stored only while multi-select is on.
    EXPECT_EQ(cal.EndDate(), cal.Date());
    EXPECT_TRUE(cal.StoresEndDate());
    cal.SetMultiSelect(false);
    EXPECT_EQ(cal.EndDate(), 0.0);
}

TEST(MonthCalendar, DayStatesAskForEachShownMonthAndBoldDaysSetTheirBits) {
    TMonthCalendar cal;
    std::vector<uint32_t> months;
    // Answering with the month's own number shows that each reply lands in its own slot. Three
    // months from 11 run 11, 12, 1, so the count wraps at the year's end.
    cal.OnGetMonthInfo = [&](grid::TCommonCalendar*, uint32_t month, uint32_t& info) {
        months.push_back(month);
        info = month;
    };
    std::vector<uint32_t> states;
    cal.DayStateRequest(11, 3, states);
    EXPECT_EQ(months, (std::vector<uint32_t>{11, 12, 1}));
    EXPECT_EQ(states, (std::vector<uint32_t>{11, 12, 1}));
    // Starting at 99 shows that old bits are cleared, as 99 has bits 1, 5 and 6 set and none of
    // them remain. Day d sets bit d - 1, so day 15 sets bit 14; days 0 and 32 have no bit and are
    // skipped.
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

TEST(MonthCalendar, AtItsFirstSizeTheWholeMonthShowsInItsSixColours) {
    TMonthCalendar cal;
    // 0x00BBGGRR: back, text, title back, title text, month back, trailing text.
    const grid::TColor colours[6] = {0x20A020, 0xC00000, 0x800080, 0x00FFFF, 0xD0F0FF, 0x0060C0};
    for (int i = 0; i < 6; ++i) cal.CalColors()->SetColor(i, colours[i]);
    cal.show();
    ASSERT_TRUE(cal.Calendar());
    const QImage img = cal.grab().toImage();
    EXPECT_EQ(img.size(), cal.size());
    // The calendar starts 176 pixels wide and must grow to its minimum by the time it is shown,
    // since the month needs more room.
    EXPECT_GE(cal.width(), cal.minimumWidth());
    EXPECT_GT(cal.minimumWidth(), 176) << "the month does not fit 176 pixels";

    // Every day name fits its column and the last column ends inside the table.
    QTableView* table = DayTable(cal);
    const QFontMetrics fm(table->font());
    const QAbstractItemModel* m = table->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        // Row 0 of the model holds the day names, and the days follow below it.
        const QString name = m->index(0, c).data().toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_LE(fm.horizontalAdvance(name), table->columnWidth(c));
        EXPECT_LE(table->columnViewportPosition(c) + table->columnWidth(c), table->viewport()->width());
    }
    EXPECT_LE(table->viewport()->mapTo(&cal, QPoint(table->viewport()->width(), 0)).x(), cal.width());

    // Title: its back fills the bar and its text is drawn on it; the day names take the title back colour.
    const QWidget* bar = cal.Calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    const QRect barRect(bar->mapTo(&cal, QPoint(0, 0)), bar->size());
    EXPECT_GT(Pixels(img, barRect, Rgb(colours[2])), barRect.width() * barRect.height() / 2);
    EXPECT_GT(Pixels(img, barRect, Rgb(colours[3])), 5);
    const QRect names(table->viewport()->mapTo(&cal, QPoint(0, 0)), QSize(table->viewport()->width(), table->rowHeight(0)));
    EXPECT_GT(Pixels(img, names, Rgb(colours[2])), 5);
    // A day of the month in the text colour on the month's back, a day of the next month in the trailing colour.
    const QDate page(cal.Calendar()->yearShown(), cal.Calendar()->monthShown(), 1);
    const QRect inMonth = DayCell(cal, page.addDays(19));
    const QRect trailing = DayCell(cal, page.addMonths(1).addDays(1));
    ASSERT_FALSE(inMonth.isEmpty());
    ASSERT_FALSE(trailing.isEmpty());
    EXPECT_GT(Pixels(img, inMonth, Rgb(colours[4])), inMonth.width() * inMonth.height() / 2);
    EXPECT_GT(Pixels(img, inMonth, Rgb(colours[1])), 3);
    EXPECT_GT(Pixels(img, trailing, Rgb(colours[5])), 3);
    // Without this check, a trailing day drawn in both colours would pass.
    EXPECT_EQ(Pixels(img, trailing, Rgb(colours[1])), 0);
    // The back colour around the month and under the today line.
    EXPECT_GT(Pixels(img, cal.TodayRect(), Rgb(colours[0])), cal.TodayRect().width() * cal.TodayRect().height() / 2);
    EXPECT_EQ(img.pixelColor(0, cal.height() - 1), Rgb(colours[0]));
    // A colour changed while the calendar shows reaches it at once.
    cal.CalColors()->SetColor(0, 0x0000FF);
    EXPECT_EQ(cal.grab().toImage().pixelColor(0, cal.height() - 1), QColor(Qt::red));
    // A larger font needs a larger month.
    const QSize before = cal.minimumSize();
    QFont big = cal.font();
    big.setPointSize(big.pointSize() * 2);
    cal.setFont(big);
    // The new minimum is read only after the posted events have run, so that layout work queued by
    // the font change is finished.
    QCoreApplication::processEvents();
    EXPECT_GT(cal.minimumWidth(), before.width());
    EXPECT_GE(cal.width(), cal.minimumWidth());
}

TEST(MonthCalendar, TheTodayLineAndTodaysCircleFollowTheirSwitches) {
    const QColor circle(Qt::red);
    struct Case {
        bool showToday, circle;
    };
    for (const Case& k : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << k.showToday << k.circle);
        TMonthCalendar cal;
        cal.show();
        // Measured while the today line is still on, as it is by default, to give the height that
        // hiding the line must undercut.
        const int withLine = cal.minimumHeight();
        cal.SetShowToday(k.showToday);
        cal.SetShowTodayCircle(k.circle);
        const QImage img = cal.grab().toImage();
        EXPECT_EQ(cal.TodayRect().isEmpty(), !k.showToday);
        EXPECT_EQ(cal.minimumHeight() < withLine, !k.showToday) << "the minimum follows the today line";
        const QRect today = DayCell(cal, QDate::currentDate());
        ASSERT_FALSE(today.isEmpty());
        // Comparing the outcome of the test with the switch covers both directions: more than 10
        // red pixels with the circle on, at most 10 with it off.
        EXPECT_EQ(Pixels(img, today, circle) > 10, k.circle);
        if (k.showToday) {
            EXPECT_GT(Pixels(img, cal.TodayRect(), Rgb(cal.CalColors()->TextColor())), 10) << "today's date is written";
            // The today line carries a circle of its own, which obeys the same switch as the one
            // in the day cell.
            EXPECT_EQ(Pixels(img, cal.TodayRect(), circle) > 10, k.circle);
        }
    }
}

TEST(MonthCalendar, MultiSelectPicksARangeNoLongerThanTheLongestAllowed) {
    TMonthCalendar cal;
    cal.SetDate(Day(2024, 6, 3));
    cal.SetMultiSelect(true);
    cal.SetMaxSelectRange(5);
    cal.show();
    QWidget* viewport = DayTable(cal)->viewport();
    // Looked up at each use, because a selection can turn the page and move the days.
    auto at = [&](int day) { return cal.DayRect(QDate(2024, 6, day)).center(); };
    // Only the start is truncated. The end is compared as it is, so it must be a whole day without
    // a time.
    auto range = [&] { return std::pair{std::trunc(cal.Date()), cal.EndDate()}; };

    // A drag from the 10th to the 12th, then Shift and a click on the 20th: the range stops after 5 days.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(10));
    QTest::mouseMove(viewport, at(12));
    EXPECT_EQ(range(), std::pair(Day(2024, 6, 10), Day(2024, 6, 12))) << "the range follows the drag";
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(12));
    EXPECT_EQ(range(), std::pair(Day(2024, 6, 10), Day(2024, 6, 12)));
    // Shift keeps the 10th as the fixed end. From the 10th to the 20th would be 11 days; the limit
    // of 5 counts both ends, so the range stops at the 14th.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(20));
    EXPECT_EQ(range(), std::pair(Day(2024, 6, 10), Day(2024, 6, 14)));
    const QImage img = cal.grab().toImage();
    const QColor marked = cal.Calendar()->palette().color(QPalette::Highlight);
    // 9 and 15 are the neighbours just outside the range. They catch a highlight that runs one day
    // too far at either end.
    for (int day : {9, 10, 12, 14, 15}) {
        SCOPED_TRACE(day);
        const QRect cell = DayCell(cal, QDate(2024, 6, day));
        EXPECT_EQ(Pixels(img, cell, marked) > cell.width() * cell.height() / 2, day >= 10 && day <= 14);
    }
    // Shift and the arrow keys move the other end; a plain click starts anew.
    QTest::keyClick(DayTable(cal), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(range(), std::pair(Day(2024, 6, 10), Day(2024, 6, 13)));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(5));
    EXPECT_EQ(range(), std::pair(Day(2024, 6, 5), Day(2024, 6, 5)));

    // The program's range obeys the same limit.
    cal.SetEndDate(Day(2024, 6, 9));
    EXPECT_EQ(range(), std::pair(Day(2024, 6, 5), Day(2024, 6, 9)));
    try {
        cal.SetEndDate(Day(2024, 6, 10));
        FAIL() << "no error";
    } catch (const grid::ECommonCalendarError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("设置日历选择范围失败"));
    }
    EXPECT_EQ(cal.EndDate(), Day(2024, 6, 9));
    // A range holds at least one day, so 0 is refused and the limit stays 5.
    EXPECT_THROW(cal.SetMaxSelectRange(0), grid::ECommonCalendarError);
    EXPECT_EQ(cal.MaxSelectRange(), 5);
}

TEST(MonthCalendar, MultiSelectOntoADayOfTheNeighbouringMonthKeepsThePageUntilTheRelease) {
    const struct {
        const char* how;
        QDate pressed, released;
    } cases[] = {
        {"a click on 2 July", QDate(2024, 7, 2), QDate(2024, 7, 2)},
        {"a drag from 27 June to 2 July", QDate(2024, 6, 27), QDate(2024, 7, 2)},
        {"a drag from 2 July to 27 June", QDate(2024, 7, 2), QDate(2024, 6, 27)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TMonthCalendar cal;
        cal.SetDate(Day(2024, 6, 3));
        cal.SetMultiSelect(true);
        cal.show();
        // The points below are worth something only if the June page is the one on show.
        ASSERT_EQ(cal.Calendar()->monthShown(), 6);
        QWidget* viewport = DayTable(cal)->viewport();
        // Where the June page shows the days, taken before anything is pressed: the page must
        // not move under the mouse.
        const QPoint from = cal.DayRect(c.pressed).center(), to = cal.DayRect(c.released).center();
        ASSERT_FALSE(cal.DayRect(QDate(2024, 7, 2)).isEmpty()) << "the June page shows 2 July";
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        // A drag backwards must give the same ordered range as one forwards, so the expected ends
        // are sorted.
        const QDate first = std::min(c.pressed, c.released), last = std::max(c.pressed, c.released);
        EXPECT_EQ(std::pair(std::trunc(cal.Date()), cal.EndDate()),
                  std::pair(DateToDateTime(first), DateToDateTime(last)));
    }
}

// Every setter on a calendar that is shown, with the day view used after each: a widget that a
// change replaces must be gone from every filter and connection before it is deleted.
TEST(MonthCalendar, EveryPropertyChangeOnAShownCalendarLeavesItWorking) {
    const struct {
        const char* what;
        std::function<void(TMonthCalendar&)> change;
    } cases[] = {
        {"multi-select on", [](TMonthCalendar& c) { c.SetMultiSelect(true); }},
        {"multi-select on and off", [](TMonthCalendar& c) { c.SetMultiSelect(true); c.SetMultiSelect(false); }},
        {"the widget made anew", [](TMonthCalendar& c) { c.RecreateWnd(); }},
        {"week numbers", [](TMonthCalendar& c) { c.SetWeekNumbers(true); }},
        {"no today line", [](TMonthCalendar& c) { c.SetShowToday(false); }},
        {"no today circle", [](TMonthCalendar& c) { c.SetShowTodayCircle(false); }},
        {"first day Sunday", [](TMonthCalendar& c) { c.SetFirstDayOfWeek(grid::TCalDayOfWeek::dowSunday); }},
        {"limits", [](TMonthCalendar& c) { c.SetMinDate(Day(2024, 6, 1)); c.SetMaxDate(Day(2024, 6, 30)); }},
        {"month delta", [](TMonthCalendar& c) { c.SetMonthDelta(2); }},
        {"longest range", [](TMonthCalendar& c) { c.SetMaxSelectRange(7); }},
        {"a colour", [](TMonthCalendar& c) { c.CalColors()->SetColor(4, grid::clWhite); }},
        {"a font", [](TMonthCalendar& c) { QFont f = c.font(); f.setPointSize(14); c.setFont(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMonthCalendar cal;
        cal.SetDate(Day(2024, 6, 3));
        cal.show();
        // A click before the change makes sure that the day view has already been in use when the
        // change may replace it.
        QTest::mouseClick(DayTable(cal)->viewport(), Qt::LeftButton, {}, cal.DayRect(QDate(2024, 6, 4)).center());
        c.change(cal);
        QApplication::processEvents();
        // Calendar and table are fetched anew, since the change may have put other objects in
        // their place.
        ASSERT_TRUE(cal.Calendar() && DayTable(cal));
        QTest::mouseClick(DayTable(cal)->viewport(), Qt::LeftButton, {}, cal.DayRect(QDate(2024, 6, 12)).center());
        // The click chooses the 12th and the key moves on to the 13th, so the result is right only
        // if both mouse and keyboard still reach the calendar. In the case with limits both days
        // lie inside June.
        QTest::keyClick(DayTable(cal), Qt::Key_Right);
        EXPECT_EQ(std::trunc(cal.Date()), Day(2024, 6, 13));
        // Forces a paint, which would touch anything left over from a replaced widget.
        cal.grab();
    }
}

// Errors on the way of an event, shown from the event loop as a form shows the calendar: each is
// reported as the grid's errors are, and the calendar goes on.
TEST(MonthCalendar, AnErrorWhileTheCalendarIsShownIsReportedAsTheGridsErrorsAre) {
    const struct {
        const char* how;
        // prepare runs before the first show and act after it, so a case can fail at either
        // moment.
        std::function<void(TMonthCalendar&)> prepare, act;
        QString message;
    } cases[] = {
        {"a stored range longer than allowed, at the first show",
         [](TMonthCalendar& cal) {
             cal.SetMultiSelect(true);
             // From 3 June to 20 June is 18 days against a limit of 5, which is what makes the
             // first show fail.
             cal.SetMaxSelectRange(5);
             cal.SetEndDate(Day(2024, 6, 20));  // stored only: the widget that refuses it does not exist yet
         },
         [](TMonthCalendar&) {}, QStringLiteral("设置日历选择范围失败")},
        {"the program's bold days, on the next-month button",
         [](TMonthCalendar& cal) {
             cal.OnGetMonthInfo = [](grid::TCommonCalendar*, uint32_t month, uint32_t&) {
                 // Showing June must not fail yet: the test expects exactly one message, and it
                 // has to come from the button's page change.
                 if (month == 8) throw data::Exception(QStringLiteral("no days for August"));
             };
         },
         [](TMonthCalendar& cal) {
             // The click is made from a timer so that the error arises inside the event loop. The
             // calendar as context object drops the timer if it is destroyed first.
             QTimer::singleShot(0, &cal, [&] {
                 cal.Calendar()->findChild<QAbstractButton*>(QStringLiteral("qt_calendar_nextmonth"))->click();
             });
             QApplication::processEvents();
         },
         QStringLiteral("no days for August")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QStringList errors;
        // The handler is global and holds a reference to the local list, so the previous one must
        // be put back before the list goes out of scope.
        const grid::ExceptionHandler previous = grid::SetExceptionHandler([&](const QString& m) { errors << m; });
        TMonthCalendar cal;
        cal.SetDate(Day(2024, 6, 3));
        c.prepare(cal);
        QTimer::singleShot(0, &cal, [&] { cal.show(); });
        QApplication::processEvents();
        c.act(cal);
        grid::SetExceptionHandler(previous);
        EXPECT_TRUE(cal.isVisible());
        // Compares the whole list, so an error reported twice fails as much as one that is lost.
        EXPECT_EQ(errors, QStringList{c.message});
    }
}

// A program that makes the widget anew from its bold-days handler, which the widget calls while
// it turns to the page of the date being set: the date reaches the new widget and the calendar
// goes on working.
TEST(MonthCalendar, AWidgetMadeAnewFromTheBoldDaysHandlerKeepsTheCalendarWorking) {
    const struct {
        const char* how;
        std::function<void(TMonthCalendar&)> remake;
        bool atFirstShow;  // else when a date of another month is set on the shown calendar
        QDate date;
    } cases[] = {
        {"at the first show", [](TMonthCalendar& c) { c.RecreateWnd(); }, true, QDate(2020, 6, 3)},
        {"multi-select switched on at the first show", [](TMonthCalendar& c) { c.SetMultiSelect(true); }, true,
         QDate(2020, 6, 3)},
        {"on a date set later", [](TMonthCalendar& c) { c.RecreateWnd(); }, false, QDate(2024, 9, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QStringList errors;
        const grid::ExceptionHandler previous = grid::SetExceptionHandler([&](const QString& m) { errors << m; });
        TMonthCalendar cal;
        cal.SetDate(DateToDateTime(QDate(2020, 6, 3)));  // not this month: showing it turns the page
        // armed holds the handler back until the moment under test. For the later case it stays
        // false through the first show, which also asks for bold days.
        bool armed = c.atFirstShow, remade = false;
        cal.OnGetMonthInfo = [&](grid::TCommonCalendar*, uint32_t, uint32_t&) {
            if (!armed || remade) return;
            // Set before the remake, because the new widget calls this same handler while it is
            // being filled. Set afterwards, the handler would enter itself again and again.
            remade = true;
            c.remake(cal);
        };
        cal.show();
        if (!c.atFirstShow) {
            // Armed only now, so the remake happens while the widget turns from June 2020 to
            // September 2024.
            armed = true;
            cal.SetDate(DateToDateTime(c.date));
        }
        QApplication::processEvents();
        grid::SetExceptionHandler(previous);
        // Guards against an empty success: if the handler had never run, the checks after it would
        // prove nothing.
        EXPECT_TRUE(remade);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
        ASSERT_TRUE(cal.Calendar() && DayTable(cal));
        // The date was being set on the old widget when that was replaced, so the new one must
        // have received it as well.
        EXPECT_EQ(cal.Calendar()->selectedDate(), c.date);
        const QDate twelfth(c.date.year(), c.date.month(), 12);
        QTest::mouseClick(DayTable(cal)->viewport(), Qt::LeftButton, {}, cal.DayRect(twelfth).center());
        EXPECT_EQ(std::trunc(cal.Date()), DateToDateTime(twelfth));
        cal.grab();
    }
}

TEST(MonthCalendar, TheScrollButtonsStepByTheMonthDelta) {
    TMonthCalendar cal;
    cal.SetDate(Day(2024, 6, 3));
    cal.SetMonthDelta(3);
    cal.show();
    auto button = [&](const char* name) {
        return cal.Calendar()->findChild<QAbstractButton*>(QLatin1String(name));
    };
    ASSERT_TRUE(button("qt_calendar_nextmonth") && button("qt_calendar_prevmonth"));
    button("qt_calendar_nextmonth")->click();
    EXPECT_EQ(cal.Calendar()->monthShown(), 9);
    // A new delta takes effect on the widget already shown. Two steps back by 2 lead from
    // September over July to May.
    cal.SetMonthDelta(2);
    button("qt_calendar_prevmonth")->click();
    button("qt_calendar_prevmonth")->click();
    EXPECT_EQ(std::pair(cal.Calendar()->yearShown(), cal.Calendar()->monthShown()), std::pair(2024, 5));
    EXPECT_EQ(std::trunc(cal.Date()), Day(2024, 6, 3)) << "scrolling keeps the chosen day";
}

}  // namespace
}  // namespace gridtest
