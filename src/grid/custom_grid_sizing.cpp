// The grid base's own mouse handling: a press on a column border in the fixed rows sizes that
// column, one on a row border in the fixed columns sizes that row, and a press on the fixed
// rows over a scrollable column moves that column. While sizing, a dotted line follows the
// mouse and the width is applied on release; while moving, a bar marks where the column lands.
#include <QPen>
#include <algorithm>

#include "grid/custom_grid.h"

namespace grid {

void TCustomGrid::BorderZone(int& left, int& width) const {
    if (gridLineWidth_ < 7) {
        width = 7;
        left = (7 - gridLineWidth_) / 2;
    } else {
        width = gridLineWidth_;
        left = 0;
    }
}

namespace {

// Where a shown column (or row) starts, counting the extents of those shown before it.
template <typename ExtentOf>
int StartOf(const std::vector<int>& shown, int item, ExtentOf extentOf) {
    int start = 0;
    for (int i : shown) {
        if (i == item) return start;
        start += extentOf(i);
    }
    return -1;
}

}  // namespace

int TCustomGrid::ColumnStart(int col) const {
    return StartOf(VisibleCols(), col, [this](int c) { return ColExtent(c); });
}

int TCustomGrid::RowStart(int row) const {
    return StartOf(VisibleRows(), row, [this](int r) { return RowExtent(r); });
}

namespace {

// The first shown column (or row) of the scrollable part whose far border has `pos` in its hit
// zone; -1 when none. Fixed ones keep their size here, and one hidden at zero size has no border.
template <typename SizeOf, typename ExtentOf>
int BorderAt(const std::vector<int>& shown, int fixed, int pos, int zoneLeft, int zoneWidth, SizeOf sizeOf,
             ExtentOf extentOf, int& border) {
    int start = 0;
    for (int i : shown) {
        const int size = sizeOf(i);
        border = start + std::max(size, 0);
        if (i >= fixed && size > 0 && pos >= border - zoneLeft && pos < border - zoneLeft + zoneWidth) return i;
        start += extentOf(i);
    }
    return -1;
}

}  // namespace

void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                  int& sizingOfs) const {
    state = TGridState::gsNormal;
    index = -1;
    int zoneLeft = 0, zoneWidth = 0;
    BorderZone(zoneLeft, zoneWidth);
    int border = 0;
    if (gridOptions_.Has(TGridOption::goColSizing) && y >= 0 && y < FixedHeight()) {
        index = BorderAt(VisibleCols(), fixedCols_, x, zoneLeft, zoneWidth, [this](int c) { return ColWidth(c); },
                         [this](int c) { return ColExtent(c); }, border);
        if (index >= 0) {
            state = TGridState::gsColSizing;
            sizingPos = border;
            sizingOfs = border - x;
            return;
        }
    }
    if (gridOptions_.Has(TGridOption::goRowSizing) && x >= 0 && x < FixedWidth()) {
        index = BorderAt(VisibleRows(), fixedRows_, y, zoneLeft, zoneWidth, [this](int r) { return RowHeights(r); },
                         [this](int r) { return RowExtent(r); }, border);
        if (index >= 0) {
            state = TGridState::gsRowSizing;
            sizingPos = border;
            sizingOfs = border - y;
        }
    }
}

bool TCustomGrid::Sizing(int x, int y) const {
    TGridState state;
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(x, y, state, index, pos, ofs);
    return state != TGridState::gsNormal;
}

bool TCustomGrid::BeginColumnDrag(int&, int&, QPoint) { return true; }

void TCustomGrid::ColumnMoved(int, int) {}

void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= ColCount() || toIndex >= ColCount())
        return;
    const int w = colWidths_[size_t(fromIndex)];
    colWidths_.erase(colWidths_.begin() + fromIndex);
    colWidths_.insert(colWidths_.begin() + toIndex, w);
    // The current column travels with the moved one; the columns in between shift by one.
    RenumberCols([&](int c) { return MovedIndex(c, fromIndex, toIndex); });
    UpdateHorzRange();
    ColumnMoved(fromIndex, toIndex);
    InvalidateGrid();
}

void TCustomGrid::RenumberCols(const std::function<int(int)>& to) {
    const int last = ColCount() - 1;
    current_.X = std::clamp(to(current_.X), 0, last);
    anchor_.X = std::clamp(to(anchor_.X), 0, last);
}

void TCustomGrid::ShowSizingLine(Qt::Orientation o, int pos) {
    if (pos == linePos_ && o == lineOrientation_) return;
    lineOrientation_ = o;
    linePos_ = pos;
    InvalidateGrid();
}

void TCustomGrid::CancelGridState() {
    if (gridState_ == TGridState::gsNormal) return;
    gridState_ = TGridState::gsNormal;
    ShowSizingLine(Qt::Vertical, -1);
    InvalidateGrid();
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != TMouseButton::mbLeft) return;
    TGridState state;
    int index = -1, pos = 0, ofs = 0;
    CalcSizingState(x, y, state, index, pos, ofs);
    if (state != TGridState::gsNormal) {
        gridState_ = state;
        sizingIndex_ = index;
        sizingPos_ = pos;
        sizingOfs_ = ofs;
        ShowSizingLine(state == TGridState::gsColSizing ? Qt::Vertical : Qt::Horizontal, pos);
        return;
    }
    if (!gridOptions_.Has(TGridOption::goColMoving) || y < 0 || y >= FixedHeight()) return;
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < fixedCols_) return;
    int origin = cell.X;
    int destination = cell.X;
    if (!BeginColumnDrag(origin, destination, QPoint(x, y))) return;
    gridState_ = TGridState::gsColMoving;
    moveIndex_ = origin;
    movePos_ = destination;
}

void TCustomGrid::MouseMove(TShiftState, int x, int y) {
    switch (gridState_) {
    case TGridState::gsColSizing:
    case TGridState::gsRowSizing: {
        const bool cols = gridState_ == TGridState::gsColSizing;
        const int start = cols ? ColumnStart(sizingIndex_) : RowStart(sizingIndex_);
        // The line never crosses the sized cell's own start.
        const int pos = std::max((cols ? x : y) + sizingOfs_, start + 1);
        sizingPos_ = pos;
        ShowSizingLine(cols ? Qt::Vertical : Qt::Horizontal, pos);
        break;
    }
    case TGridState::gsColMoving: {
        // Past the right or left edge the view scrolls on, so a column can travel anywhere.
        if (x >= ClientWidth() && leftCol_ + VisibleColCount() < ColCount()) SetLeftCol(leftCol_ + 1);
        else if (x < FixedWidth() && leftCol_ > fixedCols_) SetLeftCol(leftCol_ - 1);
        const int cx = std::clamp(x, FixedWidth(), std::max(FixedWidth(), GridWidth() - 1));
        const TGridCoord cell = MouseCoord(cx, 0);
        if (cell.X >= fixedCols_ && cell.X != movePos_) {
            movePos_ = cell.X;
            InvalidateGrid();
        }
        break;
    }
    default: break;
    }
}

void TCustomGrid::MouseUp(TMouseButton, TShiftState, int, int) {
    const TGridState state = gridState_;
    gridState_ = TGridState::gsNormal;
    switch (state) {
    case TGridState::gsColSizing: {
        ShowSizingLine(Qt::Vertical, -1);
        const int start = ColumnStart(sizingIndex_);
        const int w = sizingPos_ - start;
        if (start >= 0 && w > 1) SetColWidth(sizingIndex_, w);
        break;
    }
    case TGridState::gsRowSizing: {
        ShowSizingLine(Qt::Horizontal, -1);
        const int start = RowStart(sizingIndex_);
        const int h = sizingPos_ - start;
        if (start >= 0 && h > 1) SetRowHeights(sizingIndex_, h);
        break;
    }
    case TGridState::gsColMoving:
        InvalidateGrid();
        MoveColumn(moveIndex_, movePos_);
        break;
    default: break;
    }
}

void TCustomGrid::PaintDragFeedback(QPainter& p) {
    if (linePos_ >= 0) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        if (lineOrientation_ == Qt::Vertical) p.drawLine(linePos_, 0, linePos_, GridHeight());
        else p.drawLine(0, linePos_, GridWidth(), linePos_);
    }
    if (gridState_ == TGridState::gsColMoving && movePos_ != moveIndex_) {
        // The bar stands on the side of the target column where the moved column will land.
        const int start = ColumnStart(movePos_);
        if (start < 0) return;
        const int x = movePos_ > moveIndex_ ? start + std::max(ColWidth(movePos_), 0) : start;
        p.fillRect(QRect(std::max(x - 1, 0), 0, 3, GridHeight()), QColor(Qt::black));
    }
}

}  // namespace grid
