#include "grid/kest_columns.h"

#include <algorithm>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/grid_step.h"
#include "grid/kest_db_grid.h"

namespace grid {

TKestDBGridColumns::~TKestDBGridColumns() {
    ++updateCount_;  // no notifications while the grid goes away
    FreeAll();
    TGridStep::Forget(this);
    retired_.clear();
}

// Each column leaves the list before it is freed: what a freed column tells the grid may walk
// the list, and must meet only living columns there.
void TKestDBGridColumns::FreeAll() {
    while (!items_.empty()) {
        TKestColumn* c = items_.back();
        items_.pop_back();
        delete c;
    }
}

TKestColumn* TKestDBGridColumns::Items(int i) const {
    if (i < 0 || i >= Count()) throw data::Exception(QStringLiteral("List index out of bounds (%1)").arg(i));
    return items_[size_t(i)];
}

TKestColumn* TKestDBGridColumns::Add() { return AddItem(new TKestColumn); }

TKestColumn* TKestDBGridColumns::AddItem(TKestColumn* column) {
    try {
        column->Construct(this);
    } catch (...) {
        // Construct put the column into the list before the error; take it out again.
        const auto it = std::find(items_.begin(), items_.end(), column);
        if (it != items_.end()) items_.erase(it);
        delete column;
        throw;
    }
    return column;
}

// A column deleted or cleared by the program may be the one a step of the grid is drawing or
// handling (the program deletes it from a handler of that step): it is retired, not freed.
void TKestDBGridColumns::Delete(int i) { Retire(i); }

void TKestDBGridColumns::Retire(int i) {
    TKestColumn* c = Items(i);
    items_.erase(items_.begin() + i);
    if (grid_) {
        grid_->ColumnFreed(c);
        grid_->ColumnsRenumbered([i](int k) { return k < i ? k : k == i ? -1 : k - 1; });
    }
    c->calcLink_->Connect(nullptr);
    c->collection_ = nullptr;
    c->field_ = nullptr;
    if (!grid_) {
        // No grid, no step of it that could hold the column.
        delete c;
        Changed(nullptr);
        return;
    }
    retired_.emplace_back(c);
    TGridStep::Release(this, [this] { FreeRetired(); });
    Changed(nullptr);
}

void TKestDBGridColumns::RetireAll() {
    if (items_.empty()) return;
    BeginUpdate();
    while (!items_.empty()) Retire(Count() - 1);
    EndUpdate();
}

void TKestDBGridColumns::FreeRetired() { retired_.clear(); }

void TKestDBGridColumns::Clear() { RetireAll(); }

// From the end: the columns asked for most are those just added.
int TKestDBGridColumns::IndexOf(const TKestColumn* c) const {
    const auto it = std::find(items_.rbegin(), items_.rend(), c);
    return it == items_.rend() ? -1 : int(items_.rend() - it) - 1;
}

void TKestDBGridColumns::Move(int from, int to) {
    if (from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    TKestColumn* c = items_[size_t(from)];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, c);
    if (grid_) {
        grid_->ColumnsRenumbered([from, to](int k) { return MovedIndex(k, from, to); });
        grid_->ColumnOrderChanged();
    }
    Changed(nullptr);
}

void TKestDBGridColumns::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    if (updateCount_ == 0) Update(nullptr);
}

TDBGridColumnsState TKestDBGridColumns::State() const {
    if (items_.empty() || dynamic_cast<TPassthroughColumn*>(items_.front())) return TDBGridColumnsState::csDefault;
    return TDBGridColumnsState::csCustomized;
}

void TKestDBGridColumns::SetState(TDBGridColumnsState s) {
    if (s == State()) return;
    if (s == TDBGridColumnsState::csDefault) Clear();
    else RebuildColumns();
}

void TKestDBGridColumns::RebuildColumns() {
    data::TDataSet* ds = grid_ ? grid_->DataLink()->DataSet() : nullptr;
    if (!ds) {
        Clear();
        return;
    }
    grid_->BeginLayout();
    try {
        Clear();
        for (int i = 0; i < ds->FieldCount(); ++i) Add()->SetFieldName(ds->Fields(i)->FieldName());
    } catch (...) {
        grid_->EndLayout();
        throw;
    }
    grid_->EndLayout();
}

void TKestDBGridColumns::RestoreDefaults() {
    BeginUpdate();
    for (TKestColumn* c : items_) c->RestoreDefaults();
    EndUpdate();
}

void TKestDBGridColumns::Update(TKestColumn* item) {
    if (!grid_ || grid_->IsLoading()) return;
    if (item) {
        const int raw = grid_->DataToRawColumn(item->Index());
        grid_->InvalidateCol(raw);
        if (!(grid_->AutoFitColWidths() && !grid_->IsDesigning())) {
            const int w = item->Visible() ? item->Width()
                          : (grid_->Options().Has(TDBGridOption::dgColLines) ? -1 : 0);
            if (raw < grid_->ColCount() && grid_->ColWidth(raw) != w) grid_->ShowColumnWidth(raw, w);
        }
    }
    const int sel = grid_->SelectedIndex();
    if (sel >= 0 && sel < Count() && !items_[size_t(sel)]->Visible() && !grid_->VisibleColumns().isEmpty())
        grid_->SetSelectedIndex(grid_->VisibleColumns().first()->Index());
    // One column's own change lays out only what depends on it at once (adding columns one by
    // one with their settings costs each column the same, however many there are).
    if (item && item->Collection() == this) grid_->ColumnChanged(item);
    else grid_->LayoutChanged();
}

}  // namespace grid
