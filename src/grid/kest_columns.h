#pragma once
// The grid's ordered set of columns, and the small typed list of column references the grid
// keeps for its visible and sort-marked columns.
#include <QIODevice>
#include <QList>
#include <memory>
#include <vector>

#include "grid/kest_column.h"

namespace grid {

class TKestDBGridColumns {
public:
    explicit TKestDBGridColumns(TKestCustomDBGrid* grid) : grid_(grid) {}
    ~TKestDBGridColumns();
    TKestDBGridColumns(const TKestDBGridColumns&) = delete;
    TKestDBGridColumns& operator=(const TKestDBGridColumns&) = delete;

    TKestCustomDBGrid* Grid() const { return grid_; }
    int Count() const { return int(items_.size()); }
    TKestColumn* Items(int i) const;
    TKestColumn* operator[](int i) const { return Items(i); }
    void SetItems(int i, const TKestColumn& source) { Items(i)->Assign(source); }
    TKestColumn* Add();
    // Takes a new, not yet constructed column of any column class and adds it.
    TKestColumn* AddItem(TKestColumn* column);
    // Delete and Clear retire the columns they drop (below).
    void Delete(int i);
    void Clear();
    // How a column leaves a grid's list, by the program or by the layout dropping generated
    // columns: it leaves the list and the grid's lists at once but is freed only once no step
    // of a grid is running (TGridStep), since it may have been dropped inside a setter of that
    // very column, or inside a handler the grid called while painting or handling it, and the
    // caller goes on with it afterwards. A dropped column belongs to no grid any more: its
    // setters change only the column itself.
    void Retire(int i);
    void RetireAll();
    void FreeRetired();
    int IndexOf(const TKestColumn* c) const;
    void Move(int from, int to);

    TDBGridColumnsState State() const;
    void SetState(TDBGridColumnsState s);
    void RebuildColumns();
    void RestoreDefaults();
    // The column set as a stream or file (kest_column_stream.cpp); loading replaces every column
    // by one that takes the read values through the column's Assign.
    void SaveToStream(QIODevice& stream) const;
    void SaveToFile(const QString& fileName) const;
    void LoadFromStream(QIODevice& stream);
    void LoadFromFile(const QString& fileName);
    void Assign(const TKestDBGridColumns& source);

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // Runs when a column changed outside an update bracket (item nullptr: all of them).
    void Update(TKestColumn* item);
    void Changed(TKestColumn* item) {
        if (updateCount_ == 0) Update(item);
    }

private:
    friend class TKestColumn;
    void InsertItem(TKestColumn* c) { items_.push_back(c); }
    void FreeAll();

    TKestCustomDBGrid* grid_;
    std::vector<TKestColumn*> items_;
    std::vector<std::unique_ptr<TKestColumn>> retired_;
    int updateCount_ = 0;
};

// Never owns the columns it lists.
class TKestColumnsList : public QList<TKestColumn*> {
public:
    TKestColumn* Columns(int i) const { return at(i); }
    void SetColumns(int i, TKestColumn* c) { (*this)[i] = c; }
};

}  // namespace grid
