// Keyboard, wheel, vertical bar and focus: moving between records and columns, Tab and
// Enter, inserting and deleting, and toggling check-box cells with Space. Records are always
// moved on the data set; the grid follows through its data link.
#include <algorithm>
#include <QApplication>
#include <QMessageBox>

#include "data/dataset.h"
#include "grid/grid_step.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_inplace_edit.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;
using SS = TShiftStateItem;
using namespace vk;

void TKestCustomDBGrid::KeyDown(int& key, TShiftState shift) {
    keyShift_ = shift;
    if (ShortCut(key, shift) == editButtonShortCut_ && OnEditButtonClick) {
        EditButtonClick();
        key = 0;
        return;
    }
    if (options_.Has(O::dgIndicator) && shift == TShiftState{SS::ssAlt} && key == VK_RETURN && OnIndicatorClick) {
        OnIndicatorClick(this);
        key = 0;
        return;
    }
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (!LinkedDataSet()) return;
    // The data set is read again at each use: leaving the editor's cell runs the program's
    // handlers, and a move notifies the program's own links, any of which may close, replace
    // or free it.
    const auto ds = [this] { return LinkedDataSet(); };
    toggleSelection_ = shift.Has(SS::ssCtrl) || !optionsEx_.Has(OX::dghClearSelection);
    const bool shiftDown = shift.Has(SS::ssShift);
    const bool multi = options_.Has(O::dgMultiSelect);
    const bool shiftSelect = shiftDown && multi;
    const int k = key;
    // Moves the data set by `distance` records, selecting on the way with Shift.
    const auto moveBy = [&](int distance) {
        if (shiftSelect) DoSelection(true, distance, false, false);
        else dataLink_->MoveBy(distance);
    };
    // To the first or the last record, selecting every record on the way with Shift.
    const auto moveToEnd = [&](bool last) {
        if (shiftSelect) DoSelection(true, last ? 1 : -1, false, true);
        else if (data::TDataSet* d = ds()) last ? d->Last() : d->First();
    };

    // A key that moves to another cell leaves the editor's cell first, while the record is still
    // the one typed into: an editor that stays shown keeps the focus, and the post on the way
    // reloads the editor of one that does not, so neither would learn of the leave later.
    const bool movingKey = k == VK_UP || k == VK_DOWN || k == VK_PRIOR || k == VK_NEXT || k == VK_HOME ||
                           k == VK_END || k == VK_LEFT || k == VK_RIGHT || k == VK_INSERT ||
                           (k == VK_TAB && !shift.Has(SS::ssAlt));
    if (movingKey) LeaveEditorCell();

    if (shift.Has(SS::ssCtrl)) {
        if (!shiftDown && (k == VK_PRIOR || k == VK_NEXT || k == VK_END || k == VK_HOME || k == VK_UP || k == VK_DOWN))
            ClearSelection();
        switch (k) {
        case VK_UP:
        case VK_PRIOR: moveBy(-dataLink_->ActiveRecord()); break;
        case VK_DOWN:
        case VK_NEXT: moveBy(dataLink_->BufferCount() - dataLink_->ActiveRecord() - 1); break;
        case VK_END: moveToEnd(true); break;
        case VK_HOME: moveToEnd(false); break;
        case VK_LEFT: MoveCol(indicatorOffset_, 1, false); break;
        case VK_RIGHT: MoveCol(ColCount() - 1, -1, false); break;
        case VK_DELETE:
            if (!readOnly_ && ds() && !ds()->IsEmpty() && ds()->CanModify() && AllowedOperationDelete()) {
                bool confirmed = true;
                const int rows = bookmarks_->Count();
                if (options_.Has(O::dgConfirmDelete))
                    confirmed = QMessageBox::question(this, QApplication::applicationName(),
                                                      rows < 2 ? QStringLiteral("是否确定删除选定的数据？")
                                                               : QStringLiteral("是否确定删除选定的所有数据？"),
                                                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::No;
                if (confirmed) {
                    if (rows > 0) bookmarks_->Delete();
                    else if (data::TDataSet* d = ds()) d->Delete();
                }
            }
            // The record that became current is not the one the user pointed at.
            return;
        default: break;
        }
    } else {
        switch (k) {
        case VK_UP: PriorRow(true); break;
        case VK_DOWN: NextRow(true); break;
        case VK_LEFT:
            if (options_.Has(O::dgRowSelect)) {
                if (LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
            } else if (multi && shiftDown) {
                MoveCol(Col() - 1, -1, true);
            } else {
                ClearSelection();
                MoveCol(Col() - 1, -1, false);
            }
            break;
        case VK_RIGHT:
            if (options_.Has(O::dgRowSelect)) {
                if (LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
            } else if (multi && shiftDown) {
                MoveCol(Col() + 1, 1, true);
            } else {
                ClearSelection();
                MoveCol(Col() + 1, 1, false);
            }
            break;
        case VK_HOME:
        case VK_END: {
            const bool home = k == VK_HOME;
            if (ColCount() - indicatorOffset_ == 1 || options_.Has(O::dgRowSelect)) {
                if (!shiftSelect) ClearSelection();
                moveToEnd(!home);
            } else {
                MoveCol(home ? indicatorOffset_ : ColCount() - 1, home ? 1 : -1, shiftSelect);
            }
            break;
        }
        case VK_NEXT:
        case VK_PRIOR:
            if (!shiftSelect) ClearSelection();
            moveBy(k == VK_NEXT ? VisibleDataRowCount() : -VisibleDataRowCount());
            break;
        case VK_INSERT:
            if (ds() && ds()->CanModify() && !readOnly_ && options_.Has(O::dgEditing)) {
                ClearSelection();
                if (AllowedOperationInsert()) ds()->Insert();
                else if (AllowedOperationAppend()) ds()->Append();
                // The new record's money cell gets the always-shown money edit, as a key that
                // reaches a money cell does.
                PlaceMoneyEditor();
            }
            break;
        case VK_F2: SetEditorMode(true); break;
        case VK_TAB:
            if (!shift.Has(SS::ssAlt)) Tab(!shiftDown);
            break;
        case VK_RETURN: {
            int next = VK_TAB;
            if (OnEnterToTab) OnEnterToTab(this, next);
            if (next != 0 && options_.Has(O::dgTabs)) {
                int forwarded = next;
                KeyDown(forwarded, shift);
            }
            key = 0;
            break;
        }
        case VK_ESCAPE:
            dataLink_->Reset();
            ClearSelection();
            if (!options_.Has(O::dgAlwaysShowEditor)) HideEditor();
            break;
        default: break;
        }
    }

    TKestColumn* column = SelectedColumn();
    if (k == VK_DELETE && IsCheckColumn(column) && !options_.Has(O::dgRowSelect) && column->Field() &&
        !column->Field()->Def().required && column->CanModify(true))
        if (data::TField* f = column->Field()) f->Clear();
}

void TKestCustomDBGrid::KeyUp(int& key, TShiftState shift) {
    // The sort markers a Ctrl+click changed are told once Ctrl is let go.
    if (sortMarkingPending_ && key == vk::VK_CONTROL) {
        sortMarkingPending_ = false;
        DoSortMarkingChanged();
    }
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TKestCustomDBGrid::KeyPress(QChar& key) {
    if (OnKeyPress) OnKeyPress(this, key);
    if (key == QLatin1Char('\r') && !options_.Has(O::dgAlwaysShowEditor)) dataLink_->UpdateRecord();
}

void TKestCustomDBGrid::WMChar(QChar ch, TShiftState shift) {
    TKestColumn* column = SelectedColumn();
    if (IsCheckColumn(column) && ch == QLatin1Char(' ') && !options_.Has(O::dgRowSelect) &&
        options_.Has(O::dgEditing)) {
        QChar key = ch;
        const TColumnHold hold = HoldCell(column);
        if (OnKeyPress) OnKeyPress(this, key);
        if (key == QLatin1Char(' ') && StillHeld(hold)) column->SetNextFieldValue(shift.Has(SS::ssShift) ? -1.0L : 1.0L);
        return;
    }
    TCustomGrid::WMChar(ch, shift);
}

void TKestCustomDBGrid::NextRow(bool select) {
    data::TDataSet* ds = LinkedDataSet();
    if (!ds) return;
    if (ds->State() == data::TDataSetState::dsInsert && !ds->Modified() && !dataLink_->IsModified()) {
        if (!ds->Eof()) ds->Cancel();
        return;
    }
    const bool shiftDown = keyShift_.Has(SS::ssShift);
    if (shiftDown) DoSelection(select, 1, false, false);
    else DoSelection(false, 1, true, false);
    // The move told the program's links, which may have replaced the data set.
    ds = LinkedDataSet();
    if (ds && ds->Eof() && ds->CanModify() && !readOnly_ && options_.Has(O::dgEditing) && AllowedOperationAppend())
        ds->Append();
}

void TKestCustomDBGrid::PriorRow(bool select) {
    data::TDataSet* ds = LinkedDataSet();
    if (!ds) return;
    if (ds->State() == data::TDataSetState::dsInsert && !ds->Modified() && ds->Eof() && !dataLink_->IsModified()) {
        ds->Cancel();
        return;
    }
    const bool shiftDown = keyShift_.Has(SS::ssShift);
    if (shiftDown) DoSelection(select, -1, false, false);
    else DoSelection(false, -1, true, false);
}

void TKestCustomDBGrid::Tab(bool goForward) {
    // The walk starts from a data column (the current cell may stand on the indicator after a
    // layout) and meets every data column at most once: with no column a tab stop it ends
    // where it began, one row further.
    const int start = std::max(Col(), indicatorOffset_);
    int col = start;
    ClearSelection();
    BeginUpdate();
    try {
        for (int steps = std::max(ColCount() - indicatorOffset_, 1); steps > 0; --steps) {
            col += goForward ? 1 : -1;
            if (col >= ColCount()) {
                NextRow(false);
                col = indicatorOffset_;
            } else if (col < indicatorOffset_) {
                PriorRow(false);
                col = ColCount() - 1;
            }
            if (col == start) break;
            if (IsTabStop(RawToDataColumn(col))) {
                MoveCol(col, 0, false);
                break;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TKestCustomDBGrid::MoveCol(int rawCol, int direction, bool select) {
    // The program moves the cell by this too (SetSelectedIndex, SetSelectedField).
    TGridStep step;
    const bool selectCells = select && !options_.Has(O::dgRowSelect) && dataLink_->Active();
    if (selectCells && selection_->SelectionType() != TKestDBGridSelectionType::gstRectangle)
        selection_->Rect().Select(SelectedIndex(), ActiveBookmark(), false);
    struct Extend {
        TKestCustomDBGrid* grid;
        bool on;
        ~Extend() {
            if (on) grid->ExtendRectToCurrent();
        }
    } extend{this, selectCells};
    dataLink_->UpdateRecord();
    rawCol = std::clamp(rawCol, indicatorOffset_, ColCount() - 1);
    if (direction != 0) {
        while (rawCol >= indicatorOffset_ && rawCol < ColCount() && ColWidth(rawCol) <= 0) rawCol += direction;
        if (rawCol < indicatorOffset_ || rawCol >= ColCount()) return;
    }
    if (rawCol == Col()) return;
    if (!inColExit_) {
        const int before = Col();
        inColExit_ = true;
        try {
            ColExit();
        } catch (...) {
            inColExit_ = false;
            throw;
        }
        inColExit_ = false;
        if (Col() != before) return;
    }
    if (!options_.Has(O::dgAlwaysShowEditor)) HideEditor();
    if (!options_.Has(O::dgRowSelect)) MoveToCol(rawCol);
    TKestColumn* column = SelectedColumn();
    if (options_.Has(O::dgAlwaysShowEditor) && !IsCheckColumn(column)) ShowEditor();
    ColEnter();
    PlaceMoneyEditor();
}

bool TKestCustomDBGrid::DoMouseWheelDown(TShiftState, QPoint) {
    if (!dataLink_->Active()) return true;
    LeaveEditorCell();
    dataLink_->MoveBy(1);
    return true;
}

bool TKestCustomDBGrid::DoMouseWheelUp(TShiftState, QPoint) {
    if (!dataLink_->Active()) return true;
    LeaveEditorCell();
    dataLink_->MoveBy(-1);
    return true;
}

void TKestCustomDBGrid::VScroll(int code, int pos) {
    if (!AcquireFocus() || !dataLink_->Active()) return;
    data::TDataSet* ds = dataLink_->DataSet();
    try {
        switch (code) {
        case SB_LINEUP: dataLink_->MoveBy(-dataLink_->ActiveRecord() - 1); break;
        case SB_LINEDOWN: dataLink_->MoveBy(dataLink_->RecordCount() - dataLink_->ActiveRecord()); break;
        case SB_PAGEUP: dataLink_->MoveBy(-VisibleDataRowCount()); break;
        case SB_PAGEDOWN: dataLink_->MoveBy(VisibleDataRowCount()); break;
        case SB_THUMBTRACK:
            if (vertScrollBar_->Tracking()) {
                ds->MoveBy(pos - ds->RecNo());
                thumbTracked_ = true;
            }
            break;
        case SB_THUMBPOSITION:
            // The thumb means a record: go there, once. A tracked drag is already there.
            if (thumbTracked_) {
                thumbTracked_ = false;
            } else if (!ds->IsSequenced()) {
                // The bar only knows start, middle and end (0..4): the thumb left between
                // them goes a page back or on, in the middle it stays.
                switch (pos) {
                case 0: ds->First(); break;
                case 1: dataLink_->MoveBy(-VisibleDataRowCount()); break;
                case 3: dataLink_->MoveBy(VisibleDataRowCount()); break;
                case 4: ds->Last(); break;
                default: break;
                }
            } else if (pos <= 1) {
                ds->First();
            } else if (pos >= ds->RecordCount()) {
                ds->Last();
            } else {
                ds->SetRecNo(pos);
            }
            break;
        case SB_TOP: ds->First(); break;
        case SB_BOTTOM: ds->Last(); break;
        default: break;
        }
    } catch (const data::Exception&) {
        // Scrolling with the bar never reports the data set's errors.
    }
    UpdateScrollBar();
}

void TKestCustomDBGrid::FocusLeaving() {
    // The focus going to the grid's own editor does not leave the grid; the editor reports
    // the leaving when the focus goes on from it.
    if (isAncestorOf(QApplication::focusWidget())) return;
    if (!dataLink_->Active()) return;
    data::TDataSet* ds = dataLink_->DataSet();
    try {
        if (options_.Has(O::dgCancelOnExit) && ds->State() == data::TDataSetState::dsInsert && !ds->Modified() &&
            !dataLink_->IsModified())
            ds->Cancel();
        else
            dataLink_->UpdateRecord();
    } catch (...) {
        setFocus();
        throw;
    }
}

}  // namespace grid
