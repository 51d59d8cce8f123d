// Selecting with keys and the mouse: Shift with the arrow keys selects records (whole-row
// grids) or stretches a rectangle of cells; presses and drags do the same with the mouse, over
// the indicator for records and over the lowest band of a title for whole columns.
#include <QTimerEvent>
#include <algorithm>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_inplace_edit.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;
using SS = TShiftStateItem;
using ST = TKestDBGridSelectionType;

TBookmark TKestCustomDBGrid::ActiveBookmark() const {
    const data::TDataSet* ds = dataLink_->DataSet();
    return ds ? ds->GetBookmark() : 0;
}

void TKestCustomDBGrid::SelectionRecordsChanged() {
    const data::TDataSet* ds = dataLink_->DataSet();
    // A Shift selection cannot go on from a record that is gone.
    if (selecting_ && !(ds && ds->BookmarkValid(selectionAnchor_))) selecting_ = false;
    selection_->RecordsChanged();
}

void TKestCustomDBGrid::ColumnFreed(TKestColumn* column) {
    Touch();
    // The columns after it move up one sort position, as when its marker is taken off.
    column->Title()->LeaveSortOrder();
    sortMarkedColumns_.removeAll(column);
    visibleColumns_.removeAll(column);
    // Its leaf goes from the table and from the tree too, so that a paint before the next
    // layout (inside an update or a layout lock) finds the remaining columns' leaves at their
    // new indexes, under groups as wide as the columns left in them.
    const auto leaf = std::find_if(titleLeafs_.begin(), titleLeafs_.end(),
                                   [column](const TKestHeadTreeNode* n) { return n && n->Column == column; });
    if (leaf != titleLeafs_.end()) {
        TKestHeadTreeNode* node = *leaf;
        titleLeafs_.erase(leaf);
        if (titleRoot_.Child && titleRoot_.Child->Find(node)) titleRoot_.Remove(node);
    }
    selection_->ColumnFreed(column);
}

void TKestCustomDBGrid::ColumnOrderChanged() {
    Touch();
    // Also under a lock that holds the layout back, the title bands stand over the columns in
    // their new order. A tree that cannot be built is the layout's error to report; the titles
    // show plain captions until then.
    if (titleLeafs_.empty()) return;
    try {
        RefreshTitle();
    } catch (const data::Exception&) {
    }
}

void TKestCustomDBGrid::ColumnsRenumbered(const std::function<int(int)>& to) {
    if (columnDragged_) return;
    // The editor open on the cell goes with it, holding what was typed. An editor whose own
    // column went is loaded for no column any more: it goes, and what was typed into it with
    // it (the column now under the cell shows its own field when the editor comes back).
    const bool editorOnCell = editorCell_ == TGridCoord{Col(), Row()};
    const bool editorsColumnGone = editorOnCell && Col() >= indicatorOffset_ && to(RawToDataColumn(Col())) < 0;
    RenumberCols([&](int raw) {
        if (raw < indicatorOffset_) return raw;
        const int i = to(RawToDataColumn(raw));
        return i < 0 ? raw : DataToRawColumn(i);
    });
    if (editorsColumnGone) {
        editorCell_ = TGridCoord{};
        if (editor_) editor_->Hide();
    } else if (editorOnCell) {
        editorCell_ = TGridCoord{Col(), Row()};
    }
}

void TKestCustomDBGrid::ClearSelection() {
    if (options_.Has(O::dgMultiSelect) && optionsEx_.Has(OX::dghClearSelection)) bookmarks_->Clear();
    selecting_ = false;
    if (selection_->SelectionType() != ST::gstNon && optionsEx_.Has(OX::dghClearSelection)) {
        selection_->Clear();
        InvalidateGrid();
    }
}

void TKestCustomDBGrid::ExtendRectToCurrent() {
    if (!dataLink_->Active()) return;
    selection_->Rect().Select(SelectedIndex(), ActiveBookmark(), true);
}

void TKestCustomDBGrid::DoSelection(bool select, int direction, bool rowMode, bool toEnd) {
    // Each move notifies the program's links too: the data set is read again after every one.
    data::TDataSet* ds = LinkedDataSet();
    if (!ds) return;
    if (!rowMode && !options_.Has(O::dgRowSelect)) {
        if (!select) {
            ds->MoveBy(direction);
            return;
        }
        if (selection_->SelectionType() != ST::gstRectangle)
            selection_->Rect().Select(SelectedIndex(), ActiveBookmark(), false);
        if (toEnd) direction == 1 ? ds->Last() : ds->First();
        else ds->MoveBy(direction);
        if (LinkedDataSet() != ds) return;
        ExtendRectToCurrent();
        return;
    }
    BeginUpdate();
    try {
        while (direction != 0) {
            const int step = direction > 0 ? 1 : -1;
            bool addAfter = false;
            if (options_.Has(O::dgMultiSelect) && dataLink_->Active()) {
                if (select) {
                    if (selecting_) {
                        // Moving back towards the anchor unselects what the move selected.
                        addAfter = bookmarks_->Compare(bookmarks_->CurrentRow(), selectionAnchor_) != -step;
                        if (!addAfter) bookmarks_->SetCurrentRowSelected(toggleSelection_ && anchorWasSelected_);
                    } else {
                        selectionAnchor_ = bookmarks_->CurrentRow();
                        anchorWasSelected_ = bookmarks_->CurrentRowSelected();
                        bookmarks_->SetCurrentRowSelected(toggleSelection_ ? !anchorWasSelected_ : true);
                        selecting_ = true;
                        addAfter = true;
                    }
                } else {
                    ClearSelection();
                }
            } else if (!select) {
                ClearSelection();
            }
            if (ds->MoveBy(step) == 0 || LinkedDataSet() != ds) break;
            if (addAfter) bookmarks_->SetCurrentRowSelected(toggleSelection_ ? !anchorWasSelected_ : true);
            if (!toEnd) direction -= step;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TKestCustomDBGrid::OnColumnSelectBand(int x, int y) const {
    if (IsDesigning() || !dataLink_->Active() || !options_.Has(O::dgMultiSelect) || options_.Has(O::dgRowSelect))
        return false;
    if (Sizing(x, y) || FrozenSizing(x, y)) return false;
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.Y < 0 || cell.Y >= titleOffset_ || cell.X < indicatorOffset_) return false;
    const TRect r = CellRect(cell.X, cell.Y);
    // The lowest seven pixels of the title, or all of a lower title.
    return y >= std::max(r.Top, r.Bottom - 7);
}

bool TKestCustomDBGrid::SelectionMouseDown(TMouseButton button, TShiftState shift, const TGridCoord& cell, int x,
                                           int y) {
    (void)x;
    (void)y;
    const bool multi = options_.Has(O::dgMultiSelect);
    const bool left = button == TMouseButton::mbLeft;
    const bool ctrl = shift.Has(SS::ssCtrl);
    const bool shiftDown = shift.Has(SS::ssShift);
    data::TDataSet* ds = dataLink_->DataSet();
    const bool onIndicator = cell.X < indicatorOffset_;
    if (!onIndicator && (!multi || !options_.Has(O::dgRowSelect))) {
        tracking_ = true;
        cellDragSelecting_ = true;
        const int dc = RawToDataColumn(cell.X);
        if (!ctrl && !shiftDown && optionsEx_.Has(OX::dghClearSelection)) {
            if (left || !selection_->DataCellSelected(dc, ActiveBookmark())) ClearSelection();
        }
        if (multi && left && ds && !ds->IsEmpty()) {
            if (shiftDown && selection_->SelectionType() != ST::gstRectangle)
                selection_->Rect().Select(rectAnchorCol_, rectAnchorRow_, false);
            selection_->Rect().Select(dc, ActiveBookmark(), shiftDown);
            gridMouseState_ = TKestDBGridState::dgsRectSelecting;
        }
        return true;
    }
    if (!multi) return false;
    selecting_ = false;
    if (shiftDown && cell.Y != Row()) {
        selecting_ = true;
        toggleSelection_ = true;
        DoSelection(true, cell.Y - Row(), true, false);
    } else if (left) {
        if (ctrl || !optionsEx_.Has(OX::dghClearSelection)) {
            bookmarks_->SetCurrentRowSelected(!bookmarks_->CurrentRowSelected());
        } else {
            ClearSelection();
            bookmarks_->SetCurrentRowSelected(true);
        }
    }
    rowDragSelecting_ = true;
    tracking_ = true;
    selecting_ = true;
    anchorWasSelected_ = !bookmarks_->CurrentRowSelected();
    selectionAnchor_ = bookmarks_->CurrentRow();
    toggleSelection_ = ctrl || !optionsEx_.Has(OX::dghClearSelection);
    gridMouseState_ = TKestDBGridState::dgsRowSelecting;
    return true;
}

void TKestCustomDBGrid::SelectionMouseMove(TShiftState shift, int x, int y) {
    const bool rect = gridMouseState_ == TKestDBGridState::dgsRectSelecting;
    if (rowDragSelecting_ || cellDragSelecting_ || rect) {
        const int cx = std::clamp(x, 0, std::max(GridWidth() - 1, 0));
        const int cy = std::clamp(y, 0, std::max(GridHeight() - 1, 0));
        const TGridCoord cell = MouseCoord(cx, cy);
        const bool moved = QPoint(x, y) != lastMouse_;
        const TRect dr = DataRect();
        if (y > dr.Top && y < dr.Bottom && cell.Y >= titleOffset_ && cell.Y != Row()) {
            if (rect) {
                dataLink_->MoveBy(cell.Y - Row());
                ExtendRectToCurrent();
            } else {
                DoSelection(shift.Has(SS::ssLeft) && moved, cell.Y - Row(), true, false);
            }
        }
        if (cellDragSelecting_ && x > dr.Left && x < dr.Right && cell.X >= indicatorOffset_ && cell.X != Col()) {
            if (!options_.Has(O::dgAlwaysShowEditor)) MoveCol(cell.X, cell.X > Col() ? 1 : -1, false);
            if (rect) ExtendRectToCurrent();
        }
        pressPoint_ = QPoint(x, y);
        lastShift_ = shift;
        TimerScroll();
    }
    if (gridMouseState_ == TKestDBGridState::dgsColSelecting) {
        const TGridCoord cell = MouseCoord(x, std::max(y, 0));
        const TRect dr = DataRect();
        const int dc = cell.X - indicatorOffset_;
        lastMouse_ = QPoint(x, y);
        if (x > dr.Left && x < dr.Right && dc >= 0 && dc < columns_->Count())
            selection_->Columns().SelectShift(columns_->Items(dc), shift.Has(SS::ssCtrl));
        else TimerScroll();
    }
    lastMouse_ = QPoint(x, y);
}

void TKestCustomDBGrid::ResetTimer(int interval) {
    autoScrollInterval_ = interval;
    autoScrollTimer_.start(interval, this);
}

void TKestCustomDBGrid::StopTimer() { autoScrollTimer_.stop(); }

void TKestCustomDBGrid::timerEvent(QTimerEvent* e) {
    if (e->timerId() != autoScrollTimer_.timerId()) {
        TCustomGrid::timerEvent(e);
        return;
    }
    Guarded([&] { TimerScroll(); });
}

void TKestCustomDBGrid::TimerScroll() {
    const TRect dr = DataRect();
    int interval = autoScrollInterval_;
    if (gridMouseState_ == TKestDBGridState::dgsColSelecting) {
        const int x = lastMouse_.x();
        if (x > dr.Left && x < dr.Right) return;
        const int visible = VisibleColCount();
        int target = -1;
        if (x >= dr.Right) {
            if (LeftCol() + visible < ColCount()) SetLeftCol(LeftCol() + 1);
            const int last = LeftCol() + VisibleColCount() - 1;
            target = last + 1 < ColCount() ? last + 1 : last;
            interval = 200 - 10 * (x - dr.Right);
        } else {
            if (LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
            target = LeftCol() > FixedCols() ? LeftCol() - 1 : LeftCol();
            interval = 200 - 10 * (dr.Left - x);
        }
        const int dc = RawToDataColumn(target);
        if (target >= indicatorOffset_ && dc < columns_->Count())
            selection_->Columns().SelectShift(columns_->Items(dc), true);
    } else {
        const QPoint p = pressPoint_;
        int vertical = 0, horizontal = 0, vdist = 0, hdist = 0;
        if (p.y() < dr.Top) vertical = -1, vdist = dr.Top - p.y();
        else if (p.y() >= dr.Bottom) vertical = 1, vdist = p.y() - dr.Bottom + 1;
        if (p.x() < dr.Left) horizontal = -1, hdist = dr.Left - p.x();
        else if (p.x() >= dr.Right) horizontal = 1, hdist = p.x() - dr.Right;
        const int distance = std::max(vdist, hdist);
        if (vertical == 0 && horizontal == 0) {
            StopTimer();
            return;
        }
        // Farther out, faster: up to eight records a tick.
        const int step = std::min(distance / 6, 8) * vertical;
        const bool rect = gridMouseState_ == TKestDBGridState::dgsRectSelecting;
        if (vertical != 0 && !rect) DoSelection(lastShift_.Has(SS::ssLeft), step, true, false);
        if (horizontal != 0 && cellDragSelecting_) {
            if (horizontal < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
            if (horizontal > 0 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
        }
        if (gridMouseState_ != TKestDBGridState::dgsRowSelecting)
            MoveCol(Col() + horizontal, horizontal < 1 ? -1 : 1, false);
        if (rect) {
            dataLink_->MoveBy(step);
            const bool atLeft = horizontal < 0 && LeftCol() == FixedCols();
            selection_->Rect().Select(atLeft ? 0 : SelectedIndex(), ActiveBookmark(), true);
        }
        interval = 200 - 15 * distance;
    }
    ResetTimer(std::max(interval, 0));
}

}  // namespace grid
