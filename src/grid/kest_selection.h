#pragma once
// What the user selected in a grid: whole records (the bookmark list), whole columns, one
// rectangle of cells, or everything. Records are named by the data set's bookmarks, which stay
// with a record while it lives, whatever is inserted or deleted around it; the data set
// orders them as the records stand.
#include <QList>
#include <vector>

#include "data/dataset.h"
#include "grid/grid_types.h"
#include "grid/kest_types.h"

namespace grid {

class TKestCustomDBGrid;
class TKestColumn;
class TKestDBGridSelection;

enum class TKestDBGridSelectionType { gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll };

using TBookmark = data::TBookmark;  // 0: none

struct TDBCell {
    int Col = -1;
    TBookmark Row = 0;
    bool operator==(const TDBCell&) const = default;
};

class TKestBookmarkList {
public:
    explicit TKestBookmarkList(TKestCustomDBGrid* grid) : grid_(grid) {}
    int Count() const { return int(list_.size()); }
    TBookmark Items(int i) const { return list_.at(size_t(i)); }
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool v);
    void Clear();
    // Deletes the selected records from the data set, the last one first.
    void Delete();
    bool Find(TBookmark b, int& index) const;
    int IndexOf(TBookmark b) const;
    bool Refresh();
    void SelectAll();
    bool LinkActive() const { return linkActive_; }
    void SetLinkActive(bool v);
    TBookmark CurrentRow() const;
    // The data set's order of the two records.
    int Compare(TBookmark a, TBookmark b) const;
    // Lets go of the records the data set no longer holds; true when any went.
    bool DropDeleted();

private:
    data::TDataSet* DataSet() const;
    TKestCustomDBGrid* grid_;
    std::vector<TBookmark> list_;
    bool linkActive_ = false;
};

class TKestDBGridSelectionCols : public QList<TKestColumn*> {
public:
    explicit TKestDBGridSelectionCols(TKestCustomDBGrid* grid) : grid_(grid) {}
    void Add(TKestColumn* column);
    void Clear();
    void Select(TKestColumn* column, bool keep);
    void InvertSelect(TKestColumn* column);
    void SelectShift(TKestColumn* column, bool byAnchor);
    void Refresh();
    // The column is being freed: it leaves the list, and the anchor and shift end when it is
    // one of them. True when it was listed.
    bool Forget(const TKestColumn* column);
    TKestColumn* Anchor() const { return anchor_; }
    TKestColumn* ShiftEnd() const { return shiftEnd_; }

private:
    void Remove(TKestColumn* column);
    void SetTypeFromList();
    TKestCustomDBGrid* grid_;
    TKestColumn* anchor_ = nullptr;
    TKestColumn* shiftEnd_ = nullptr;
};

class TKestDBGridSelectionRect {
public:
    explicit TKestDBGridSelectionRect(TKestCustomDBGrid* grid) : grid_(grid) {}
    void Clear();
    void Select(int dataCol, TBookmark b, bool extend);
    bool DataCellSelected(int dataCol, TBookmark b) const;
    TBookmark TopRow() const;
    TBookmark BottomRow() const;
    int LeftCol() const;
    int RightCol() const;
    TDBCell AnchorCell() const { return anchor_; }
    TDBCell ShiftCell() const { return shift_; }
    bool CheckState() const;
    // Whether both corners still name records of the data set.
    bool CornersValid() const;

private:
    TKestCustomDBGrid* grid_;
    TDBCell anchor_;
    TDBCell shift_;
};

class TKestDBGridSelection {
public:
    explicit TKestDBGridSelection(TKestCustomDBGrid* grid);
    TKestDBGridSelectionType SelectionType() const { return type_; }
    void SetSelectionType(TKestDBGridSelectionType t);
    // Sets the type without the editor's handling, as the record list does.
    void SetTypeDirect(TKestDBGridSelectionType t) { type_ = t; }
    TKestBookmarkList& Rows();
    TKestDBGridSelectionCols& Columns() { return columns_; }
    TKestDBGridSelectionRect& Rect() { return rect_; }
    bool DataCellSelected(int dataCol, TBookmark b) const;
    void Clear();
    void SelectAll();
    void Refresh();
    void UpdateState();
    void LinkActive(bool v);
    // The data set's records came or went: deleted records leave the selection, and a
    // rectangle one of whose corners was deleted goes.
    void RecordsChanged();
    // A column is being freed: no list of the selection keeps it.
    void ColumnFreed(const TKestColumn* column);

private:
    TKestCustomDBGrid* grid_;
    TKestDBGridSelectionCols columns_;
    TKestDBGridSelectionRect rect_;
    TKestDBGridSelectionType type_ = TKestDBGridSelectionType::gstNon;
};

}  // namespace grid
