/*
 * Lays out, scrolls and paints a grid of cells, with the drawing of each cell left to DrawCell.
 * The two size vectors are the model: their lengths are the column and row counts, and the
 * geometry walks the fixed cells first and then goes on from leftCol_ or topRow_. Setters change
 * that state, clamp what depends on it and ask for a repaint; nothing is drawn outside paintEvent.
 * The horizontal bar is computed here from the column widths, while the vertical one shows what
 * SetScrollInfo was given and passes the user's actions to VScroll. Calls into overridable
 * handlers from Qt events run under Guarded.
 */
#include "grid/custom_grid.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "grid/grid_errors.h"
#include "grid/grid_step.h"
#include "grid/window_repaint_hold.h"

namespace grid {

TCustomGrid::TCustomGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    // Filled directly, without the setters: five columns and rows are enough for the starting
    // current cell (1, 1) behind one fixed column and row.
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    gridOptions_ = {TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
                    TGridOption::goHorzLine, TGridOption::goRangeSelect};
    setFocusPolicy(Qt::StrongFocus);
    // Paint fills the area beyond the cells itself, so Qt need not clear the viewport first.
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    // Without tracking the bar's value stays put while the thumb is dragged; OnVertReleased reads
    // the slider's position at the end.
    verticalScrollBar()->setTracking(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setRange(0, 0);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TCustomGrid::OnVertAction);
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, &TCustomGrid::OnVertReleased);
    viewport()->setAcceptDrops(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

// The focus moves while the widgets under the grid go away; by then there is no grid to tell.
TCustomGrid::~TCustomGrid() { QObject::disconnect(qApp, nullptr, this, nullptr); }

// ---- sizes ---------------------------------------------------------------------------------

void TCustomGrid::SetColCount(int n) {
    n = std::max(n, 1);
    if (n == ColCount()) return;
    colWidths_.resize(size_t(n), defaultColWidth_);
    // One column stays scrollable unless there is only one. This comes before the clamp of
    // leftCol_, whose lower bound must not pass n - 1: five columns with two fixed, cut to two,
    // give one fixed column and leftCol_ 1.
    if (fixedCols_ >= n) fixedCols_ = n - 1;
    // The current cell is pulled back into range directly: SelectCell is not asked and the view
    // does not scroll after it.
    current_.X = std::clamp(current_.X, 0, n - 1);
    anchor_.X = std::clamp(anchor_.X, 0, n - 1);
    leftCol_ = std::clamp(leftCol_, fixedCols_, n - 1);
    UpdateHorzRange();
    InvalidateGrid();
}

// Works as SetColCount does, but leaves both bars alone: the horizontal range depends on widths
// only, and the vertical one belongs to whoever calls SetScrollInfo.
void TCustomGrid::SetRowCount(int n) {
    n = std::max(n, 1);
    if (n == RowCount()) return;
    rowHeights_.resize(size_t(n), defaultRowHeight_);
    if (fixedRows_ >= n) fixedRows_ = n - 1;
    current_.Y = std::clamp(current_.Y, 0, n - 1);
    anchor_.Y = std::clamp(anchor_.Y, 0, n - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, n - 1);
    InvalidateGrid();
}

void TCustomGrid::SetFixedCols(int n) {
    n = std::clamp(n, 0, ColCount() - 1);
    if (n == fixedCols_) return;
    fixedCols_ = n;
    // The current cell and the anchor are pushed out of the fixed part without asking SelectCell.
    if (current_.X < n) current_.X = n;
    if (anchor_.X < n) anchor_.X = n;
    // The scrollable part starts right after the fixed columns again.
    leftCol_ = n;
    UpdateHorzRange();
    InvalidateGrid();
}

void TCustomGrid::SetFixedRows(int n) {
    n = std::clamp(n, 0, RowCount() - 1);
    if (n == fixedRows_) return;
    fixedRows_ = n;
    if (current_.Y < n) current_.Y = n;
    if (anchor_.Y < n) anchor_.Y = n;
    topRow_ = n;
    InvalidateGrid();
}

int TCustomGrid::ColWidth(int i) const {
    return (i >= 0 && i < ColCount()) ? colWidths_[size_t(i)] : defaultColWidth_;
}

void TCustomGrid::SetColWidth(int i, int w) {
    // An unchanged width stops here, so ColWidthsChanged is told of real changes only. When it is
    // called, the bar's range already fits the new width.
    if (i < 0 || i >= ColCount() || colWidths_[size_t(i)] == w) return;
    colWidths_[size_t(i)] = w;
    UpdateHorzRange();
    ColWidthsChanged();
    InvalidateGrid();
}

int TCustomGrid::RowHeights(int i) const {
    return (i >= 0 && i < RowCount()) ? rowHeights_[size_t(i)] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int i, int h) {
    if (i < 0 || i >= RowCount() || rowHeights_[size_t(i)] == h) return;
    rowHeights_[size_t(i)] = h;
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(int w) {
    defaultColWidth_ = w;
    // Every column loses a width of its own, hidden ones (-1) included, and ColWidthsChanged is
    // not called.
    std::fill(colWidths_.begin(), colWidths_.end(), w);
    UpdateHorzRange();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = h;
    std::fill(rowHeights_.begin(), rowHeights_.end(), h);
    InvalidateGrid();
}

void TCustomGrid::SetGridOptions(TGridOptions o) {
    if (o == gridOptions_) return;
    gridOptions_ = o;
    // In row selection the anchor's column is held at the first scrollable one, as MoveColRow does
    // on each move.
    if (o.Has(TGridOption::goRowSelect)) anchor_.X = fixedCols_;
    UpdateHorzRange();
    InvalidateGrid();
}

void TCustomGrid::SetColor(TColor c) {
    color_ = c;
    InvalidateGrid();
}

void TCustomGrid::SetFixedColor(TColor c) {
    fixedColor_ = c;
    InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    const bool horz = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateHorzRange();
}

// ---- geometry ------------------------------------------------------------------------------

int TCustomGrid::LineWidthV(int c) const {
    const bool fixed = c < fixedCols_;
    return gridOptions_.Has(fixed ? TGridOption::goFixedVertLine : TGridOption::goVertLine) ? gridLineWidth_ : 0;
}

int TCustomGrid::LineWidthH(int r) const {
    const bool fixed = r < fixedRows_;
    return gridOptions_.Has(fixed ? TGridOption::goFixedHorzLine : TGridOption::goHorzLine) ? gridLineWidth_ : 0;
}

// The space a column takes along the x axis, its line included: width 64 with a line of 1 gives
// 65, width 0 gives 1, and a negative width gives 0 because the line goes too.
int TCustomGrid::ColExtent(int c) const {
    const int w = ColWidth(c);
    return w < 0 ? 0 : w + LineWidthV(c);
}

int TCustomGrid::RowExtent(int r) const {
    const int h = RowHeights(r);
    return h < 0 ? 0 : h + LineWidthH(r);
}

int TCustomGrid::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += ColExtent(c);
    return w;
}

int TCustomGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r) h += RowExtent(r);
    return h;
}

int TCustomGrid::ClientWidth() const { return viewport()->width(); }
int TCustomGrid::ClientHeight() const { return viewport()->height(); }

// The columns that start inside the view, from left to right: the fixed ones, then those from
// leftCol_ on. The last may be cut off by the edge, and hidden columns are listed too, so callers
// must check the width themselves.
std::vector<int> TCustomGrid::VisibleCols() const {
    std::vector<int> cols;
    int x = 0;
    for (int c = 0; c < fixedCols_ && x < ClientWidth(); ++c) {
        cols.push_back(c);
        x += ColExtent(c);
    }
    for (int c = leftCol_; c < ColCount() && x < ClientWidth(); ++c) {
        cols.push_back(c);
        x += ColExtent(c);
    }
    return cols;
}

std::vector<int> TCustomGrid::VisibleRows() const {
    std::vector<int> rows;
    int y = 0;
    for (int r = 0; r < fixedRows_ && y < ClientHeight(); ++r) {
        rows.push_back(r);
        y += RowExtent(r);
    }
    for (int r = topRow_; r < RowCount() && y < ClientHeight(); ++r) {
        rows.push_back(r);
        y += RowExtent(r);
    }
    return rows;
}

TRect TCustomGrid::CellRect(int col, int row) const {
    return BoxRect(col, row, col, row);
}

// The rectangle around those cells of the block that are in view, cut at the viewport's edge and
// without the last cell's grid line. Columns scrolled away add nothing: with one fixed column,
// widths of 64, lines of 1 and leftCol_ 3, columns 1 to 3 span x 65 to 129. An empty rectangle
// means that no column or no row of the block shows.
TRect TCustomGrid::BoxRect(int left, int top, int right, int bottom) const {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    TRect r;
    bool anyCol = false, anyRow = false;
    int x = 0;
    for (int c : VisibleCols()) {
        const int w = ColWidth(c);
        if (c >= left && c <= right && w >= 0) {
            if (!anyCol) r.Left = x;
            r.Right = std::min(x + w, ClientWidth());
            anyCol = true;
        }
        x += ColExtent(c);
    }
    int y = 0;
    for (int rr : VisibleRows()) {
        const int h = RowHeights(rr);
        if (rr >= top && rr <= bottom && h >= 0) {
            if (!anyRow) r.Top = y;
            r.Bottom = std::min(y + h, ClientHeight());
            anyRow = true;
        }
        y += RowExtent(rr);
    }
    if (!anyCol || !anyRow) return TRect{};
    return r;
}

// A grid line counts as part of the cell before it: with a first column of 64 and a line of 1, x =
// 64 is still column 0 and x = 65 the next. A point that misses on one axis misses altogether.
TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridCoord c;
    int cx = 0;
    for (int col : VisibleCols()) {
        const int e = ColExtent(col);
        if (e > 0 && x >= cx && x < cx + e) { c.X = col; break; }
        cx += e;
    }
    int cy = 0;
    for (int row : VisibleRows()) {
        const int e = RowExtent(row);
        if (e > 0 && y >= cy && y < cy + e) { c.Y = row; break; }
        cy += e;
    }
    if (c.X < 0 || c.Y < 0) return TGridCoord{};
    return c;
}

int TCustomGrid::VisibleRowCount() const {
    int y = FixedHeight();
    int n = 0;
    for (int r = topRow_; r < RowCount(); ++r) {
        y += RowExtent(r);
        // Only whole rows count, but the row's own line may fall outside. With 25 pixels of fixed
        // rows and rows of 24 + 1, the third row ends at 100 with its line, so a height of 99
        // still holds three and 98 only two.
        if (y - LineWidthH(r) > ClientHeight()) break;
        ++n;
    }
    return n;
}

int TCustomGrid::VisibleColCount() const {
    int x = FixedWidth();
    int n = 0;
    for (int c = leftCol_; c < ColCount(); ++c) {
        x += ColExtent(c);
        if (x - LineWidthV(c) > ClientWidth()) break;
        ++n;
    }
    return n;
}

int TCustomGrid::GridWidth() const {
    int x = 0;
    for (int c : VisibleCols()) x += ColExtent(c);
    return std::min(x, ClientWidth());
}

int TCustomGrid::GridHeight() const {
    int y = 0;
    for (int r : VisibleRows()) y += RowExtent(r);
    return std::min(y, ClientHeight());
}

// ---- current cell and view -------------------------------------------------------------------

bool TCustomGrid::SelectCell(int, int) { return true; }

// The program's own moves are steps too: the cell's handlers run inside them.
void TCustomGrid::SetCol(int c) {
    if (c == current_.X) return;
    TGridStep step;
    // SelectCell may refuse the move, and then nothing changes. MoveColRow itself does not ask, so
    // a caller that wants the check has to make it first.
    if (SelectCell(c, current_.Y)) MoveColRow(c, current_.Y, true, true);
}

void TCustomGrid::SetRow(int r) {
    if (r == current_.Y) return;
    TGridStep step;
    if (SelectCell(current_.X, r)) MoveColRow(current_.X, r, true, true);
}

void TCustomGrid::MoveColRow(int col, int row, bool moveAnchor, bool show) {
    col = std::clamp(col, 0, ColCount() - 1);
    row = std::clamp(row, 0, RowCount() - 1);
    current_ = {col, row};
    // Without range selection the anchor follows the cell even when the caller wants it kept, so
    // the selection stays a single cell.
    if (moveAnchor || !gridOptions_.Has(TGridOption::goRangeSelect)) anchor_ = current_;
    if (gridOptions_.Has(TGridOption::goRowSelect)) anchor_.X = fixedCols_;
    if (show) ClampInView();
    InvalidateGrid();
}

// Anchor and current cell are opposite corners in either order; row selection widens the result to
// all scrollable columns.
TGridRect TCustomGrid::Selection() const {
    TGridRect s{std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y), std::max(anchor_.X, current_.X),
                std::max(anchor_.Y, current_.Y)};
    if (gridOptions_.Has(TGridOption::goRowSelect)) {
        s.Left = fixedCols_;
        s.Right = ColCount() - 1;
    }
    return s;
}

void TCustomGrid::ClampInView() {
    // Scrolls one axis so that the current cell's column (or row) is in view.
    const auto clampAxis = [](int current, int fixed, int& first, auto visibleCount) {
        // A fixed cell is in view wherever the grid is scrolled, so it moves nothing.
        if (current < fixed) return false;
        if (current < first) {
            first = current;
            return true;
        }
        bool moved = false;
        // `first` refers to leftCol_ or topRow_ itself, so each step makes visibleCount measure
        // anew from the new start. With three columns fitting, first 1 and current 5, it goes to 2
        // and then 3, where 3 + 3 passes 5. The first condition stops it at the current cell when
        // not even that one fits whole.
        while (first < current && first + visibleCount() <= current) {
            ++first;
            moved = true;
        }
        return moved;
    };
    bool changed = clampAxis(current_.X, fixedCols_, leftCol_, [this] { return VisibleColCount(); });
    // The call stands before `|| changed` so that the rows are brought into view also when the
    // columns have already moved.
    changed = clampAxis(current_.Y, fixedRows_, topRow_, [this] { return VisibleRowCount(); }) || changed;
    if (changed) {
        UpdateHorzRange();
        TopLeftChanged();
        InvalidateGrid();
    }
}

void TCustomGrid::SetLeftCol(int c) {
    c = std::clamp(c, fixedCols_, std::max(fixedCols_, ColCount() - 1));
    if (c == leftCol_) return;
    leftCol_ = c;
    UpdateHorzRange();
    TopLeftChanged();
    InvalidateGrid();
}

// The vertical bar is not moved here; an owner that wants it to follow can do so in
// TopLeftChanged.
void TCustomGrid::SetTopRow(int r) {
    r = std::clamp(r, fixedRows_, std::max(fixedRows_, RowCount() - 1));
    if (r == topRow_) return;
    topRow_ = r;
    TopLeftChanged();
    InvalidateGrid();
}

void TCustomGrid::UpdateHorzRange() {
    // The last left column that still fills the view; the bar moves over whole columns.
    const int room = ClientWidth() - FixedWidth();
    // Starts from the last column, so the bar can still reach it when it is wider than the room.
    // With ten columns of 65 and a room of 200, columns 9, 8 and 7 take 195 and the next would
    // make 260, so the result is 7.
    int maxLeft = std::max(fixedCols_, ColCount() - 1);
    int used = 0;
    for (int c = ColCount() - 1; c >= fixedCols_; --c) {
        used += ColExtent(c);
        if (used > room) break;
        maxLeft = c;
    }
    if (maxLeft < fixedCols_) maxLeft = fixedCols_;
    // Changing the range or value makes Qt call scrollContentsBy at once. The flag keeps that call
    // from writing a value clipped by the new range back into leftCol_.
    settingHorz_ = true;
    horizontalScrollBar()->setRange(fixedCols_, maxLeft);
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setValue(leftCol_);
    settingHorz_ = false;
}

// The pixel offsets are of no use, as the bar counts columns; its value is taken as the new left
// column and SetLeftCol repaints.
void TCustomGrid::scrollContentsBy(int, int) {
    if (settingHorz_) return;
    Guarded([&] { SetLeftCol(horizontalScrollBar()->value()); });
}

// ---- vertical bar ------------------------------------------------------------------------------

TScrollInfo TCustomGrid::GetScrollInfo() const {
    TScrollInfo i = vertInfo_;
    // The stored values go out as they were set; only the tracking position is read live from the
    // slider.
    i.nTrackPos = verticalScrollBar()->sliderPosition();
    return i;
}

void TCustomGrid::SetScrollInfo(const TScrollInfo& info) {
    vertInfo_ = info;
    QScrollBar* bar = verticalScrollBar();
    // The platform's range includes the page; Qt's does not.
    const int page = std::max(info.nPage, 1);
    // A range of 0 to 99 with a page of 10 ends at 90 in Qt, where the last page begins. A page of
    // 0 counts as 1, which leaves the maximum at nMax.
    const int qmax = std::max(info.nMin, info.nMax - page + 1);
    bar->setRange(info.nMin, qmax);
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(info.nPos);
}

void TCustomGrid::OnVertAction(int action) {
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // Qt reports an action when the slider's position has already moved but its value has not, so
    // this is where the bar is about to go.
    const int pos = verticalScrollBar()->sliderPosition();
    Guarded([&] { VScroll(code, pos); });
    // Whatever the owner set in VScroll stands; the bar must not apply its own step.
    verticalScrollBar()->setSliderPosition(vertInfo_.nPos);
}

void TCustomGrid::OnVertReleased() {
    const int pos = verticalScrollBar()->sliderPosition();
    Guarded([&] { VScroll(SB_THUMBPOSITION, pos); });
    // The owner decides where the thumb comes to rest: if VScroll led to no SetScrollInfo, it goes
    // back to the last nPos stored.
    verticalScrollBar()->setValue(vertInfo_.nPos);
}

// The base answers line steps and the dropped thumb only; page steps, tracking and jumps to the
// ends are left to an override. SetTopRow clamps, so a step past either end does nothing.
void TCustomGrid::VScroll(int code, int pos) {
    switch (code) {
    case SB_LINEUP: SetTopRow(topRow_ - 1); break;
    case SB_LINEDOWN: SetTopRow(topRow_ + 1); break;
    case SB_THUMBPOSITION: SetTopRow(pos); break;
    default: break;
    }
}

// ---- painting -----------------------------------------------------------------------------------

void TCustomGrid::InvalidateGrid() { viewport()->update(); }

void TCustomGrid::InvalidateTRect(const TRect& r) {
    // CellRect and BoxRect leave out the closing grid line, so the area grows by one line to the
    // right and below. An empty rectangle is a cell out of view and needs no repaint.
    if (!r.IsEmpty()) viewport()->update(r.ToQRect().adjusted(0, 0, gridLineWidth_, gridLineWidth_));
}

void TCustomGrid::InvalidateCell(int col, int row) { InvalidateTRect(CellRect(col, row)); }

void TCustomGrid::InvalidateRow(int row) { InvalidateTRect(BoxRect(0, row, ColCount() - 1, row)); }

void TCustomGrid::InvalidateCol(int col) { InvalidateTRect(BoxRect(col, 0, col, RowCount() - 1)); }

void TCustomGrid::PaintLines(QPainter& p, int col, int row, const TRect& r) {
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    p.setPen(Qt::NoPen);
    p.setBrush(ColorToQColor(fixed ? clBlack : clSilver));
    const int lv = LineWidthV(col);
    const int lh = LineWidthH(row);
    // Both strips lie outside the cell's rectangle and both cover the corner where they cross, so
    // no gap is left there.
    if (lv > 0) p.drawRect(QRect(r.Right, r.Top, lv, r.Height() + lh));
    if (lh > 0) p.drawRect(QRect(r.Left, r.Bottom, r.Width() + lv, lh));
}

void TCustomGrid::Paint() {
    QPainter& p = *canvas_;
    const TGridRect sel = Selection();
    const bool focused = hasFocus();
    // Taken once before the first cell is drawn, so a handler that scrolls the grid does not
    // change which cells this pass goes through.
    const std::vector<int> cols = VisibleCols();
    const std::vector<int> rows = VisibleRows();
    int y = 0;
    for (int row : rows) {
        const int h = RowHeights(row);
        int x = 0;
        for (int col : cols) {
            const int w = ColWidth(col);
            if (w >= 0 && h >= 0) {
                const TRect r{x, y, x + w, y + h};
                TGridDrawState state;
                const bool fixed = col < fixedCols_ || row < fixedRows_;
                if (fixed) state.Include(TGridDrawStateItem::gdFixed);
                // Fixed cells are not marked as selected, even when the current cell or the anchor
                // lies among them.
                if (!fixed && col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom)
                    state.Include(TGridDrawStateItem::gdSelected);
                if (focused && col == current_.X && row == current_.Y) state.Include(TGridDrawStateItem::gdFocused);
                {
                    // Restored also when the cell's drawing fails.
                    struct Restore {
                        QPainter& p;
                        ~Restore() { p.restore(); }
                    } restore{p};
                    p.save();
                    // The clip keeps a cell's drawing off its neighbours and the grid lines. It is
                    // lifted again before PaintLines, which draws just outside this rectangle.
                    p.setClipRect(r.ToQRect());
                    DrawCell(col, row, r, state);
                }
                PaintLines(p, col, row, r);
            }
            x += ColExtent(col);
        }
        y += RowExtent(row);
    }
    const QColor back = ColorToQColor(color_);
    const int gw = GridWidth();
    const int gh = GridHeight();
    // The right strip takes the full height and the bottom one stops at gw, so their common corner
    // is filled once.
    if (gw < ClientWidth()) p.fillRect(QRect(gw, 0, ClientWidth() - gw, ClientHeight()), back);
    if (gh < ClientHeight()) p.fillRect(QRect(0, gh, gw, ClientHeight() - gh), back);
}

void TCustomGrid::paintEvent(QPaintEvent*) {
    // While a painting error is on screen the message box's own loop repaints the grid: that
    // paint would fail again and stack up message boxes.
    if (reportingPaintError_) return;
    // A paint handler that opens a dialog turns the event loop inside this paint, which may
    // paint the grid again: the outer paint goes on with its painter and its cells, so the
    // inner one is refused and its area painted anew once the outer one is done.
    if (canvas_) {
        paintRefused_ = true;
        return;
    }
    std::exception_ptr error;
    {
        TGridStep step(true);
        TWindowRepaintHold hold(window());
        QPainter p(viewport());
        // Serves two ends: Canvas() hands this painter to the cell handlers, and a pointer that is
        // set marks a paint under way for the check above.
        canvas_ = &p;
        try {
            Paint();
            PaintDragFeedback(p);
        } catch (const std::exception&) {
            error = std::current_exception();
        }
        // Cleared while the painter still exists, as it ends with this block and Canvas() must not
        // hand it out afterwards.
        canvas_ = nullptr;
    }
    // However many inner paints were refused, one new paint is asked for, and the mark is reset
    // for the next cycle.
    if (std::exchange(paintRefused_, false)) viewport()->update();
    if (!error) return;
    // Reported only once the painter is finished with the viewport.
    reportingPaintError_ = true;
    // Thrown again inside Guarded so that a painting error is handled the same way as one from
    // scrolling or resizing.
    Guarded([&] { std::rethrow_exception(error); });
    reportingPaintError_ = false;
}

void TCustomGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    Guarded([&] {
        // The range depends on the viewport's width, so it is brought up to date before Resized
        // runs and may look at the bar.
        UpdateHorzRange();
        Resized();
    });
}

}  // namespace grid
