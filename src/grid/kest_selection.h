#pragma once
// What the user selected in a grid: whole records (the bookmark list), whole columns, one
// rectangle of cells, or everything. Records are named by their bookmark, here the record's
// 1-based position in the data set, which orders them as the data set does and stays valid
// while the record exists.
#include <QList>
#include <vector>

#include "grid/grid_types.h"
#include "grid/kest_types.h"

namespace grid {

class TKestCustomDBGrid;
class TKestColumn;
class TKestDBGridSelection;

enum class TKestDBGridSelectionType { gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll };

using TBookmark = int;  // 0: none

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
    static int Compare(TBookmark a, TBookmark b) { return a < b ? -1 : (a > b ? 1 : 0); }

private:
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

private:
    TKestCustomDBGrid* grid_;
    TKestDBGridSelectionCols columns_;
    TKestDBGridSelectionRect rect_;
    TKestDBGridSelectionType type_ = TKestDBGridSelectionType::gstNon;
};

}  // namespace grid
