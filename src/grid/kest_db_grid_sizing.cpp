// Column widths: the frozen columns sized at their titles, widths the user dragged written back
// into the columns, columns moved by their titles, and fitting the visible columns to the client
// width by their shares (auto-fit base widths).
#include <QHash>
#include <QSet>
#include <algorithm>

#include "grid/kest_db_grid.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;

namespace {

// a * b / c rounded to the nearest whole number, as the width shares are scaled; a share of
// nothing (c = 0) gives nothing rather than a division by zero.
int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const long long n = static_cast<long long>(a) * b;
    const long long half = (c > 0 ? c : -c) / 2;
    const long long r = ((n < 0) != (c < 0)) ? (n - half) / c : (n + half) / c;
    return static_cast<int>(r);
}

}  // namespace

// ---- frozen columns ---------------------------------------------------------------------------

void TKestCustomDBGrid::CalcFrozenSizingState(int x, int y, TKestDBGridState& state, int& column, int& position,
                                              int& offset) const {
    state = TKestDBGridState::dgsNormal;
    column = -1;
    if (!GridOptions().Has(TGridOption::goColSizing)) return;
    int titleBottom = 0;
    for (int r = 0; r < titleOffset_; ++r) titleBottom += RowHeights(r) + (options_.Has(O::dgRowLines) ? GridLineWidth() : 0);
    if (y < 0 || y >= titleBottom) return;
    int zoneLeft = 0, zoneWidth = 0;
    BorderZone(zoneLeft, zoneWidth);
    const auto inZone = [&](int border) { return x >= border - zoneLeft && x < border - zoneLeft + zoneWidth; };
    bool beyond = false;
    for (int c = indicatorOffset_; c < FixedCols(); ++c) {
        const int start = ColumnStart(c);
        if (ColWidth(c) < 0 || start < 0) continue;
        const int border = start + ColWidth(c);
        if (border > GridWidth()) {
            column = c;
            beyond = true;
            break;
        }
        if (inZone(border)) {
            state = TKestDBGridState::dgsColSizing;
            position = border;
            offset = border - x;
            column = c;
            return;
        }
    }
    // A frozen area wider than the view is sized at the view's right edge.
    if (beyond && ClientWidth() == GridWidth() && x >= ClientWidth() - zoneLeft && x < ClientWidth()) {
        state = TKestDBGridState::dgsColSizing;
        position = ClientWidth();
        offset = ClientWidth() - x;
    }
}

bool TKestCustomDBGrid::FrozenSizing(int x, int y) const {
    if (gridMouseState_ != TKestDBGridState::dgsNormal) return true;
    TKestDBGridState state;
    int column = 0, position = 0, offset = 0;
    CalcFrozenSizingState(x, y, state, column, position, offset);
    return state == TKestDBGridState::dgsColSizing;
}

// ---- widths the user or the code set -------------------------------------------------------------

void TKestCustomDBGrid::ShowColumnWidth(int rawCol, int width) {
    const bool was = std::exchange(widthFromColumn_, true);
    try {
        SetColWidth(rawCol, width);
    } catch (...) {
        widthFromColumn_ = was;
        throw;
    }
    widthFromColumn_ = was;
}

void TKestCustomDBGrid::ColWidthsChanged() {
    TCustomGrid::ColWidthsChanged();
    if (widthFromColumn_) return;
    if (!dataLink_->Active() && columns_->State() != TDBGridColumnsState::csCustomized) return;
    if (!AcquireLayoutLock()) return;
    try {
        // Each column's place in the collection, found once for all of them.
        QHash<const TKestColumn*, int> index;
        for (int i = 0; i < columns_->Count(); ++i) {
            index.insert(columns_->Items(i), i);
            const int raw = DataToRawColumn(i);
            if (columns_->Items(i)->Visible()) SetColWidth(raw, columns_->Items(i)->AllowableWidth(ColWidth(raw)));
        }
        const bool fitting = autoFitColWidths_ && !IsDesigning();
        for (int k = 0; k < visibleColumns_.size(); ++k) {
            TKestColumn* c = visibleColumns_[k];
            // Money columns take their width from their digits; fixed-width columns keep theirs.
            if (!IsDesigning() && (c->DisplayStyle() == TKestDisplayStyle::dsMoney || c->FixedWidth())) continue;
            const int w = ColWidth(DataToRawColumn(index.value(c, c->Index())));
            if (!fitting) {
                c->SetWidth(w);
                continue;
            }
            if (c->Width() == w) continue;
            if (optionsEx_.Has(OX::dghResizeWholeRightPart)) {
                ResizeWholeRightPart(c, w);
            } else if (!c->AutoFitColWidth()) {
                c->SetWidth(w);
            } else {
                // The dragged column takes its new share from its right neighbour.
                const int old = c->InitWidth();
                c->SetInitWidth(MulDiv(old, w, c->Width()));
                if (k + 1 < visibleColumns_.size()) {
                    TKestColumn* next = visibleColumns_[k + 1];
                    next->SetInitWidth(std::max(next->InitWidth() + old - c->InitWidth(), 0));
                }
            }
        }
    } catch (...) {
        EndLayout();
        throw;
    }
    EndLayout();
}

void TKestCustomDBGrid::ResizeWholeRightPart(TKestColumn* column, int newWidth) {
    const int delta = newWidth - column->Width();
    if (column->AutoFitColWidth()) column->SetInitWidth(MulDiv(newWidth, column->InitWidth(), column->Width()));
    else column->SetWidth(newWidth);
    const int k = visibleColumns_.indexOf(column);
    int rest = 0;
    for (int j = k + 1; j < visibleColumns_.size(); ++j)
        if (visibleColumns_[j]->AutoFitColWidth()) rest += visibleColumns_[j]->Width();
    for (int j = k + 1; j < visibleColumns_.size(); ++j) {
        TKestColumn* c = visibleColumns_[j];
        if (c->AutoFitColWidth()) c->SetInitWidth(std::max(MulDiv(rest - delta, c->InitWidth(), rest), 1));
    }
}

// ---- fitting to the client width -------------------------------------------------------------------

void TKestCustomDBGrid::AutoFitColumns() {
    QSet<TKestColumn*> passed;  // columns a width limit stopped: they keep that width
    const auto isFree = [&](TKestColumn* c) { return c->AutoFitColWidth() && !passed.contains(c); };
    int available = 0;
    int used = 0;
    for (int pass = 0; pass < visibleColumns_.size(); ++pass) {
        UpdateScrollBar();
        int fixedSum = 0;
        int baseSum = 0;
        for (TKestColumn* c : visibleColumns_) {
            if (isFree(c)) baseSum += c->InitWidth();
            else fixedSum += c->Width();
        }
        available = std::max(std::max(ClientWidth(), minAutoFitWidth_) - fixedSum, 0);
        if (options_.Has(O::dgIndicator)) available -= ColWidth(0);
        // One pixel per column line, and one more for the indicator's.
        if (options_.Has(O::dgColLines)) available -= int(visibleColumns_.size());
        if (options_.Has(O::dgIndicator) && options_.Has(O::dgColLines)) available -= 1;
        used = 0;
        bool changed = false;
        QList<TKestColumn*> stopped;
        for (TKestColumn* c : visibleColumns_) {
            if (!isFree(c)) continue;
            const int w = MulDiv(c->InitWidth(), available, baseSum);
            c->SetWidth(w);
            if (c->Width() != w) {
                stopped.append(c);
                changed = true;
            }
            used += c->Width();
        }
        for (TKestColumn* c : stopped) passed.insert(c);
        if (!changed) break;
    }
    if (used == available) return;
    for (qsizetype k = visibleColumns_.size() - 1; k >= 0; --k) {
        TKestColumn* c = visibleColumns_[k];
        if (!isFree(c)) continue;
        c->SetWidth(std::max(c->Width() + available - used, 0));
        break;
    }
}

void TKestCustomDBGrid::SetAutoFitColWidths(bool v) {
    if (v == autoFitColWidths_) return;
    BeginLayout();
    try {
        autoFitColWidths_ = v;
        if (!IsDesigning()) {
            for (int i = 0; i < columns_->Count(); ++i) {
                TKestColumn* c = columns_->Items(i);
                if (v && !IsLoading()) c->SetInitWidth(c->Width());
                // Switching off gives every column its share back as its width.
                if (!v) c->SetWidth(c->InitWidth());
            }
            SetScrollBars(v ? TScrollStyle::ssNone : TScrollStyle::ssHorizontal);
        }
    } catch (...) {
        EndLayout();
        throw;
    }
    EndLayout();
}

void TKestCustomDBGrid::SetMinAutoFitWidth(int w) {
    minAutoFitWidth_ = w;
    LayoutChanged();
}

// ---- moving columns -----------------------------------------------------------------------------

bool TKestCustomDBGrid::BeginColumnDrag(int&, int&, QPoint) { return optionsEx_.Has(OX::dghColumnDrag); }

void TKestCustomDBGrid::ColumnMoved(int fromIndex, int toIndex) {
    const int from = RawToDataColumn(fromIndex);
    const int to = RawToDataColumn(toIndex);
    if (from < columns_->Count()) {
        columnDragged_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{columnDragged_};
        columns_->Items(from)->SetIndex(to);
    }
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

}  // namespace grid
