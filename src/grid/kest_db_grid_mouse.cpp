// Mouse input: a press moves the current record and column, a release on the pressed
// check-box cell steps its value, a double click steps it again, and clicks on titles and
// cells reach the program's handlers. Title buttons are held and released like buttons and
// may cycle the sort markers; frozen columns are sized at their titles, the other columns
// and the rows by the grid base, which also moves a column dragged by its title. A press on
// the button of an always-shown editor goes on to the editor, so one click opens its list;
// with automatic dragging a press on a selected cell drags the grid once the mouse moves.
#include <QApplication>

#include "data/dataset.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_inplace_edit.h"
#include "grid/kest_resources.h"

namespace grid {

using O = TDBGridOption;
using SS = TShiftStateItem;

void TKestCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    pressedCheckCell_ = TGridCoord{};
    pressPoint_ = QPoint(x, y);
    lastMouse_ = pressPoint_;
    const bool isDouble = shift.Has(SS::ssDouble);
    pressWasDouble_ = isDouble;
    if (!AcquireFocus()) {
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        return;
    }
    const TGridCoord cell = MouseCoord(x, y);
    const int filler = RowCount() - footerRowCount_ - 1;
    const bool dataRow = cell.Y >= titleOffset_ && (footerRowCount_ == 0 || cell.Y < filler);
    const bool dataCol = cell.X >= indicatorOffset_;
    const int dc = RawToDataColumn(cell.X);
    TKestColumn* column = (dataCol && dc < columns_->Count()) ? columns_->Items(dc) : nullptr;

    if (isDouble && button == TMouseButton::mbLeft) {
        const TColumnHold hold = HoldCell(column);
        DblClick();
        // A column the program's handler took away or rebound, or a record it left, is not the
        // one double-clicked.
        if (StillHeld(hold) && dataRow && dataCol && IsCheckColumn(column) && options_.Has(O::dgEditing) &&
            !options_.Has(O::dgRowSelect))
            column->SetNextFieldValue(shift.Has(SS::ssShift) ? -1.0L : 1.0L);
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        return;
    }

    if (button == TMouseButton::mbLeft) {
        TKestDBGridState state;
        int col = -1, pos = 0, ofs = 0;
        CalcFrozenSizingState(x, y, state, col, pos, ofs);
        if (state == TKestDBGridState::dgsColSizing) {
            gridMouseState_ = state;
            frozenSizingCol_ = col;
            frozenSizingPos_ = pos;
            frozenSizingOfs_ = ofs;
            ShowSizingLine(Qt::Vertical, pos);
            return;
        }
    }

    data::TDataSet* ds = dataLink_->DataSet();
    if (nextRowClickAppend_ && button == TMouseButton::mbLeft && !readOnly_ && options_.Has(O::dgEditing) &&
        cell.Y >= RowCount() - titleOffset_ - footerRowCount_ && dataCol && ds && ds->Active()) {
        if (AllowedOperationAppend()) ds->Append();
        MoveToCol(cell.X);
        PlaceMoneyEditor();
        return;
    }

    if (Sizing(x, y)) {
        dataLink_->UpdateRecord();
        TCustomGrid::MouseDown(button, shift, x, y);
        return;
    }

    if (OnColumnSelectBand(x, y) && column) {
        InvalidateCol(cell.X);
        gridMouseState_ = TKestDBGridState::dgsColSelecting;
        lastMouse_ = QPoint(x, y);
        ResetTimer(60);
        if (shift.Has(SS::ssShift)) selection_->Columns().SelectShift(column, false);
        else if (shift.Has(SS::ssCtrl)) selection_->Columns().InvertSelect(column);
        else {
            InvalidateGrid();
            selection_->Columns().Select(column, false);
        }
        return;
    }

    const bool onTitle = cell.Y >= 0 && cell.Y < titleOffset_;
    const bool inButtonArea = !column || InTitleButtonArea(dc, CellRect(cell.X, cell.Y), y);
    if (onTitle && dataCol && column && !IsDesigning() && inButtonArea) {
        if (button == TMouseButton::mbRight && options_.Has(O::dgColumnResize)) {
            // A right press on a title drags the column as a left press would.
            rightColumnDrag_ = true;
            button = TMouseButton::mbLeft;
        } else if (button == TMouseButton::mbLeft) {
            bool enabled = column->Title()->TitleButton();
            const quint64 generation = generation_;
            CheckTitleButton(dc, enabled);
            if (!ProgramLeftAlone(generation)) return;
            if (enabled) {
                tracking_ = true;
                pressedTitleCol_ = cell.X;
                TrackButton(x, y);
                return;
            }
        }
    }
    if (onTitle && (IsDesigning() || options_.Has(O::dgColumnResize))) {
        // The top-left corner selects everything, or clears what is selected.
        if (!dataCol && options_.Has(O::dgMultiSelect) && dataLink_->Active()) {
            if (selection_->SelectionType() != TKestDBGridSelectionType::gstNon) ClearSelection();
            else selection_->SelectAll();
        }
        dataLink_->UpdateRecord();
        TCustomGrid::MouseDown(button, shift, x, y);
        return;
    }

    if (cell.Y < 0 || cell.Y < titleOffset_ || !dataRow || !dataLink_->Active()) {
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        return;
    }

    // The platform drags by itself on any press; here only a press on a selected cell does.
    const bool autoDragPress = DragMode() == TDragMode::dmAutomatic && !IsDesigning();
    QWidget* passTo = nullptr;
    BeginUpdate();
    try {
        HideEditor();
        const int oldCol = Col();
        const int oldRow = Row();
        rectAnchorCol_ = SelectedIndex();
        rectAnchorRow_ = ActiveBookmark();
        const bool multi = options_.Has(O::dgMultiSelect);
        const bool rowPress = multi && (options_.Has(O::dgRowSelect) || !dataCol);
        if (cell.Y != Row() && !(shift.Has(SS::ssShift) && rowPress)) dataLink_->MoveBy(cell.Y - Row());
        if (dataCol) MoveCol(cell.X, 0, false);
        // The program's handlers of the move (ColExit, the data set's notices) may have taken
        // the data away: nothing is left to select or drag.
        if (!dataLink_->Active() || !dataLink_->DataSet()) {
            EndUpdate();
            return;
        }
        if (autoDragPress && !shift.Has(SS::ssShift) && button == TMouseButton::mbLeft && dataCol &&
            selection_->DataCellSelected(dc, ActiveBookmark())) {
            // A selected cell may be dragged away: decided by the next move or the release.
            dragPending_ = true;
            EndUpdate();
            return;
        }
        SelectionMouseDown(button, shift, cell, x, y);
        if (button == TMouseButton::mbLeft) {
            const bool wasCurrent = cell.X == oldCol && cell.Y == oldRow;
            if (wasCurrent || options_.Has(O::dgAlwaysShowEditor)) ShowEditor();
            // Only a column that always shows its editor has a button on a cell that is not current.
            const TKestEditStyle style =
                column && column->AlwaysShowEditor() ? GetColumnEditStyle(column) : TKestEditStyle::esSimple;
            const TRect r = CellRect(cell.X, cell.Y);
            const int line = GridLineWidth();
            const bool onButton = x >= r.Right - vertScrollBarWidth_ && x < r.Right + line && y >= r.Top &&
                                  y < r.Bottom + line;
            if (options_.Has(O::dgAlwaysShowEditor) || (style != TKestEditStyle::esSimple && onButton) || wasCurrent)
                ShowEditor();
            if (dataCol && onButton && style != TKestEditStyle::esSimple && editor_ &&
                (editor_->Visible() || editor_->MoneyEdit()->isVisible())) {
                StopTracking();
                passTo = viewport()->childAt(x, y);
            }
            if (dataCol && IsCheckColumn(column)) pressedCheckCell_ = cell;
        } else {
            InvalidateEditor();
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    InvalidateGrid();
    // The editor that just came up under the mouse takes the press, so one click opens its list.
    if (passTo) PassMousePress(passTo, QPoint(x, y));
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

bool TKestCustomDBGrid::InTitleButtonArea(int dataCol, const TRect& cell, int y) const {
    if (!multiTitle_ || !options_.Has(O::dgTitles)) return true;
    const TKestHeadTreeNode* leaf = TitleLeaf(dataCol);
    // Above the column's own band lie the captions of its groups, which are no buttons.
    return !leaf || y >= cell.Bottom - (leaf->Height - 1);
}

void TKestCustomDBGrid::MouseMove(TShiftState shift, int x, int y) {
    if (dragPending_) {
        // Qt's own threshold: a hand that shakes while clicking does not drag.
        if ((QPoint(x, y) - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            dragPending_ = false;
            BeginDrag();
        }
        TCustomGrid::MouseMove(shift, x, y);
        return;
    }
    if (tracking_ && pressedTitleCol_ >= 0) {
        TrackButton(x, y);
        // Dragged sideways, a held title button becomes a column move.
        if (std::abs(x - pressPoint_.x()) > 3 && options_.Has(O::dgColumnResize)) {
            StopTracking();
            TCustomGrid::MouseDown(TMouseButton::mbLeft, shift, pressPoint_.x(), pressPoint_.y());
        }
    }
    SelectionMouseMove(shift, x, y);
    if (gridMouseState_ == TKestDBGridState::dgsColSizing) {
        frozenSizingPos_ = x + frozenSizingOfs_;
        ShowSizingLine(Qt::Vertical, frozenSizingPos_);
    }
    TCustomGrid::MouseMove(shift, x, y);
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
    UpdateCursor(x, y);
}

void TKestCustomDBGrid::UpdateCursor(int x, int y) {
    if (gridMouseState_ == TKestDBGridState::dgsColSizing || GridState() == TGridState::gsColSizing ||
        (GridState() == TGridState::gsNormal && (FrozenSizing(x, y) || Sizing(x, y)))) {
        TGridState state;
        int index = 0, pos = 0, ofs = 0;
        CalcSizingState(x, y, state, index, pos, ofs);
        const bool rows = GridState() == TGridState::gsRowSizing ||
                          (GridState() == TGridState::gsNormal && state == TGridState::gsRowSizing);
        viewport()->setCursor(rows ? Qt::SplitVCursor : Qt::SplitHCursor);
        return;
    }
    if (GridState() == TGridState::gsRowSizing) {
        viewport()->setCursor(Qt::SplitVCursor);
        return;
    }
    const TGridCoord cell = MouseCoord(x, y);
    const int filler = RowCount() - footerRowCount_ - 1;
    const int dc = RawToDataColumn(cell.X);
    data::TDataSet* ds = dataLink_->DataSet();
    const bool withData = dataLink_->Active() && ds && !ds->IsEmpty();
    const bool dataRow = cell.Y >= titleOffset_ && (footerRowCount_ == 0 || cell.Y < filler);
    // Where a press selects: the indicator of a record, the lowest band of a title.
    if (withData && options_.Has(O::dgMultiSelect) && cell.X >= 0 && cell.X < indicatorOffset_ && dataRow) {
        viewport()->setCursor(RowSelectCursor());
        return;
    }
    if (OnColumnSelectBand(x, y)) {
        viewport()->setCursor(ColSelectCursor());
        return;
    }
    // Over a record's check-box cell the cursor says that a click ticks it; over a memo, that
    // the cell holds more text than it shows.
    TKestColumn* column = cell.X >= indicatorOffset_ && dataRow && withData && dc < columns_->Count()
                              ? columns_->Items(dc)
                              : nullptr;
    data::TField* field = column ? column->Field() : nullptr;
    if (column && column->DisplayStyle() == TKestDisplayStyle::dsCheckBoxes)
        viewport()->setCursor(CheckBoxCursor());
    else if (field && field->DataType() == data::TFieldType::ftMemo)
        viewport()->setCursor(MemoCursor());
    else
        viewport()->unsetCursor();
}

void TKestCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (gridMouseState_ == TKestDBGridState::dgsColSizing) {
        ShowSizingLine(Qt::Vertical, -1);
        const int w = frozenSizingPos_ - ColumnStart(frozenSizingCol_);
        // Through the base's setter, which reports the new width to ColWidthsChanged.
        if (w > 1) SetColWidth(frozenSizingCol_, w);
    }
    if (dragPending_) {
        // The press on a selected cell was a click after all.
        dragPending_ = false;
        if (shift.Has(SS::ssCtrl) && options_.Has(O::dgRowSelect))
            bookmarks_->SetCurrentRowSelected(!bookmarks_->CurrentRowSelected());
        else
            ClearSelection();
    }
    if (gridMouseState_ != TKestDBGridState::dgsNormal) StopTimer();
    gridMouseState_ = TKestDBGridState::dgsNormal;
    const TGridState platformState = GridState();
    selecting_ = false;
    if (platformState == TGridState::gsRowSizing) rowSizing_ = true;

    const bool ctrl = shift.Has(SS::ssCtrl);
    if (tracking_ && pressedTitleCol_ >= 0) {
        const int pressed = pressedTitleCol_;
        const TGridCoord at = MouseCoord(x, y);
        const bool same = viewport()->rect().contains(x, y) && at.Y == 0 && at.X == pressed &&
                          InTitleButtonArea(RawToDataColumn(pressed), CellRect(at.X, at.Y), y);
        StopTracking();
        const int c = pressed - indicatorOffset_;
        if (same && c >= 0 && c < columns_->Count()) {
            TKestColumn* column = columns_->Items(c);
            const TColumnHold hold = HoldColumn(column);
            DoTitleClick(c, column);
            sortMarkingPending_ = ctrl;
            if (optionsEx_.Has(TKestDBGridOption::dghAutoSortMarking) && StillHeld(hold))
                column->Title()->SetNextSortMarkerValue(ctrl);
            // With Ctrl more markers may follow; the change is told when Ctrl is let go.
            if (!ctrl) DoSortMarkingChanged();
        }
    } else if (rightColumnDrag_) {
        rightColumnDrag_ = false;
        button = TMouseButton::mbLeft;
    }

    if (options_.Has(O::dgIndicator) && pressedTitleCol_ < 0) {
        const TGridCoord at = MouseCoord(x, y);
        if (viewport()->rect().contains(x, y) && at.Y >= titleOffset_ && at.X == 0 && ColCount() > 1 &&
            InTitleButtonArea(0, CellRect(at.X, at.Y), y) && OnIndicatorClick)
            OnIndicatorClick(this);
    }
    StopTracking();

    const bool afterDouble = pressWasDouble_;
    pressWasDouble_ = false;
    const TGridCoord pressed = pressedCheckCell_;
    pressedCheckCell_ = TGridCoord{};
    TCustomGrid::MouseUp(button, shift, x, y);
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    // What follows reads the columns as they are after the program's handler.
    if (platformState == TGridState::gsColSizing || platformState == TGridState::gsRowSizing) {
        rowSizing_ = false;
        return;
    }

    // A release on the editor that the press brought up belongs to the editor.
    if (editor_ && editor_->Visible() && editor_->geometry().contains(x, y)) return;
    const TGridCoord cell = MouseCoord(x, y);
    if (button != TMouseButton::mbLeft || cell.X < indicatorOffset_ || cell.Y < 0) return;
    const int dc = RawToDataColumn(cell.X);
    TKestColumn* column = dc < columns_->Count() ? columns_->Items(dc) : nullptr;
    const int filler = RowCount() - footerRowCount_ - 1;
    const bool dataRow = cell.Y >= titleOffset_ && (footerRowCount_ == 0 || cell.Y < filler);
    const TColumnHold hold = HoldCell(column);
    if (dataRow) CellClick(column);
    else if (cell.Y < titleOffset_) TitleClick(column);
    rowSizing_ = false;
    // A column the click's handler took away or rebound, or a record it left, is not the one
    // the user pressed.
    if (!StillHeld(hold)) return;
    if (dataRow && cell == pressed && IsCheckColumn(column) && options_.Has(O::dgEditing) &&
        !options_.Has(O::dgRowSelect) && !afterDouble && column->CanModify(false))
        column->SetNextFieldValue(shift.Has(SS::ssShift) ? -1.0L : 1.0L);
}

void TKestCustomDBGrid::TrackButton(int x, int y) {
    const TGridCoord at = MouseCoord(x, y);
    const bool pressed = viewport()->rect().contains(x, y) && at.Y == 0 && at.X == pressedTitleCol_ &&
                         InTitleButtonArea(RawToDataColumn(at.X), CellRect(at.X, at.Y), y);
    if (pressed == titleButtonDown_) return;
    titleButtonDown_ = pressed;
    InvalidateRow(0);
}

void TKestCustomDBGrid::StopTracking() {
    if (!tracking_) return;
    StopTimer();
    rowDragSelecting_ = false;
    cellDragSelecting_ = false;
    TrackButton(-1, -1);
    tracking_ = false;
    pressedTitleCol_ = -1;
    gridMouseState_ = TKestDBGridState::dgsNormal;
}

void TKestCustomDBGrid::CancelMode() {
    dragPending_ = false;
    StopTracking();
    if (gridMouseState_ == TKestDBGridState::dgsColSizing) ShowSizingLine(Qt::Vertical, -1);
    else if (gridMouseState_ != TKestDBGridState::dgsNormal) StopTimer();
    gridMouseState_ = TKestDBGridState::dgsNormal;
    TCustomGrid::CancelMode();
}

void TKestCustomDBGrid::DoTitleClick(int dataCol, TKestColumn* column) {
    if (OnTitleBtnClick) OnTitleBtnClick(this, dataCol, column);
}

void TKestCustomDBGrid::CheckTitleButton(int dataCol, bool& enabled) {
    if (dataCol < 0 || dataCol >= columns_->Count()) {
        enabled = false;
        return;
    }
    if (OnCheckButton) OnCheckButton(this, dataCol, columns_->Items(dataCol), enabled);
}

void TKestCustomDBGrid::DoSortMarkingChanged() {
    if (OnSortMarkingChanged && optionsEx_.Has(TKestDBGridOption::dghAutoSortMarking)) OnSortMarkingChanged(this);
}

void TKestCustomDBGrid::SetSortMarkedColumns() {
    sortMarkedColumns_.clear();
    for (int i = 0; i < columns_->Count(); ++i) {
        TKestColumn* c = columns_->Items(i);
        const int k = c->Title()->SortIndex();
        if (k <= 0) continue;
        while (sortMarkedColumns_.size() < k) sortMarkedColumns_.append(nullptr);
        sortMarkedColumns_[k - 1] = c;
    }
}

void TKestCustomDBGrid::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

}  // namespace grid
