// Mouse input: a press moves the current record and column, a release on the pressed
// check-box cell steps its value, a double click steps it again, and clicks on titles and
// cells reach the program's handlers.
#include "data/dataset.h"
#include "grid/kest_db_grid.h"

namespace grid {

using O = TDBGridOption;
using SS = TShiftStateItem;

void TKestCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    pressedCheckCell_ = TGridCoord{};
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
        DblClick();
        if (dataRow && dataCol && IsCheckColumn(column) && options_.Has(O::dgEditing) &&
            !options_.Has(O::dgRowSelect))
            column->SetNextFieldValue(shift.Has(SS::ssShift) ? -1.0L : 1.0L);
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        return;
    }

    data::TDataSet* ds = dataLink_->DataSet();
    if (nextRowClickAppend_ && button == TMouseButton::mbLeft && !readOnly_ && options_.Has(O::dgEditing) &&
        cell.Y >= RowCount() - titleOffset_ - footerRowCount_ && dataCol && ds && ds->Active()) {
        if (AllowedOperationAppend()) ds->Append();
        SetCol(cell.X);
        return;
    }

    if (cell.Y < 0 || cell.Y < titleOffset_ || !dataRow || !dataLink_->Active()) {
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        return;
    }

    BeginUpdate();
    try {
        HideEditor();
        const int oldCol = Col();
        const int oldRow = Row();
        if (cell.Y != Row()) dataLink_->MoveBy(cell.Y - Row());
        if (dataCol) MoveCol(cell.X, 0, false);
        if (button == TMouseButton::mbLeft) {
            if ((cell.X == oldCol && cell.Y == oldRow) || options_.Has(O::dgAlwaysShowEditor)) ShowEditor();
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
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TKestCustomDBGrid::MouseMove(TShiftState, int x, int y) {
    // Over a check-box cell of a record the cursor says that a click ticks it.
    const TGridCoord cell = MouseCoord(x, y);
    const int filler = RowCount() - footerRowCount_ - 1;
    const int dc = RawToDataColumn(cell.X);
    data::TDataSet* ds = dataLink_->DataSet();
    const bool overCheck = cell.X >= indicatorOffset_ && cell.Y >= titleOffset_ &&
                           (footerRowCount_ == 0 || cell.Y < filler) && dataLink_->Active() && ds && !ds->IsEmpty() &&
                           dc < columns_->Count() &&
                           columns_->Items(dc)->DisplayStyle() == TKestDisplayStyle::dsCheckBoxes;
    if (overCheck) viewport()->setCursor(Qt::PointingHandCursor);
    else viewport()->unsetCursor();
}

void TKestCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    selecting_ = false;
    const bool afterDouble = pressWasDouble_;
    pressWasDouble_ = false;
    const TGridCoord cell = MouseCoord(x, y);
    const TGridCoord pressed = pressedCheckCell_;
    pressedCheckCell_ = TGridCoord{};
    if (button != TMouseButton::mbLeft || cell.X < indicatorOffset_ || cell.Y < 0) return;
    const int dc = RawToDataColumn(cell.X);
    TKestColumn* column = dc < columns_->Count() ? columns_->Items(dc) : nullptr;
    const int filler = RowCount() - footerRowCount_ - 1;
    const bool dataRow = cell.Y >= titleOffset_ && (footerRowCount_ == 0 || cell.Y < filler);
    if (dataRow) CellClick(column);
    else if (cell.Y < titleOffset_) TitleClick(column);
    rowSizing_ = false;
    if (dataRow && cell == pressed && IsCheckColumn(column) && options_.Has(O::dgEditing) &&
        !options_.Has(O::dgRowSelect) && !afterDouble && column->CanModify(false))
        column->SetNextFieldValue(shift.Has(SS::ssShift) ? -1.0L : 1.0L);
}

void TKestCustomDBGrid::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

}  // namespace grid
