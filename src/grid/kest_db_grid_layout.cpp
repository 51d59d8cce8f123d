// Which columns exist and which are fixed, their widths, and the heights of the title row,
// the data rows, the filler row and the footer rows; the vertical bar's range.
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <QScrollBar>

#include "data/dataset.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_inplace_edit.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;

void TKestCustomDBGrid::InternalLayout() {
    if (IsLoading()) return;
    deferPending_ = false;
    layoutRefused_ = false;

    // A collection that mixes generated and customised columns keeps only the customised ones.
    bool seenDefault = false;
    for (int i = 0; i < columns_->Count(); ++i) {
        const bool isDefault = dynamic_cast<TPassthroughColumn*>(columns_->Items(i)) != nullptr;
        if (isDefault) {
            seenDefault = true;
        } else if (seenDefault) {
            for (int k = columns_->Count() - 1; k >= 0; --k)
                if (dynamic_cast<TPassthroughColumn*>(columns_->Items(k))) columns_->Retire(k);
            break;
        }
    }

    indicatorOffset_ = options_.Has(O::dgIndicator) ? 1 : 0;
    dataLink_->ClearMapping();
    if (dataLink_->Active()) DefineFieldMap();

    const bool customized = columns_->State() == TDBGridColumnsState::csCustomized;
    if (customized) {
        for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->ResetFieldBinding();
    } else {
        if (!dataLink_->Active() && dataLink_->DefaultFields()) {
            columns_->RetireAll();
        } else {
            for (int i = columns_->Count() - 1; i >= 0; --i) {
                data::TField* f = columns_->Items(i)->Field();
                bool mapped = false;
                for (int j = 0; f && j < dataLink_->FieldCount(); ++j) mapped = mapped || dataLink_->Fields(j) == f;
                if (!mapped) columns_->Retire(i);
            }
        }
        const int fieldCount = dataLink_->FieldCount();
        const int n = std::max(fieldCount, (fieldCount == 0 && columns_->Count() == 0) ? 1 : 0);
        for (int j = 0; j < n; ++j) {
            data::TField* f = dataLink_->Fields(j);
            TKestColumn* column = nullptr;
            for (int k = j; f && k < columns_->Count() && !column; ++k)
                if (columns_->Items(k)->Field() == f) column = columns_->Items(k);
            if (!column) {
                column = columns_->AddItem(new TPassthroughColumn);
                column->SetField(f);
            }
            column->SetIndex(j);
        }
    }

    // Visible columns; hidden columns at the start of the frozen area, or right after it,
    // count as fixed so that the first scrollable column is a visible one.
    visibleColumns_.clear();
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Visible()) visibleColumns_.append(columns_->Items(i));
    int hidden = 0;
    for (int i = 0; i < columns_->Count(); ++i)
        if (!columns_->Items(i)->Visible() && i < frozenColCount_ + hidden) ++hidden;
    for (int i = frozenColCount_ + hidden; i < columns_->Count() && !columns_->Items(i)->Visible(); ++i) ++hidden;
    if (visibleColumns_.isEmpty()) --hidden;

    SetColCount(std::max(columns_->Count() + indicatorOffset_, 1));
    // A new fixed count sends a current cell among the fixed columns to the first scrollable
    // one. Frozen columns hold the current cell too: the user's cell stays on its column while
    // that column shows, or what is typed next goes to another field.
    const int current = Col();
    if (!dataLink_->Active() && !customized) SetFixedCols(indicatorOffset_ + std::max(hidden, 0));
    else SetFixedCols(indicatorOffset_ + frozenColCount_ + std::max(hidden, 0));
    if (Col() != current && current >= indicatorOffset_ && current - indicatorOffset_ < columns_->Count() &&
        columns_->Items(current - indicatorOffset_)->Visible())
        MoveColRow(current, Row(), false, false);
    // The indicator is never the current cell, whichever option or frozen count changed.
    if (Col() < indicatorOffset_ && ColCount() > indicatorOffset_) MoveColRow(indicatorOffset_, Row(), true, false);
    titleOffset_ = options_.Has(O::dgTitles) ? 1 : 0;

    const QFontMetrics fm(font());
    const int lineHeight = fm.height();
    const int base = 3 + (options_.Has(O::dgRowLines) ? GridLineWidth() : 0);
    int rowHeight = (rowHeight_ > 0 || rowLines_ > 0) ? (fm.height() + fm.leading()) * rowLines_ + rowHeight_
                                                      : lineHeight + base;
    if (optionsEx_.Has(OX::dghFitRowHeightToText)) {
        const int h = rowHeight - base;
        const int q = h / lineHeight;
        const int r = h % lineHeight;
        rowHeight = (r <= lineHeight / 2 && q != 0) ? q * lineHeight + base : (q + 1) * lineHeight + base;
        rowLines_ = (rowHeight - base) / lineHeight;
        rowHeight_ = base;
    }
    SetDefaultRowHeight(rowHeight);
    multiLineRows_ = fm.height() + fm.leading() + 4 < rowHeight;

    // The title font that needs the most room decides the title row.
    QFont tallest = titleFont_;
    int tallestHeight = columns_->Count() == 0 ? QFontMetrics(titleFont_).height() : 0;
    // Measured once per font: the columns mostly share one.
    QFont measured;
    int measuredHeight = -1;
    for (int i = 0; i < columns_->Count(); ++i) {
        const QFont f = columns_->Items(i)->Title()->Font();
        if (measuredHeight < 0 || !(f == measured)) {
            measured = f;
            measuredHeight = QFontMetrics(f).height();
        }
        const int h = measuredHeight;
        if (h > tallestHeight) {
            tallestHeight = h;
            tallest = f;
        }
    }
    if (options_.Has(O::dgTitles)) SetRowHeights(0, tallestHeight + 4);

    SetScrollBars(horzScrollBar_->Visible() && !autoFitColWidths_ ? TScrollStyle::ssHorizontal
                                                                   : TScrollStyle::ssNone);
    SetColumnAttributes();
    if (autoFitColWidths_ && !IsDesigning()) AutoFitColumns();
    if (options_.Has(O::dgTitles) && (titleHeight_ != 0 || titleLines_ != 0)) {
        const QFontMetrics tfm(tallest);
        const int h = titleLines_ * tfm.height() + tfm.leading() + 2 + titleHeight_ +
                      (options_.Has(O::dgRowLines) ? 1 : 0);
        SetRowHeights(0, h);
    }
    if (options_.Has(O::dgTitles) && multiTitle_) {
        BuildTitleTree();
    } else {
        titleRoot_.FreeAllChild();
        titleLeafs_.clear();
    }
    SetColumnAttributes();
    if (options_.Has(O::dgRowSelect)) {
        // A whole-row grid keeps the view where the user scrolled it sideways; nothing is
        // painted while the rows are counted again.
        const int left = LeftCol();
        keepingLeftCol_ = true;
        struct Clear {
            bool& flag;
            ~Clear() { flag = false; }
        } clear{keepingLeftCol_};
        try {
            UpdateRowCount();
        } catch (...) {
            SetLeftCol(left);
            throw;
        }
        SetLeftCol(left);
    } else {
        UpdateRowCount();
    }
    UpdateActive();
    InvalidateGrid();
    if (selection_->SelectionType() == TKestDBGridSelectionType::gstColumns) selection_->Columns().Refresh();
}

bool TKestCustomDBGrid::IsTabStop(int dataCol) const {
    return dataCol >= 0 && dataCol < int(tabStops_.size()) && tabStops_[size_t(dataCol)];
}

namespace {

// A lookup field is as read-only as the key field it changes.
bool FieldReadOnly(const data::TField* f) {
    if (f->ReadOnly()) return true;
    if (!f->Lookup()) return false;
    const data::TField* key = f->DataSet() ? f->DataSet()->FindField(f->KeyFields()) : nullptr;
    return !key || key->ReadOnly();
}

}  // namespace

bool TKestCustomDBGrid::TabStopOf(TKestColumn* c) const {
    data::TField* f = c->Field();
    return c->Visible() && dataLink_->Active() && f && !FieldReadOnly(f) &&
           c->DisplayStyle() != TKestDisplayStyle::dsCheckBoxes;
}

void TKestCustomDBGrid::SetColumnAttributes() {
    tabStops_.assign(size_t(columns_->Count()), false);
    for (int i = 0; i < columns_->Count(); ++i) {
        TKestColumn* c = columns_->Items(i);
        tabStops_[size_t(i)] = TabStopOf(c);
        const int raw = i + indicatorOffset_;
        SetColWidth(raw, c->Visible() ? c->Width() : (options_.Has(O::dgColLines) ? -1 : 0));
    }
    if (options_.Has(O::dgIndicator)) SetColWidth(0, indicatorBarWidth_);
}

// A column added at the end of customised columns, to a grid laid out for the others, with
// nothing that weighs every column (fitted widths, multi-level titles, a frozen area it would
// join): the layout would only append it.
bool TKestCustomDBGrid::CanAppendColumn(const TKestColumn* column) const {
    const int n = columns_->Count();
    return layoutLock_ == 0 && updateLock_ == 0 && !IsLoading() && !(autoFitColWidths_ && !IsDesigning()) &&
           !multiTitle_ && n > 0 && frozenColCount_ <= n && !visibleColumns_.isEmpty() &&
           ColCount() == n + indicatorOffset_ && int(tabStops_.size()) == n &&
           columns_->State() == TDBGridColumnsState::csCustomized &&
           !dynamic_cast<const TPassthroughColumn*>(column) && FieldMapCurrent();
}

// The field map holds one entry a column, as the layout of customised columns makes it.
bool TKestCustomDBGrid::FieldMapCurrent() const {
    return !dataLink_->Active() ? dataLink_->FieldCount() == 0
                                : dataLink_->Sparse() && dataLink_->FieldCount() == columns_->Count();
}

void TKestCustomDBGrid::ColumnAppended(TKestColumn* column) {
    Touch();
    const int i = columns_->Count() - 1;
    if (column->Visible()) visibleColumns_.append(column);
    if (dataLink_->Active()) dataLink_->AddMapping(column->FieldName());
    SetColCount(i + 1 + indicatorOffset_);
    tabStops_.push_back(TabStopOf(column));
    ShowColumnWidth(i + indicatorOffset_,
                    column->Visible() ? column->Width() : (options_.Has(O::dgColLines) ? -1 : 0));
    DeferLayout();
}

// What the layout makes of one column's own setting, besides its width, is its tab stop; the
// rest of a layout waits for the event loop. Fitted widths and multi-level titles weigh every
// column, so they lay out at once; under a lock, as the lock says.
void TKestCustomDBGrid::ColumnChanged(TKestColumn* column) {
    const int i = column->Index();
    if ((autoFitColWidths_ && !IsDesigning()) || multiTitle_ || layoutLock_ != 0 || updateLock_ != 0 || i < 0 ||
        i >= int(tabStops_.size()) || ColCount() != columns_->Count() + indicatorOffset_ ||
        columns_->State() != TDBGridColumnsState::csCustomized || !FieldMapCurrent()) {
        LayoutChanged();
        return;
    }
    if (dataLink_->Active()) dataLink_->Remap(i, column->FieldName());
    tabStops_[size_t(i)] = TabStopOf(column);
    DeferLayout();
}

int TKestCustomDBGrid::StdDefaultRowHeight() const {
    return QFontMetrics(font()).height() + 3 + (options_.Has(O::dgRowLines) ? GridLineWidth() : 0);
}

int TKestCustomDBGrid::DataRowCount() const {
    if (footerRowCount_ >= 1) return RowCount() - footerRowCount_ - 1 - titleOffset_;
    return RowCount() - titleOffset_;
}

int TKestCustomDBGrid::VisibleDataRowCount() const {
    if (footerRowCount_ > 0) return std::max(VisibleRowCount() - footerRowCount_ - 1, 1);
    return VisibleRowCount();
}

TRect TKestCustomDBGrid::DataRect() const {
    const int last = footerRowCount_ >= 1 ? RowCount() - footerRowCount_ - 2 : RowCount();
    return BoxRect(indicatorOffset_, titleOffset_, ColCount() - 1, last);
}

void TKestCustomDBGrid::InvalidateFooter() {
    for (int i = 0; i < footerRowCount_; ++i) InvalidateRow(RowCount() - 1 - i);
}

// ---- rows, filler and footer ------------------------------------------------------------------------

void TKestCustomDBGrid::UpdateRowCount() {
    if (inUpdateRowCount_) return;
    inUpdateRowCount_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inUpdateRowCount_};

    const int line = options_.Has(O::dgRowLines) ? GridLineWidth() : 0;
    const int pitch = DefaultRowHeight() + line;
    const auto resetHeights = [&] {
        const int title = RowHeights(0);
        SetDefaultRowHeight(DefaultRowHeight());
        if (titleOffset_ > 0) SetRowHeights(0, title);
    };

    if (RowCount() <= titleOffset_) SetRowCount(titleOffset_ + 1);
    SetFixedRows(titleOffset_);

    const bool empty = !dataLink_->Active() || dataLink_->RecordCount() == 0;
    if (empty) {
        MoveColRow(Col(), titleOffset_, false, false);
        SetRowCount(titleOffset_ + 1);
        resetHeights();
    } else {
        SetRowCount(1000);
        resetHeights();
        dataLink_->SetBufferCount(std::max(VisibleRowCount(), 1));
        {
            // The editor stays hidden while the current cell passes through the first row.
            movingToFirstRow_ = true;
            struct Clear {
                bool& flag;
                ~Clear() { flag = false; }
            } clear{movingToFirstRow_};
            MoveColRow(Col(), titleOffset_, false, false);
        }
        SetRowCount(dataLink_->RecordCount() + titleOffset_);
        if (options_.Has(O::dgRowSelect)) SetTopRow(FixedRows());
    }
    if (footerRowCount_ > 0) LayoutFooter(empty, line, pitch);
    UpdateActive();
}

// Below the data rows: the filler row, then the footer rows, the last of them ending at the
// bottom of the client area. The first footer row's share F is one pitch without full
// drawing, nothing when the footer shows no values, and with full drawing whatever is left
// below the last whole data row, kept between 0.8 and 1.8 pitches. As many data rows show as
// leave room for that; the filler row takes the rest, so no row runs past the bottom.
void TKestCustomDBGrid::LayoutFooter(bool empty, int line, int pitch) {
    const int k = footerRowCount_;
    int titleExtent = 0;
    const int titleLine = GridOptions().Has(TGridOption::goFixedHorzLine) ? GridLineWidth() : 0;
    for (int r = 0; r < titleOffset_; ++r) titleExtent += std::max(RowHeights(r), 0) + titleLine;
    // Height for the data rows, the filler and the first footer row; the last footer row's
    // own grid line may fall just below the client area.
    const int space = ClientHeight() - titleExtent - line - (k - 1) * pitch;
    const int least = int(std::ceil(0.8 * pitch));
    const int most = int(std::floor(1.8 * pitch));
    const bool full = optionsEx_.Has(OX::dghFullDraw);
    const int minShare = !showCalcRow_ ? 0 : full ? least : pitch;
    const int fit = std::max((space - minShare) / std::max(pitch, 1), 1);

    int rows = 1;
    if (!empty) {
        dataLink_->SetBufferCount(fit);
        rows = std::max(dataLink_->RecordCount(), 1);
    }
    SetRowCount(titleOffset_ + rows + 1 + k);
    const int rest = space - rows * pitch;
    int share = 0;
    if (showCalcRow_ && !full) {
        share = pitch;
    } else if (showCalcRow_) {
        // A short data set leaves a filler above the footer: the share is what a whole
        // number of rows leaves over; a full grid gives the footer all that is left.
        share = rows < fit ? (rest + line) % pitch : rest;
        if (share < least) share += pitch;
        if (share > most) share -= pitch;
    }
    // Below the smallest height that holds a data row and the footer, the footer gives way
    // rather than leave the client area.
    share = std::clamp(share, 0, std::max(rest, 0));
    const int filler = titleOffset_ + rows;
    SetRowHeights(filler, std::max(rest - share, 0));
    SetRowHeights(filler + 1, share);
}

void TKestCustomDBGrid::UpdateScrollBar() {
    if (!dataLink_->Active()) return;
    data::TDataSet* ds = dataLink_->DataSet();
    TScrollInfo info = GetScrollInfo();
    TScrollInfo next = info;
    if (ds->IsSequenced()) {
        next.nMin = 1;
        next.nPage = VisibleDataRowCount();
        next.nMax = ds->RecordCount() + next.nPage - 1;
        const data::TDataSetState s = ds->State();
        if (s == data::TDataSetState::dsInactive || s == data::TDataSetState::dsBrowse ||
            s == data::TDataSetState::dsEdit)
            next.nPos = ds->RecNo();
    } else {
        next.nMin = 0;
        next.nPage = 0;
        next.nMax = 4;
        next.nPos = ds->Bof() ? 0 : ds->Eof() ? 4 : 2;
    }
    if (!vertScrollBar_->Visible()) next.nMax = next.nMin;
    next.nTrackPos = info.nTrackPos;
    if (!(next == info)) SetScrollInfo(next);
}

void TKestCustomDBGrid::RowHeightsChanged() {
    if (!rowSizing_) return;
    rowSizing_ = false;
    const int last = RowCount() - (footerRowCount_ > 0 ? footerRowCount_ + 1 : 0);
    for (int r = titleOffset_; r < last; ++r) {
        if (RowHeights(r) != DefaultRowHeight()) {
            // Through the setters: each lays the grid out, so every data row takes the height
            // the user gave one row, not only that row until some later layout.
            const int height = RowHeights(r);
            SetRowLines(0);
            SetRowHeight(height);
            UpdateScrollBar();
            break;
        }
    }
}

void TKestCustomDBGrid::Resized() {
    // Fitted columns follow the client width. The client area also resizes when the vertical
    // bar comes or goes, so this refits them after a change of the record count too.
    if (autoFitColWidths_ && updateLock_ == 0 && !IsDesigning()) LayoutChanged();
    if (updateLock_ != 0) return;
    UpdateRowCount();
    UpdateScrollBar();
    // A money edit follows its cell to where the cell is now. It keeps what was typed: the
    // cell is the same, so nothing is loaded anew.
    const TKestColumn* column = SelectedColumn();
    if (!editor_ || !column || column->DisplayStyle() != TKestDisplayStyle::dsMoney) return;
    TKestMoneyEdit* money = editor_->MoneyEdit();
    if (!money->isVisible()) {
        PlaceMoneyEditor();
        return;
    }
    const TRect r = CellRect(Col(), Row());
    if (r.IsEmpty()) editor_->Hide();
    else money->setGeometry(r.ToQRect());
}

void TKestCustomDBGrid::TopLeftChanged() {
    const bool atLeft = LeftCol() == FixedCols();
    if (atLeft != atLeftEdge_) {
        for (int r = 0; r < titleOffset_; ++r) InvalidateRow(r);
        atLeftEdge_ = atLeft;
    }
    // The editor goes with its cell; an always-shown money edit, which the move hides, is
    // shown again over it once the cell is in view.
    if (editor_ && EditorMode()) ShowEditor();
}

void TKestCustomDBGrid::SetTitleImages(TKestImageList* list) {
    titleImages_ = list;
    LayoutChanged();
}

}  // namespace grid
