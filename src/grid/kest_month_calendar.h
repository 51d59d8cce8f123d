#pragma once
// A month calendar control that keeps its own state (selected date or range, limits, colours,
// display options) and mirrors it into the calendar widget it shows. Every setter stores its
// value and, only once the widget exists, also sends it there; when the widget is made
// (CreateWnd) all stored values are sent in a fixed order. So the object is the truth and the
// widget a mirror.
#include <QDate>
#include <QModelIndex>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "data/errors.h"
#include "grid/colors.h"

class QCalendarWidget;

namespace grid {

// Whole days since 1899-12-30 plus the time of day as the fraction; 0 as a limit means none.
using TDateTime = double;
TDateTime DateToDateTime(const QDate& d);
QDate DateTimeToDate(TDateTime v);
// Dates as this tool writes and reads them in short form: year-month-day.
QString ShortDateString(TDateTime v);
// Reads a short date; raises EConvertError for a text that is not one.
TDateTime StrToDate(const QString& text);

class ECommonCalendarError : public data::Exception {
public:
    using data::Exception::Exception;
};
class EMonthCalError : public ECommonCalendarError {
public:
    using ECommonCalendarError::ECommonCalendarError;
};

enum class TCalDayOfWeek { dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday,
                           dowLocaleDefault };

class TCommonCalendar;

class TMonthCalColors {
public:
    explicit TMonthCalColors(TCommonCalendar* owner);
    // 0 back, 1 text, 2 title back, 3 title text, 4 month back, 5 trailing text.
    TColor Color(int index) const { return colors_.at(size_t(index)); }
    void SetColor(int index, TColor c);
    TColor BackColor() const { return Color(0); }
    TColor TextColor() const { return Color(1); }
    TColor TitleBackColor() const { return Color(2); }
    TColor TitleTextColor() const { return Color(3); }
    TColor MonthBackColor() const { return Color(4); }
    TColor TrailingTextColor() const { return Color(5); }
    void SetAllColors();
    // Copies the six colours of another set; none raises the conversion error.
    void Assign(const TMonthCalColors* source);

private:
    TCommonCalendar* owner_;
    std::array<TColor, 6> colors_;
};

class TCommonCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TCommonCalendar(QWidget* parent = nullptr);
    ~TCommonCalendar() override;

    TMonthCalColors* CalColors() const { return calColors_.get(); }
    void SetCalColors(const TMonthCalColors* value);
    TDateTime Date() const { return date_; }
    void SetDate(TDateTime value);
    TDateTime EndDate() const { return endDate_; }
    void SetEndDate(TDateTime value);
    TCalDayOfWeek FirstDayOfWeek() const { return firstDayOfWeek_; }
    void SetFirstDayOfWeek(TCalDayOfWeek value);
    TDateTime MaxDate() const { return maxDate_; }
    void SetMaxDate(TDateTime value);
    TDateTime MinDate() const { return minDate_; }
    void SetMinDate(TDateTime value);
    int MaxSelectRange() const { return maxSelectRange_; }
    void SetMaxSelectRange(int n);
    int MonthDelta() const { return monthDelta_; }
    void SetMonthDelta(int n);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    bool ShowToday() const { return showToday_; }
    void SetShowToday(bool v);
    bool ShowTodayCircle() const { return showTodayCircle_; }
    void SetShowTodayCircle(bool v);
    bool WeekNumbers() const { return weekNumbers_; }
    void SetWeekNumbers(bool v);
    std::function<void(TCommonCalendar*, uint32_t month, uint32_t& monthBoldInfo)> OnGetMonthInfo;

    // Whether the calendar widget exists; HandleNeeded makes it.
    bool HandleAllocated() const { return handleAllocated_; }
    void HandleNeeded();
    // Makes the widget anew (after a change of the styles only a new widget takes).
    void RecreateWnd();
    // The stored values a form stream keeps: limits of 0 and the end date outside multi-select are not.
    bool StoresMaxDate() const { return maxDate_ != 0; }
    bool StoresMinDate() const { return minDate_ != 0; }
    bool StoresEndDate() const { return multiSelect_; }
    // The widget asks which days of count months from startMonth are bold.
    void DayStateRequest(int startMonth, int count, std::vector<uint32_t>& states);
    // The widget reports a selection.
    void SelectionChanged(const QDate& start, const QDate& end);

    static void BoldDays(const std::vector<int>& days, uint32_t& monthBoldInfo);

protected:
    friend class TMonthCalColors;
    virtual void CheckEmptyDate() {}
    virtual void CheckValidDate(TDateTime d);
    virtual bool HasCalendarHandle() const = 0;
    virtual int GetCalStyles() const;
    virtual bool MsgSetCalColors(int index, TColor rgb) = 0;
    virtual bool MsgSetDateTime(TDateTime v) = 0;
    virtual bool MsgSetRange(int flags, TDateTime min, TDateTime max) = 0;
    virtual bool MsgSetSelRange(TDateTime d1, TDateTime d2) = 0;
    virtual bool MsgSetMaxSelCount(int n) = 0;
    virtual void MsgSetMonthDelta(int n) = 0;
    virtual void MsgSetFirstDayOfWeek(int day) = 0;
    virtual void MsgSetStyles(int styles) = 0;
    // Makes the widget; CreateWnd then sends the stored values.
    virtual void CreateHandle() = 0;
    virtual void DestroyHandle() = 0;
    virtual void CreateWnd();
    [[noreturn]] void RaiseCalError(const QString& message) const;

    void showEvent(QShowEvent* e) override;

    bool handleAllocated_ = false;

private:
    void SetDateTime(TDateTime v);
    void SetSelectedRange(TDateTime d1, TDateTime d2);
    void SetRange(TDateTime min, TDateTime max);
    void SetStyleBit(int bit, bool on);

    std::unique_ptr<TMonthCalColors> calColors_;
    TDateTime date_ = 0;
    TDateTime endDate_ = 0;
    TCalDayOfWeek firstDayOfWeek_ = TCalDayOfWeek::dowLocaleDefault;
    TDateTime maxDate_ = 0;
    int maxSelectRange_ = 31;
    TDateTime minDate_ = 0;
    int monthDelta_ = 1;
    bool multiSelect_ = false;
    bool showToday_ = true;
    bool showTodayCircle_ = true;
    bool weekNumbers_ = false;
};

// The concrete control: the calendar widget of the toolkit, 176 by 153 pixels at first and never
// smaller than the month needs once the widget exists. The control paints what the toolkit's
// calendar has no setting for: the line with today's date under the month, today's circle, a
// range of days and the days of the neighbouring months in their own colour.
// The parts of the month calendar a point can lie on.
enum class TCalendarHit { chDay, chDayOfWeek, chWeekNumber, chBackground, chToday, chTitleMonth, chTitleYear,
                          chTitleBtnNext, chTitleBtnPrev, chTitleBackground, chOutside };

class TMonthCalendar : public TCommonCalendar {
    Q_OBJECT
public:
    explicit TMonthCalendar(QWidget* parent = nullptr);
    // What lies at a point of the control (its own coordinates).
    TCalendarHit HitTest(const QPoint& p) const;
    QCalendarWidget* Calendar() const;
    // The table of days inside the widget, which takes the arrow keys.
    QWidget* DayView() const;
    // The size that shows one month whole; false while the widget does not exist.
    bool CanAutoSize(int& width, int& height) const;
    // The strip with today's date under the month; empty while it is not shown.
    QRect TodayRect() const;
    // Where the day view shows a day of the page (in its viewport); empty when it is not shown.
    QRect DayRect(const QDate& d) const;

protected:
    bool HasCalendarHandle() const override { return calendar_ != nullptr; }
    bool MsgSetCalColors(int index, TColor rgb) override;
    bool MsgSetDateTime(TDateTime v) override;
    bool MsgSetRange(int flags, TDateTime min, TDateTime max) override;
    bool MsgSetSelRange(TDateTime d1, TDateTime d2) override;
    bool MsgSetMaxSelCount(int n) override;
    void MsgSetMonthDelta(int n) override;
    void MsgSetFirstDayOfWeek(int day) override;
    void MsgSetStyles(int styles) override;
    void CreateHandle() override;
    void DestroyHandle() override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A day was clicked (the widget's own selection follows it).
    virtual void DayClicked(const QDate&) {}

private:
    class View;
    void ApplyBoldDays();
    // Raises the minimum size to what the month, its title and the today line need.
    void ConstrainedResize();
    void PlaceCalendar();
    void CalendarSelected();
    // Shows the range from the anchor to this day, no longer than allowed, and takes it.
    void ShowRange(QDate other);
    QDate CellDate(const QModelIndex& cell) const;
    QDate DateAt(const QPoint& viewportPos) const;
    void StepMonths(int sign);
    template <typename F>
    void SendToView(F&& send);

    View* calendar_ = nullptr;
    // A range grows from the day first pressed (or the other end, with Shift).
    QDate anchor_;
    bool dragging_ = false;
    bool extend_ = false;
    bool sending_ = false;
};

}  // namespace grid
