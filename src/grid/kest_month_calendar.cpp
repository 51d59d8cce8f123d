#include "grid/kest_month_calendar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QLocale>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTextCharFormat>
#include <cmath>
#include <utility>

#include "grid/grid_errors.h"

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
    // A stored value the new widget refuses is the program's error to see, as the grid's are.
    Guarded([this] { HandleNeeded(); });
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

namespace {

// Room the back colour keeps around the month.
constexpr int kMargin = 2;
// Today's circle, as the calendar marks it in the month and in the today line.
const QColor kTodayCircle(0xFF, 0x00, 0x00);

QString TodayText() {
    return QStringLiteral("今天: %1").arg(ShortDateString(DateToDateTime(QDate::currentDate())));
}

}  // namespace

// The toolkit's calendar with what it lacks painted over its cells. It keeps what was sent to it
// (styles, colours, month step, longest range, the range shown), as the control's window does.
class TMonthCalendar::View : public QCalendarWidget {
public:
    explicit View(QWidget* parent) : QCalendarWidget(parent) {}

    int styles = MCS_DAYSTATE;
    int monthDelta = 1;
    int maxSelCount = 31;
    QDate rangeStart, rangeEnd;
    std::array<QColor, 6> colors;

    bool Has(int style) const { return (styles & style) != 0; }
    bool InRange(const QDate& d) const {
        return Has(MCS_MULTISELECT) && rangeStart.isValid() && d >= rangeStart && d <= rangeEnd;
    }

    // Colours the toolkit takes through its palette and text formats; the rest is painted.
    void ApplyColors() {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, colors[0]);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) pal.setColor(g, QPalette::Text, colors[1]);
        // The toolkit draws the days of the months before and after in the disabled text colour.
        pal.setColor(QPalette::Disabled, QPalette::Text, colors[5]);
        pal.setColor(QPalette::Base, colors[4]);
        pal.setColor(QPalette::AlternateBase, colors[4]);
        setPalette(pal);
        if (QWidget* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
            QPalette bp = bar->palette();
            bp.setColor(QPalette::Highlight, colors[2]);
            bp.setColor(QPalette::HighlightedText, colors[3]);
            bar->setPalette(bp);
        }
        // Day names in the title's colour on the month, and no weekend of its own colour.
        QTextCharFormat header;
        header.setForeground(colors[2]);
        header.setBackground(colors[4]);
        setHeaderTextFormat(header);
        for (Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday}) setWeekdayTextFormat(d, QTextCharFormat());
    }

protected:
    void paintCell(QPainter* p, const QRect& rect, QDate date) const override {
        if (InRange(date)) {
            p->save();
            p->fillRect(rect, palette().brush(QPalette::Highlight));
            QFont f = p->font();
            f.setBold(dateTextFormat(date).fontWeight() >= QFont::Bold);
            p->setFont(f);
            p->setPen(palette().color(QPalette::HighlightedText));
            p->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
            p->restore();
        } else {
            QCalendarWidget::paintCell(p, rect, date);
        }
        if (!Has(MCS_NOTODAYCIRCLE) && date == QDate::currentDate()) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setPen(QPen(kTodayCircle, 1));
            p->setBrush(Qt::NoBrush);
            p->drawEllipse(rect.adjusted(1, 1, -2, -2));
            p->restore();
        }
    }
};

TMonthCalendar::TMonthCalendar(QWidget* parent) : TCommonCalendar(parent) { resize(176, 153); }

QCalendarWidget* TMonthCalendar::Calendar() const { return calendar_; }

void TMonthCalendar::CreateHandle() {
    calendar_ = new View(this);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    for (int i = 0; i < 6; ++i) calendar_->colors[size_t(i)] = ColorToQColor(ColorToRGB(CalColors()->Color(i)));
    calendar_->ApplyColors();
    PlaceCalendar();
    calendar_->show();
    // The widget's signals come from the user's clicks and keys: an error of the program's
    // handlers on the way (the bold days of a month) is reported, as the grid's are.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] { Guarded([this] { CalendarSelected(); }); });
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) { Guarded([&] { DayClicked(d); }); });
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { Guarded([this] { ApplyBoldDays(); }); });
    // The scroll buttons step by the month delta instead of the toolkit's one month.
    for (auto [name, sign] : {std::pair{"qt_calendar_prevmonth", -1}, std::pair{"qt_calendar_nextmonth", 1}}) {
        if (auto* b = calendar_->findChild<QAbstractButton*>(QLatin1String(name))) {
            disconnect(b, &QAbstractButton::clicked, calendar_, nullptr);
            connect(b, &QAbstractButton::clicked, this, [this, sign] { StepMonths(sign); });
        }
    }
    if (QWidget* view = DayView()) {
        view->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) area->viewport()->installEventFilter(this);
    }
    ConstrainedResize();
}

void TMonthCalendar::DestroyHandle() {
    // Deleting the widget sends events from its children while it is half gone: nothing of it
    // may reach this control's filters or slots by then.
    if (QWidget* view = DayView()) {
        view->removeEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) area->viewport()->removeEventFilter(this);
    }
    View* old = std::exchange(calendar_, nullptr);
    if (old) {
        old->disconnect(this);
        for (auto* b : old->findChildren<QAbstractButton*>()) b->disconnect(this);
        // The program may make the widget anew from a handler that the widget itself is calling
        // (the bold days of the page it turns to): it goes once that call has returned.
        old->hide();
        old->deleteLater();
    }
    anchor_ = QDate();
    update();
}

// Sends a value to the widget. Turning the page asks the program for the bold days, and a
// program that makes the widget anew there gets a widget with the old values: the value then
// goes to the new one as well (a few times at most, for a program that re-makes it every time).
template <typename F>
void TMonthCalendar::SendToView(F&& send) {
    for (int tries = 0; calendar_ && tries < 3; ++tries) {
        View* view = calendar_;
        {
            const QScopedValueRollback guard(sending_, true);
            send(view);
        }
        if (calendar_ == view) return;
    }
}

void TMonthCalendar::resizeEvent(QResizeEvent* e) {
    PlaceCalendar();
    TCommonCalendar::resizeEvent(e);
}

void TMonthCalendar::changeEvent(QEvent* e) {
    TCommonCalendar::changeEvent(e);
    // A new font changes what the month needs; the toolkit's calendar learns its font first.
    if (e->type() == QEvent::FontChange && calendar_)
        QMetaObject::invokeMethod(this, [this] { ConstrainedResize(); }, Qt::QueuedConnection);
}

QRect TMonthCalendar::TodayRect() const {
    if (!calendar_ || calendar_->Has(MCS_NOTODAY)) return {};
    QFont bold = font();
    bold.setBold(true);
    const int h = QFontMetrics(bold).height() + 4;
    return QRect(kMargin, height() - kMargin - h, width() - 2 * kMargin, h);
}

void TMonthCalendar::PlaceCalendar() {
    if (!calendar_) return;
    const QRect today = TodayRect();
    const int bottom = today.isEmpty() ? height() - kMargin : today.top();
    calendar_->setGeometry(kMargin, kMargin, width() - 2 * kMargin, bottom - kMargin);
    update();
}

bool TMonthCalendar::CanAutoSize(int& width, int& height) const {
    if (!calendar_) return false;
    QSize s = calendar_->minimumSizeHint();
    const QRect today = TodayRect();
    if (!today.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        s.rheight() += today.height();
        s.setWidth(std::max(s.width(), QFontMetrics(bold).horizontalAdvance(TodayText()) + today.height() * 2));
    }
    width = s.width() + 2 * kMargin;
    height = s.height() + 2 * kMargin;
    return true;
}

void TMonthCalendar::ConstrainedResize() {
    int w = 0, h = 0;
    if (!CanAutoSize(w, h)) return;
    // Raising the minimum also grows a control that is smaller now.
    setMinimumSize(w, h);
    PlaceCalendar();
}

void TMonthCalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!calendar_) return;
    p.fillRect(rect(), calendar_->colors[0]);
    const QRect today = TodayRect();
    if (today.isEmpty()) return;
    QRect text = today.adjusted(4, 0, 0, 0);
    if (!calendar_->Has(MCS_NOTODAYCIRCLE)) {
        const QRect circle(text.left(), today.top() + 2, today.height() + 4, today.height() - 5);
        p.setPen(QPen(kTodayCircle, 1));
        p.drawEllipse(circle);
        text.setLeft(circle.right() + 5);
    }
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(calendar_->colors[1]);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, TodayText());
}

void TMonthCalendar::mousePressEvent(QMouseEvent* e) {
    // The today line picks today, as a click on its day would.
    const QDate today = QDate::currentDate();
    if (calendar_ && e->button() == Qt::LeftButton && TodayRect().contains(e->position().toPoint()) &&
        today >= calendar_->minimumDate() && today <= calendar_->maximumDate()) {
        extend_ = dragging_ = false;
        calendar_->setSelectedDate(today);
        CalendarSelected();
        DayClicked(today);
        return;
    }
    TCommonCalendar::mousePressEvent(e);
}

bool TMonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    auto* table = qobject_cast<QTableView*>(DayView());
    if (!table) return false;
    const bool multi = calendar_->Has(MCS_MULTISELECT);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Shift and an arrow key move the range's other end.
        extend_ = (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier) != 0;
        dragging_ = false;
        break;
    case QEvent::MouseButtonPress: {
        // The toolkit chooses a day only when the button comes up: a range is followed here from the press.
        const auto* me = static_cast<QMouseEvent*>(event);
        if (!multi || watched != table->viewport() || me->button() != Qt::LeftButton) break;
        const QDate d = DateAt(me->position().toPoint());
        if (!d.isValid()) break;
        dragging_ = true;
        if (!(me->modifiers() & Qt::ShiftModifier) || !anchor_.isValid()) anchor_ = d;
        ShowRange(d);
        break;
    }
    case QEvent::MouseMove:
        if (dragging_ && watched == table->viewport()) {
            const QDate d = DateAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (d.isValid()) ShowRange(d);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            // The day the toolkit reports next is the range's other end.
            dragging_ = false;
            extend_ = true;
        }
        break;
    default: break;
    }
    return TCommonCalendar::eventFilter(watched, event);
}

void TMonthCalendar::CalendarSelected() {
    // What the control sends itself is no choice of the user's.
    if (!calendar_ || sending_) return;
    const QDate d = calendar_->selectedDate();
    if (!calendar_->Has(MCS_MULTISELECT)) {
        SelectionChanged(d, d);
        return;
    }
    if (!extend_ || !anchor_.isValid()) anchor_ = d;
    extend_ = false;
    ShowRange(d);
}

void TMonthCalendar::ShowRange(QDate other) {
    // The range stops at the longest one allowed; the chosen day moves back to where it stops.
    const int most = std::max(calendar_->maxSelCount, 1) - 1;
    if (anchor_.daysTo(other) > most) other = anchor_.addDays(most);
    if (other.daysTo(anchor_) > most) other = anchor_.addDays(-most);
    if (calendar_->selectedDate() != other) {
        const QScopedValueRollback guard(sending_, true);
        const int year = calendar_->yearShown(), month = calendar_->monthShown();
        calendar_->setSelectedDate(other);
        // While the button is down the page stays: the toolkit reads the day under the mouse off
        // the page shown, and turns the page itself when the button comes up.
        if (dragging_) calendar_->setCurrentPage(year, month);
    }
    calendar_->rangeStart = std::min(anchor_, other);
    calendar_->rangeEnd = std::max(anchor_, other);
    SelectionChanged(calendar_->rangeStart, calendar_->rangeEnd);
    if (auto* table = qobject_cast<QTableView*>(DayView())) table->viewport()->update();
}

void TMonthCalendar::StepMonths(int sign) {
    if (!calendar_) return;
    // A delta of 0 steps by the months shown, which is one.
    const int delta = calendar_->monthDelta != 0 ? calendar_->monthDelta : 1;
    const QDate page = QDate(calendar_->yearShown(), calendar_->monthShown(), 1).addMonths(sign * delta);
    calendar_->setCurrentPage(page.year(), page.month());
}

QWidget* TMonthCalendar::DayView() const {
    if (!calendar_) return nullptr;
    QWidget* view = calendar_->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    return view ? view : calendar_;
}

TCalendarHit TMonthCalendar::HitTest(const QPoint& p) const {
    using H = TCalendarHit;
    if (!rect().contains(p)) return H::chOutside;
    if (!calendar_) return H::chBackground;
    if (TodayRect().contains(p)) return H::chToday;
    QWidget* w = childAt(p);
    if (!w) return H::chBackground;
    if (auto* table = qobject_cast<QTableView*>(DayView()); table && (w == table || table->isAncestorOf(w))) {
        const QModelIndex cell = table->indexAt(table->viewport()->mapFrom(this, p));
        if (!cell.isValid()) return H::chBackground;
        const bool header = calendar_->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
        const bool weeks = calendar_->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader;
        if (header && cell.row() == 0) return H::chDayOfWeek;
        if (weeks && cell.column() == 0) return H::chWeekNumber;
        return H::chDay;
    }
    const QWidget* bar = calendar_->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    if (!bar || !(w == bar || bar->isAncestorOf(w))) return H::chBackground;
    for (const QWidget* x = w; x && x != bar; x = x->parentWidget()) {
        const QString name = x->objectName();
        if (name == QLatin1String("qt_calendar_prevmonth")) return H::chTitleBtnPrev;
        if (name == QLatin1String("qt_calendar_nextmonth")) return H::chTitleBtnNext;
        if (name == QLatin1String("qt_calendar_monthbutton")) return H::chTitleMonth;
        if (name == QLatin1String("qt_calendar_yearbutton") || name == QLatin1String("qt_calendar_yearedit"))
            return H::chTitleYear;
    }
    return H::chTitleBackground;
}

QDate TMonthCalendar::CellDate(const QModelIndex& cell) const {
    auto* table = qobject_cast<QTableView*>(DayView());
    if (!table || !cell.isValid()) return {};
    const QAbstractItemModel* m = table->model();
    const int firstRow = calendar_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstCol = calendar_->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (cell.row() < firstRow || cell.column() < firstCol) return {};
    // Cells hold day numbers; the page's month runs from the first 1 to the next.
    int seen = 0;
    for (int r = firstRow; r <= cell.row(); ++r)
        for (int c = firstCol; c < m->columnCount(); ++c) {
            const int day = m->index(r, c).data().toInt();
            if (day == 1) ++seen;
            if (r == cell.row() && c == cell.column()) {
                const QDate month = QDate(calendar_->yearShown(), calendar_->monthShown(), 1).addMonths(seen - 1);
                return QDate(month.year(), month.month(), day);
            }
        }
    return {};
}

QDate TMonthCalendar::DateAt(const QPoint& viewportPos) const {
    auto* table = qobject_cast<QTableView*>(DayView());
    const QDate d = table ? CellDate(table->indexAt(viewportPos)) : QDate();
    return d.isValid() && d >= calendar_->minimumDate() && d <= calendar_->maximumDate() ? d : QDate();
}

QRect TMonthCalendar::DayRect(const QDate& d) const {
    auto* table = qobject_cast<QTableView*>(DayView());
    if (!table) return {};
    const QAbstractItemModel* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (CellDate(m->index(r, c)) == d) return table->visualRect(m->index(r, c));
    return {};
}

bool TMonthCalendar::MsgSetCalColors(int index, TColor rgb) {
    if (!calendar_) return true;
    calendar_->colors.at(size_t(index)) = ColorToQColor(rgb);
    calendar_->ApplyColors();
    update();
    return true;
}

bool TMonthCalendar::MsgSetDateTime(TDateTime v) {
    if (!calendar_) return true;
    const QDate d = DateTimeToDate(v);
    SendToView([d](View* view) { view->setSelectedDate(d); });
    if (!calendar_) return true;
    anchor_ = calendar_->rangeStart = calendar_->rangeEnd = d;
    return calendar_->selectedDate() == d;
}

bool TMonthCalendar::MsgSetRange(int flags, TDateTime min, TDateTime max) {
    if (!calendar_ || flags == 0) return true;
    if (flags & 1) calendar_->setMinimumDate(DateTimeToDate(min));
    if (flags & 2) calendar_->setMaximumDate(DateTimeToDate(max));
    return true;
}

bool TMonthCalendar::MsgSetSelRange(TDateTime d1, TDateTime d2) {
    if (!calendar_) return true;
    const QDate a = DateTimeToDate(std::min(d1, d2)), b = DateTimeToDate(std::max(d1, d2));
    // A range longer than the longest allowed, or outside the limits, is refused.
    if (a.daysTo(b) + 1 > calendar_->maxSelCount) return false;
    if (a < calendar_->minimumDate() || b > calendar_->maximumDate()) return false;
    SendToView([d1](View* view) { view->setSelectedDate(DateTimeToDate(d1)); });
    if (!calendar_) return true;
    anchor_ = DateTimeToDate(d1);
    calendar_->rangeStart = a;
    calendar_->rangeEnd = b;
    if (QWidget* view = DayView()) view->update();
    return true;
}

bool TMonthCalendar::MsgSetMaxSelCount(int n) {
    if (!calendar_) return true;
    if (n < 1) return false;
    calendar_->maxSelCount = n;
    return true;
}

void TMonthCalendar::MsgSetMonthDelta(int n) {
    if (calendar_) calendar_->monthDelta = n;
}

void TMonthCalendar::MsgSetFirstDayOfWeek(int day) {
    if (calendar_) calendar_->setFirstDayOfWeek(Qt::DayOfWeek(day + 1));
}

void TMonthCalendar::MsgSetStyles(int styles) {
    if (!calendar_) return;
    calendar_->styles = styles;
    calendar_->setVerticalHeaderFormat((styles & MCS_WEEKNUMBERS) ? QCalendarWidget::ISOWeekNumbers
                                                                  : QCalendarWidget::NoVerticalHeader);
    // Week numbers widen the month and the today line takes room: the minimum follows.
    ConstrainedResize();
    update();
    if (QWidget* view = DayView()) view->update();
}

void TMonthCalendar::ApplyBoldDays() {
    if (!calendar_ || !OnGetMonthInfo) return;
    // The widget shows the month and days of the one before and after it.
    const int year = calendar_->yearShown();
    const int month = calendar_->monthShown();
    const QDate first = QDate(year, month, 1).addMonths(-1);
    std::vector<uint32_t> states;
    const View* asked = calendar_;
    DayStateRequest(first.month(), 3, states);
    // A widget made anew meanwhile has asked for its own page's days.
    if (calendar_ != asked) return;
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
