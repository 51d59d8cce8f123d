/*
 * Keeps what is selected in a grid as one kind at a time: records by bookmark, columns, a
 * rectangle of cells, or everything. The kind lives in TKestDBGridSelection, while the records,
 * columns and corners live in helper objects that reach it through the grid. A helper that starts
 * its own kind first has the selection clear the former one, and a list that runs empty takes the
 * kind back to none. Changes from outside, such as a closed link, deleted records or a freed
 * column, come in through the last methods and drop what no longer exists.
 */
#include "grid/kest_selection.h"

#include <algorithm>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_db_grid.h"

namespace grid {

using ST = TKestDBGridSelectionType;

namespace {

const QString kClosedDataSet = QStringLiteral("Cannot perform this operation on a closed dataset");

// Disables the data set's controls for a walk and enables them again however it ends.
struct ControlsOff {
    data::TDataSet* ds;
    explicit ControlsOff(data::TDataSet* d) : ds(d) { ds->DisableControls(); }
    ~ControlsOff() { ds->EnableControls(); }
};

}  // namespace

// ---- records -------------------------------------------------------------------------------------

void TKestBookmarkList::SetLinkActive(bool v) {
    Clear();
    // Clear returns early on an empty list without updating the state, so it is done here as well.
    grid_->GridSelection().UpdateState();
    linkActive_ = v;
}

data::TDataSet* TKestBookmarkList::DataSet() const { return grid_->DataLink()->DataSet(); }

TBookmark TKestBookmarkList::CurrentRow() const {
    // This check also guards the callers: past it the link is active and DataSet() can be used.
    if (!linkActive_) RaiseGridError(kClosedDataSet);
    return DataSet()->GetBookmark();
}

int TKestBookmarkList::Compare(TBookmark a, TBookmark b) const {
    const data::TDataSet* ds = DataSet();
    if (ds) return ds->CompareBookmarks(a, b);
    // Without a data set the bookmarks are ordered by their own values, so the list can still be
    // searched.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Binary search, which needs list_ sorted by Compare. On a miss, index is the place where b has to
// be inserted: with records 10, 20, 30 in that order, looking for 25 gives false and index 2.
bool TKestBookmarkList::Find(TBookmark b, int& index) const {
    const auto it = std::lower_bound(list_.begin(), list_.end(), b,
                                     [this](TBookmark x, TBookmark y) { return Compare(x, y) < 0; });
    index = int(it - list_.begin());
    return it != list_.end() && *it == b;
}

int TKestBookmarkList::IndexOf(TBookmark b) const {
    int i = -1;
    return Find(b, i) ? i : -1;
}

bool TKestBookmarkList::CurrentRowSelected() const {
    int i = 0;
    return Find(CurrentRow(), i);
}

void TKestBookmarkList::SetCurrentRowSelected(bool v) {
    const TBookmark b = CurrentRow();
    int i = 0;
    // Nothing to do without a current record, or when the record is already in the wanted state.
    // Otherwise i is the insertion point or the entry to erase, so the list stays sorted without
    // another search.
    if (b == 0 || Find(b, i) == v) return;
    if (v) list_.insert(list_.begin() + i, b);
    else list_.erase(list_.begin() + i);
    grid_->InvalidateGridRow(grid_->Row());
    TKestDBGridSelection& sel = grid_->GridSelection();
    if (sel.SelectionType() != ST::gstRecordBookmarks && !list_.empty()) {
        // Selected records replace any other kind of selection.
        const std::vector<TBookmark> keep = list_;
        list_.clear();
        // The list stands empty during this call, so code reached from it sees no selected
        // records; the copy is put back before the kind changes.
        sel.Clear();
        list_ = keep;
        sel.SetTypeDirect(ST::gstRecordBookmarks);
    }
    // Deselecting the last record ends the record selection here.
    sel.UpdateState();
}

void TKestBookmarkList::Clear() {
    if (list_.empty()) return;
    // Emptied before UpdateState, which looks at the count to decide whether the kind falls back
    // to none.
    list_.clear();
    grid_->GridSelection().UpdateState();
    grid_->InvalidateGrid();
}

void TKestBookmarkList::Delete() {
    data::TDataSet* ds = DataSet();
    {
        ControlsOff off(ds);
        // Leaving a pending insert may post it, and no record of the list is gone then.
        ds->CheckBrowseMode();
        // Bookmarks of records already gone are removed first, so the loop moves only to records
        // that exist.
        DropDeleted();
        while (!list_.empty()) {
            ds->GotoBookmark(list_.back());
            ds->Delete();
            // Taken off only after the deletion has returned: if it throws, this bookmark and
            // those before it remain listed.
            list_.pop_back();
        }
    }
    grid_->GridSelection().UpdateState();
}

// Removes bookmarks the data set no longer knows, or all of them when there is no data set. The
// rest keep their order, as Find requires. The kind of selection is not adjusted here; callers
// follow up with UpdateState.
bool TKestBookmarkList::DropDeleted() {
    const data::TDataSet* ds = DataSet();
    const auto gone = std::remove_if(list_.begin(), list_.end(),
                                     [ds](TBookmark b) { return !ds || !ds->BookmarkValid(b); });
    if (gone == list_.end()) return false;
    list_.erase(gone, list_.end());
    return true;
}

bool TKestBookmarkList::Refresh() {
    data::TDataSet* ds = DataSet();
    if (ds && ds->Active()) ds->CheckBrowseMode();
    const bool removed = DropDeleted();
    grid_->GridSelection().UpdateState();
    // The data set's cursor never strays from its record here: nothing to resynchronise.
    if (removed) grid_->InvalidateGrid();
    return removed;
}

void TKestBookmarkList::SelectAll() {
    if (!linkActive_) return;
    data::TDataSet* ds = DataSet();
    const TBookmark keep = ds->GetBookmark();
    {
        struct Back {
            data::TDataSet* ds;
            TBookmark bookmark;
            ~Back() {
                if (ds->BookmarkValid(bookmark)) ds->GotoBookmark(bookmark);
            }
        } back{ds, keep};
        // Declared after back and therefore destroyed before it: the controls are enabled first,
        // then the cursor returns to its record, also when the walk throws.
        ControlsOff off(ds);
        // SetCurrentRowSelected works on the record under the cursor, so moving the cursor is what
        // picks the record. The first one added also clears a selection of another kind.
        for (ds->First(); !ds->Eof(); ds->Next()) SetCurrentRowSelected(true);
    }
}

// ---- columns -------------------------------------------------------------------------------------

void TKestDBGridSelectionCols::Add(TKestColumn* column) {
    const int index = column->Index();
    // Inserts before the first column with a higher index, which keeps the list in grid order:
    // adding 3 to 1, 4 gives 1, 3, 4. Duplicates are not checked here; callers test contains
    // first.
    auto it = std::find_if(begin(), end(), [&](TKestColumn* c) { return c->Index() > index; });
    insert(it, column);
    grid_->InvalidateCol(grid_->DataToRawColumn(index));
}

void TKestDBGridSelectionCols::Remove(TKestColumn* column) {
    removeAll(column);
    grid_->InvalidateCol(grid_->DataToRawColumn(column->Index()));
}

void TKestDBGridSelectionCols::Clear() {
    for (TKestColumn* c : *this) grid_->InvalidateCol(grid_->DataToRawColumn(c->Index()));
    QList<TKestColumn*>::clear();
    // shiftEnd_ may keep its old value: SelectShift reads it only while an anchor is set, and
    // Select and InvertSelect set the two together.
    anchor_ = nullptr;
}

void TKestDBGridSelectionCols::SetTypeFromList() {
    grid_->GridSelection().SetSelectionType(isEmpty() ? ST::gstNon : ST::gstColumns);
}

void TKestDBGridSelectionCols::Select(TKestColumn* column, bool keep) {
    TKestDBGridSelection& sel = grid_->GridSelection();
    if (sel.SelectionType() != ST::gstColumns) sel.Clear();
    if (!keep) Clear();
    if (!contains(column)) Add(column);
    // Set after Clear, which resets the anchor.
    anchor_ = column;
    shiftEnd_ = column;
    sel.SetSelectionType(ST::gstColumns);
}

void TKestDBGridSelectionCols::InvertSelect(TKestColumn* column) {
    TKestDBGridSelection& sel = grid_->GridSelection();
    if (sel.SelectionType() != ST::gstColumns) sel.Clear();
    if (contains(column)) Remove(column);
    else Add(column);
    // The column becomes the anchor even when it was just deselected; SelectShift with byAnchor
    // then deselects the range instead of selecting it.
    anchor_ = column;
    shiftEnd_ = column;
    SetTypeFromList();
}

// Moves the end of a range whose fixed end is the anchor. Only the columns between the former end
// s and the new end n are visited, so columns selected elsewhere stay as they are.
void TKestDBGridSelectionCols::SelectShift(TKestColumn* column, bool byAnchor) {
    TKestDBGridSelection& sel = grid_->GridSelection();
    if (sel.SelectionType() != ST::gstColumns) sel.Clear();
    if (!anchor_) {
        Select(column, true);
        shiftEnd_ = column;
        SetTypeFromList();
        return;
    }
    const int a = anchor_->Index();
    const int s = shiftEnd_ ? shiftEnd_->Index() : a;
    const int n = column->Index();
    int from = n, to = n, step = 1, toggleAt = -1;
    bool selecting = true;
    // With a = 2 and s = 4, n = 6 selects 4 to 6. With a = 2 and s = 6, n = 4 shrinks the range by
    // removing 6 and 5. With a = 4 and s = 6, n = 2 crosses the anchor: 6 and 5 are removed, then
    // selecting turns on at 4 and adds 3 and 2. The branches for a > s mirror these.
    if (a < s && s < n) {
        from = s, to = n, step = 1;
    } else if (a < s && s > n) {
        if (n >= a) from = s, to = n + 1, step = -1, selecting = false;
        else from = s, to = n, step = -1, selecting = false, toggleAt = a;
    } else if (a > s && s > n) {
        from = s, to = n, step = -1;
    } else if (a > s && s < n) {
        if (n <= a) from = s, to = n - 1, step = 1, selecting = false;
        else from = s, to = n, step = 1, selecting = false, toggleAt = a;
    } else if (a == s) {
        from = a, to = n, step = n >= a ? 1 : -1;
    }
    // Extending from an anchor that is not selected itself deselects the range.
    const bool onlyDeselect = byAnchor && !contains(anchor_);
    TKestDBGridColumns* all = grid_->Columns();
    for (int i = from;; i += step) {
        if (i == toggleAt) selecting = !selecting;
        if (i >= 0 && i < all->Count()) {
            TKestColumn* c = all->Items(i);
            if (selecting && !onlyDeselect) {
                // Hidden columns inside the range are not added, but the branch below removes them
                // if they are selected.
                if (c->Visible() && !contains(c)) Add(c);
            } else if (c != anchor_ && contains(c)) {
                Remove(c);
            }
        }
        // Tested after the step so that the end column is handled too; step points from from
        // towards to, so they meet.
        if (i == to) break;
    }
    shiftEnd_ = column;
    SetTypeFromList();
}

// Compares pointers only and reads nothing from the column, which may be on its way out. The
// result tells whether it was selected; the anchor and range end are dropped either way.
bool TKestDBGridSelectionCols::Forget(const TKestColumn* column) {
    if (anchor_ == column) anchor_ = nullptr;
    if (shiftEnd_ == column) shiftEnd_ = nullptr;
    return removeAll(const_cast<TKestColumn*>(column)) > 0;
}

void TKestDBGridSelectionCols::Refresh() {
    TKestDBGridColumns* all = grid_->Columns();
    // Dropped before sorting, so that Index() is asked only of columns the grid still has. The
    // sort is needed because moving columns changes their indexes.
    removeIf([&](TKestColumn* c) { return all->IndexOf(c) < 0; });
    std::sort(begin(), end(), [](TKestColumn* x, TKestColumn* y) { return x->Index() < y->Index(); });
}

// ---- rectangle -------------------------------------------------------------------------------------

bool TKestDBGridSelectionRect::CheckState() const {
    data::TDataSource* src = grid_->DataSource();
    return src && src->DataSet() && grid_->DataLink()->Active();
}

bool TKestDBGridSelectionRect::CornersValid() const {
    const data::TDataSet* ds = CheckState() ? grid_->DataLink()->DataSet() : nullptr;
    return ds && ds->BookmarkValid(anchor_.Row) && ds->BookmarkValid(shift_.Row);
}

TBookmark TKestDBGridSelectionRect::TopRow() const {
    if (!CheckState()) RaiseGridError(QStringLiteral("Error in TKestDBGridSelectionRect.GetTopRow"));
    // When both corners are on one record, this and BottomRow both give the anchor's row.
    return grid_->SelectedRows().Compare(anchor_.Row, shift_.Row) < 1 ? anchor_.Row : shift_.Row;
}

TBookmark TKestDBGridSelectionRect::BottomRow() const {
    if (!CheckState()) RaiseGridError(QStringLiteral("Error in TKestDBGridSelectionRect.GetBottomRow"));
    return grid_->SelectedRows().Compare(anchor_.Row, shift_.Row) < 0 ? shift_.Row : anchor_.Row;
}

int TKestDBGridSelectionRect::LeftCol() const {
    if (!CheckState()) RaiseGridError(QStringLiteral("Error in TKestDBGridSelectionRect.GetLeftCol"));
    return std::min(anchor_.Col, shift_.Col);
}

int TKestDBGridSelectionRect::RightCol() const {
    if (!CheckState()) RaiseGridError(QStringLiteral("Error in TKestDBGridSelectionRect.GetRightCol"));
    return std::max(anchor_.Col, shift_.Col);
}

bool TKestDBGridSelectionRect::DataCellSelected(int dataCol, TBookmark b) const {
    if (!CheckState()) RaiseGridError(QStringLiteral("Error in function TKestDBGridSelectionRect.CellSelected"));
    const TKestBookmarkList& rows = grid_->SelectedRows();
    // Records are compared in data set order and all four edges count as inside. With corners at
    // column 3 of the second record and column 1 of the fifth, column 2 of the third is selected
    // and column 0 is not.
    return rows.Compare(TopRow(), b) <= 0 && rows.Compare(b, BottomRow()) <= 0 &&
           LeftCol() <= dataCol && dataCol <= RightCol();
}

void TKestDBGridSelectionRect::Clear() {
    anchor_ = TDBCell{};
    shift_ = TDBCell{};
    grid_->InvalidateGrid();
}

void TKestDBGridSelectionRect::Select(int dataCol, TBookmark b, bool extend) {
    TKestDBGridSelection& sel = grid_->GridSelection();
    if (sel.SelectionType() != ST::gstRectangle) sel.Clear();
    // A column of -1 means no anchor yet. A single cell leaves the kind at none but keeps its
    // anchor, and clearing another kind does not touch it: after Select(2, b, false), Select(4, c,
    // true) spans columns 2 to 4.
    if (anchor_.Col == -1 || !extend) anchor_ = TDBCell{dataCol, b};
    shift_ = TDBCell{dataCol, b};
    // One cell is no selection.
    sel.SetSelectionType(anchor_ == shift_ ? ST::gstNon : ST::gstRectangle);
    // Whole-grid repaint: the rectangle's rows are found by bookmark, not by screen row.
    grid_->InvalidateGrid();
}

// ---- the selection ---------------------------------------------------------------------------------

TKestDBGridSelection::TKestDBGridSelection(TKestCustomDBGrid* grid) : grid_(grid), columns_(grid), rect_(grid) {}

TKestBookmarkList& TKestDBGridSelection::Rows() { return grid_->SelectedRows(); }

void TKestDBGridSelection::SetSelectionType(ST t) {
    if (t == type_) return;
    // Written before the editor calls, so code reached from them sees the new kind. An
    // always-shown editor returns only when nothing is selected; any other change hides it.
    type_ = t;
    if (t == ST::gstNon && grid_->Options().Has(TDBGridOption::dgAlwaysShowEditor)) grid_->ShowEditor();
    else grid_->HideEditor();
}

// Records and the whole-grid kind ignore dataCol, while a rectangle or a column selection answers
// false for a negative one.
bool TKestDBGridSelection::DataCellSelected(int dataCol, TBookmark b) const {
    switch (type_) {
    case ST::gstRecordBookmarks: {
        int i = 0;
        return grid_->SelectedRows().Find(b, i);
    }
    case ST::gstRectangle: return dataCol >= 0 && rect_.DataCellSelected(dataCol, b);
    case ST::gstColumns:
        return dataCol >= 0 && dataCol < grid_->Columns()->Count() &&
               columns_.contains(grid_->Columns()->Items(dataCol));
    case ST::gstAll: return true;
    case ST::gstNon: return false;
    }
    return false;
}

// Empties only the helper of the current kind. Unlike SetSelectionType it does not stop when the
// kind is already none, so an always-shown editor is brought up in that case too.
void TKestDBGridSelection::Clear() {
    switch (type_) {
    case ST::gstRecordBookmarks: grid_->SelectedRows().Clear(); break;
    case ST::gstRectangle: rect_.Clear(); break;
    case ST::gstColumns: columns_.Clear(); break;
    case ST::gstAll: grid_->InvalidateGrid(); break;
    case ST::gstNon: break;
    }
    type_ = ST::gstNon;
    if (grid_->Options().Has(TDBGridOption::dgAlwaysShowEditor)) grid_->ShowEditor();
}

void TKestDBGridSelection::SelectAll() {
    if (type_ == ST::gstAll) return;
    if (type_ != ST::gstNon) Clear();
    // No list is filled for this kind: DataCellSelected simply answers true while it is set.
    SetSelectionType(ST::gstAll);
    grid_->InvalidateGrid();
}

// Ends a record or column selection whose list has run empty; a rectangle or a whole-grid
// selection is left alone. It sets the kind directly and does not touch the editor.
void TKestDBGridSelection::UpdateState() {
    if ((type_ == ST::gstRecordBookmarks && grid_->SelectedRows().Count() == 0) ||
        (type_ == ST::gstColumns && columns_.isEmpty())) {
        type_ = ST::gstNon;
        grid_->InvalidateGrid();
    }
}

void TKestDBGridSelection::Refresh() {
    if (type_ == ST::gstRecordBookmarks) {
        grid_->SelectedRows().Refresh();
    } else if (type_ == ST::gstColumns && columns_.isEmpty()) {
        type_ = ST::gstNon;
        grid_->InvalidateGrid();
    }
}

void TKestDBGridSelection::LinkActive(bool v) {
    // This clears the selected records and stores the new link state; the Clear after it ends
    // whatever other kind is left.
    grid_->SelectedRows().SetLinkActive(v);
    Clear();
}

void TKestDBGridSelection::RecordsChanged() {
    if (grid_->SelectedRows().DropDeleted()) {
        UpdateState();
        grid_->InvalidateGrid();
    }
    // A rectangle is known only by its two corner records, so losing either one ends it, while
    // losing a record between them does not.
    if (type_ == ST::gstRectangle && !rect_.CornersValid()) Clear();
}

void TKestDBGridSelection::ColumnFreed(const TKestColumn* column) {
    // An unselected column changes nothing on screen, but Forget has still dropped it as anchor or
    // range end.
    if (!columns_.Forget(column)) return;
    UpdateState();
    grid_->InvalidateGrid();
}

}  // namespace grid
