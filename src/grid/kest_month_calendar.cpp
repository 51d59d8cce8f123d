#include "grid/kest_month_calendar.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QResizeEvent>
#include <QTextCharFormat>
#include <cmath>

namespace grid {

namespace {

const QDate kEpoch(1899, 12, 30);

constexpr int MCS_DAYSTATE = 0x1, MCS_MULTISELECT = 0x2, MCS_WEEKNUMBERS = 0x4, MCS_NOTODAYCIRCLE = 0x8,
              MCS_NOTODAY = 0x10;

// Whole days of a date-time, truncated toward zero.
double WholeDays(TDateTime v) { return std::trunc(v); }
double TimeOfDay(TDateTime v) { return std::fabs(v - std::trunc(v)); }

}  // namespace

TDateTime DateToDateTime(const QDate& d) { return double(kEpoch.daysTo(d)); }
QDate DateTimeToDate(TDateTime v) { return kEpoch.addDays(qint64(std::trunc(v))); }
QString ShortDateString(TDateTime v) { return DateTimeToDate(v).toString(QStringLiteral("yyyy-M-d")); }

TDateTime StrToDate(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
    if (!d.isValid()) throw data::EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return DateToDateTime(d);
}

// ---- colours --------------------------------------------------------------------------------------

TMonthCalColors::TMonthCalColors(TCommonCalendar* owner)
    : owner_(owner), colors_{clWindow, clWindowText, SystemColor(2), clWhite, clWhite, SystemColor(19)} {}

void TMonthCalColors::SetColor(int index, TColor c) {
    colors_.at(size_t(index)) = c;
    if (owner_ && owner_->HandleAllocated()) owner_->MsgSetCalColors(index, ColorToRGB(c));
}

void TMonthCalColors::SetAllColors() {
    for (int i = 0; i < 6; ++i) SetColor(i, colors_.at(size_t(i)));
}

void TMonthCalColors::Assign(const TMonthCalColors* source) {
    if (!source)
        throw data::EConvertError(QStringLiteral("Cannot assign a nil to a TMonthCalColors"));
    colors_ = source->colors_;
}

// ---- the common calendar ----------------------------------------------------------------------------

TCommonCalendar::TCommonCalendar(QWidget* parent) : QWidget(parent) {
    calColors_ = std::make_unique<TMonthCalColors>(this);
    const QDateTime now = QDateTime::currentDateTime();
    date_ = DateToDateTime(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

TCommonCalendar::~TCommonCalendar() = default;

void TCommonCalendar::RaiseCalError(const QString& message) const { throw EMonthCalError(message); }

void TCommonCalendar::HandleNeeded() {
    if (handleAllocated_) return;
    CreateHandle();
    handleAllocated_ = true;
    CreateWnd();
}

void TCommonCalendar::RecreateWnd() {
    if (!handleAllocated_) return;
    DestroyHandle();
    handleAllocated_ = false;
    HandleNeeded();
}

void TCommonCalendar::showEvent(QShowEvent* e) {
    HandleNeeded();
    QWidget::showEvent(e);
}

void TCommonCalendar::CreateWnd() {
    MsgSetStyles(GetCalStyles());
    calColors_->SetAllColors();
    SetRange(minDate_, maxDate_);
    SetMaxSelectRange(maxSelectRange_);
    SetMonthDelta(monthDelta_);
    SetFirstDayOfWeek(firstDayOfWeek_);
    if (multiSelect_) SetSelectedRange(date_, endDate_);
    else SetDateTime(date_);
}

int TCommonCalendar::GetCalStyles() const {
    int s = MCS_DAYSTATE;
    if (!showToday_) s |= MCS_NOTODAY;
    if (!showTodayCircle_) s |= MCS_NOTODAYCIRCLE;
    if (weekNumbers_) s |= MCS_WEEKNUMBERS;
    if (multiSelect_) s |= MCS_MULTISELECT;
    return s;
}

void TCommonCalendar::SetCalColors(const TMonthCalColors* value) {
    if (value != calColors_.get()) calColors_->Assign(value);
}

void TCommonCalendar::CheckValidDate(TDateTime d) {
    if (maxDate_ != 0 && d > maxDate_) RaiseCalError(QStringLiteral("日期不能大于 %1").arg(ShortDateString(maxDate_)));
    if (minDate_ != 0 && d < minDate_)
        RaiseCalError(QStringLiteral("日期最小必须大于 %1").arg(ShortDateString(minDate_)));
}

void TCommonCalendar::SetDate(TDateTime value) {
    const TDateTime v = WholeDays(value) + TimeOfDay(date_);
    if (v == 0) CheckEmptyDate();
    try {
        CheckValidDate(WholeDays(value));
        SetDateTime(v);
    } catch (...) {
        SetDateTime(date_);
        throw;
    }
}

void TCommonCalendar::SetDateTime(TDateTime v) {
    if (multiSelect_) {
        SetSelectedRange(v, endDate_);
        return;
    }
    if (handleAllocated_ && !MsgSetDateTime(v))
        throw ECommonCalendarError(QStringLiteral("设置日历的日期或时间失败"));
    date_ = v;
}

void TCommonCalendar::SetEndDate(TDateTime value) {
    if (WholeDays(value) == WholeDays(endDate_)) return;
    if (WholeDays(value) == 0) CheckEmptyDate();
    CheckValidDate(WholeDays(value));
    SetSelectedRange(date_, WholeDays(value));
}

void TCommonCalendar::SetSelectedRange(TDateTime d1, TDateTime d2) {
    if (!multiSelect_) {
        SetDateTime(d1);
        return;
    }
    if (handleAllocated_ && !MsgSetSelRange(d1, d2))
        throw ECommonCalendarError(QStringLiteral("设置日历选择范围失败"));
    date_ = d1;
    endDate_ = d2;
}

void TCommonCalendar::SetRange(TDateTime min, TDateTime max) {
    const double lo = WholeDays(min), hi = WholeDays(max);
    int flags = 0;
    if (lo != 0) {
        if (WholeDays(date_) < lo) SetDate(lo);
        if (WholeDays(endDate_) < lo) SetEndDate(lo);
        flags |= 1;
    }
    if (hi != 0) {
        if (WholeDays(date_) > hi) SetDate(hi);
        if (WholeDays(endDate_) > hi) SetEndDate(hi);
        flags |= 2;
    }
    if (handleAllocated_ && !MsgSetRange(flags, lo, hi))
        throw ECommonCalendarError(QStringLiteral("设置日历最大/最小范围失败"));
}

void TCommonCalendar::SetMaxDate(TDateTime value) {
    if (minDate_ != 0 && value < minDate_)
        RaiseCalError(QStringLiteral("日期最小必须大于 %1").arg(ShortDateString(minDate_)));
    if (value == maxDate_) return;
    SetRange(minDate_, value);
    maxDate_ = value;
}

void TCommonCalendar::SetMinDate(TDateTime value) {
    if (maxDate_ != 0 && value > maxDate_)
        RaiseCalError(QStringLiteral("日期不能大于 %1").arg(ShortDateString(maxDate_)));
    if (value == minDate_) return;
    SetRange(value, maxDate_);
    minDate_ = value;
}

void TCommonCalendar::SetMaxSelectRange(int n) {
    if (multiSelect_ && handleAllocated_ && !MsgSetMaxSelCount(n))
        throw ECommonCalendarError(QStringLiteral("设置最大选择范围失败"));
    maxSelectRange_ = n;
}

void TCommonCalendar::SetMonthDelta(int n) {
    if (handleAllocated_ && HasCalendarHandle()) MsgSetMonthDelta(n);
    monthDelta_ = n;
}

void TCommonCalendar::SetFirstDayOfWeek(TCalDayOfWeek value) {
    if (handleAllocated_ && HasCalendarHandle()) {
        int day = int(value);
        if (value == TCalDayOfWeek::dowLocaleDefault) day = int(QLocale().firstDayOfWeek()) - 1;
        MsgSetFirstDayOfWeek(day);
    }
    firstDayOfWeek_ = value;
}

void TCommonCalendar::SetMultiSelect(bool v) {
    if (v == multiSelect_) return;
    multiSelect_ = v;
    endDate_ = v ? date_ : 0;
    RecreateWnd();
}

void TCommonCalendar::SetStyleBit(int bit, bool on) {
    if (!handleAllocated_) return;
    int s = GetCalStyles();
    s = on ? (s | bit) : (s & ~bit);
    MsgSetStyles(s);
}

void TCommonCalendar::SetShowToday(bool v) {
    if (v == showToday_) return;
    showToday_ = v;
    SetStyleBit(MCS_NOTODAY, !v);
}

void TCommonCalendar::SetShowTodayCircle(bool v) {
    if (v == showTodayCircle_) return;
    showTodayCircle_ = v;
    SetStyleBit(MCS_NOTODAYCIRCLE, !v);
}

void TCommonCalendar::SetWeekNumbers(bool v) {
    if (v == weekNumbers_) return;
    weekNumbers_ = v;
    SetStyleBit(MCS_WEEKNUMBERS, v);
}

void TCommonCalendar::DayStateRequest(int startMonth, int count, std::vector<uint32_t>& states) {
    states.assign(size_t(std::max(count, 0)), 0u);
    if (!OnGetMonthInfo) return;
    for (int i = 0; i < count; ++i) {
        int month = startMonth + i;
        if (month > 12) month -= 12;
        OnGetMonthInfo(this, uint32_t(month), states[size_t(i)]);
    }
}

void TCommonCalendar::SelectionChanged(const QDate& start, const QDate& end) {
    if (start.isValid()) date_ = DateToDateTime(start) + TimeOfDay(date_);
    if (multiSelect_ && end.isValid()) endDate_ = DateToDateTime(end);
}

void TCommonCalendar::BoldDays(const std::vector<int>& days, uint32_t& monthBoldInfo) {
    monthBoldInfo = 0;
    for (int d : days)
        if (d >= 1 && d <= 31) monthBoldInfo |= uint32_t(1) << (d - 1);
}

// ---- the month calendar ---------------------------------------------------------------------------------

TMonthCalendar::TMonthCalendar(QWidget* parent) : TCommonCalendar(parent) { resize(176, 153); }

void TMonthCalendar::CreateHandle() {
    calendar_ = new QCalendarWidget(this);
    calendar_->setGeometry(rect());
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar_->show();
    connect(calendar_, &QCalendarWidget::selectionChanged, this,
            [this] { SelectionChanged(calendar_->selectedDate(), calendar_->selectedDate()); });
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) { DayClicked(d); });
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { ApplyBoldDays(); });
}

void TMonthCalendar::DestroyHandle() {
    delete calendar_;
    calendar_ = nullptr;
}

void TMonthCalendar::resizeEvent(QResizeEvent* e) {
    if (calendar_) calendar_->setGeometry(rect());
    TCommonCalendar::resizeEvent(e);
}

QWidget* TMonthCalendar::DayView() const {
    if (!calendar_) return nullptr;
    QWidget* view = calendar_->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    return view ? view : calendar_;
}

bool TMonthCalendar::CanAutoSize(int& width, int& height) const {
    if (!calendar_) return false;
    const QSize s = calendar_->minimumSizeHint();
    width = s.width();
    height = s.height();
    return true;
}

bool TMonthCalendar::MsgSetCalColors(int index, TColor rgb) {
    if (!calendar_) return true;
    const QColor c = ColorToQColor(rgb);
    QPalette pal = calendar_->palette();
    switch (index) {
    case 0: pal.setColor(QPalette::Window, c); break;
    case 1: pal.setColor(QPalette::Text, c); break;
    case 2:
    case 3:
        if (QWidget* bar = calendar_->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
            QPalette bp = bar->palette();
            bp.setColor(index == 2 ? QPalette::Window : QPalette::ButtonText, c);
            bar->setPalette(bp);
        }
        return true;
    case 4: pal.setColor(QPalette::Base, c); break;
    default: return true;  // the widget draws the neighbouring months' days in its own grey
    }
    calendar_->setPalette(pal);
    return true;
}

bool TMonthCalendar::MsgSetDateTime(TDateTime v) {
    if (!calendar_) return true;
    const QDate d = DateTimeToDate(v);
    calendar_->setSelectedDate(d);
    return calendar_->selectedDate() == d;
}

bool TMonthCalendar::MsgSetRange(int flags, TDateTime min, TDateTime max) {
    if (!calendar_ || flags == 0) return true;
    if (flags & 1) calendar_->setMinimumDate(DateTimeToDate(min));
    if (flags & 2) calendar_->setMaximumDate(DateTimeToDate(max));
    return true;
}

bool TMonthCalendar::MsgSetSelRange(TDateTime d1, TDateTime) {
    // The widget marks one day: the start of the range.
    return MsgSetDateTime(d1);
}

bool TMonthCalendar::MsgSetMaxSelCount(int n) { return n > 0; }

void TMonthCalendar::MsgSetMonthDelta(int) {}

void TMonthCalendar::MsgSetFirstDayOfWeek(int day) {
    if (calendar_) calendar_->setFirstDayOfWeek(Qt::DayOfWeek(day + 1));
}

void TMonthCalendar::MsgSetStyles(int styles) {
    if (!calendar_) return;
    calendar_->setVerticalHeaderFormat((styles & MCS_WEEKNUMBERS) ? QCalendarWidget::ISOWeekNumbers
                                                                  : QCalendarWidget::NoVerticalHeader);
}

void TMonthCalendar::ApplyBoldDays() {
    if (!calendar_ || !OnGetMonthInfo) return;
    // The widget shows the month and days of the one before and after it.
    const int year = calendar_->yearShown();
    const int month = calendar_->monthShown();
    const QDate first = QDate(year, month, 1).addMonths(-1);
    std::vector<uint32_t> states;
    DayStateRequest(first.month(), 3, states);
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    for (int i = 0; i < 3; ++i) {
        const QDate m = first.addMonths(i);
        for (int d = 1; d <= m.daysInMonth(); ++d) {
            if (!(states[size_t(i)] & (uint32_t(1) << (d - 1)))) continue;
            QTextCharFormat f;
            f.setFontWeight(QFont::Bold);
            calendar_->setDateTextFormat(QDate(m.year(), m.month(), d), f);
        }
    }
}

}  // namespace grid
