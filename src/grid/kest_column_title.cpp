/*
 * Holds a grid column's heading and its place in the sort order. Caption, color, font and
 * alignment come from the title only while their flag is set in the owning column's assigned_ set;
 * otherwise each read derives them from the grid, the column or the bound field. Sort state spans
 * columns: a title keeps its marker and a 1-based position, the grid keeps the list of marked
 * columns, and SetSortMarker, SetSortIndex and LeaveSortOrder update them together. While the grid
 * loads, marker and position are stored as given, and the marker must come first because
 * SetSortIndex ignores an unmarked title.
 */
#include <QFontMetrics>

#include "grid/kest_column.h"
#include "grid/kest_columns.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_resources.h"

namespace grid {

using CV = TKestColumnValue;

TKestColumnTitle::TKestColumnTitle(TKestColumn* column) : column_(column) {
    // DefaultFont asks the column for its grid and may read the column's own font_, so both must
    // be initialized before the title is constructed.
    font_ = DefaultFont();
}

void TKestColumnTitle::Changed(bool all) { column_->Changed(all); }

TAlignment TKestColumnTitle::Alignment() const {
    return column_->assigned_.Has(CV::cvTitleAlignment) ? alignment_ : DefaultAlignment();
}

void TKestColumnTitle::SetAlignment(TAlignment a) {
    if (column_->StoreExplicit(alignment_, a, CV::cvTitleAlignment)) Changed(false);
}

QString TKestColumnTitle::DefaultCaption() const {
    if (data::TField* f = column_->Field()) return f->DisplayLabel();
    return column_->FieldName();
}

QString TKestColumnTitle::Caption() const {
    return column_->assigned_.Has(CV::cvTitleCaption) ? caption_ : DefaultCaption();
}

void TKestColumnTitle::SetCaption(const QString& caption) {
    if (column_->StoreExplicit(caption_, caption, CV::cvTitleCaption)) Changed(false);
}

TColor TKestColumnTitle::DefaultColor() const {
    TKestCustomDBGrid* g = column_->Grid();
    return g ? g->FixedColor() : clBtnFace;
}

TColor TKestColumnTitle::Color() const {
    return column_->assigned_.Has(CV::cvTitleColor) ? color_ : DefaultColor();
}

void TKestColumnTitle::SetColor(TColor c) {
    if (column_->StoreExplicit(color_, c, CV::cvTitleColor)) Changed(false);
}

QFont TKestColumnTitle::DefaultFont() const {
    TKestCustomDBGrid* g = column_->Grid();
    return g ? g->TitleFont() : column_->font_;
}

QFont TKestColumnTitle::Font() const {
    return column_->assigned_.Has(CV::cvTitleFont) ? font_ : DefaultFont();
}

void TKestColumnTitle::SetFont(const QFont& f) {
    font_ = f;
    column_->assigned_.Include(CV::cvTitleFont);
    Changed(true);
}

void TKestColumnTitle::RefreshDefaultFont() {
    // An explicit font is left alone; otherwise the stored copy is brought back in line with the
    // current default.
    if (!column_->assigned_.Has(CV::cvTitleFont)) font_ = DefaultFont();
}

void TKestColumnTitle::SetTitleButton(bool v) {
    if (v == titleButton_) return;
    titleButton_ = v;
    Changed(false);
}

void TKestColumnTitle::SetEndEllipsis(bool v) {
    endEllipsis_ = v;
    Changed(false);
}

void TKestColumnTitle::SetImageIndex(int i) {
    imageIndex_ = i;
    if (TKestCustomDBGrid* g = column_->Grid()) g->LayoutChanged();
}

void TKestColumnTitle::RestoreDefaults() {
    // Read before the flags are cleared, since afterwards nothing tells whether the title had a
    // font of its own.
    const bool ownFont = column_->assigned_.Has(CV::cvTitleFont);
    for (CV v : {CV::cvTitleColor, CV::cvTitleCaption, CV::cvTitleAlignment, CV::cvTitleFont})
        column_->assigned_.Exclude(v);
    caption_.clear();
    // Works only after cvTitleFont has been excluded; with the flag still set it would keep the
    // old font.
    RefreshDefaultFont();
    Changed(ownFont);
}

void TKestColumnTitle::Assign(const TKestColumnTitle& source) {
    // Only values set explicitly in the source are carried over; one it merely inherits leaves
    // this title's setting as it is.
    const TKestColumnValues src = source.column_->assigned_;
    if (src.Has(CV::cvTitleAlignment)) SetAlignment(source.Alignment());
    if (src.Has(CV::cvTitleColor)) SetColor(source.Color());
    if (src.Has(CV::cvTitleCaption)) SetCaption(source.Caption());
    if (src.Has(CV::cvTitleFont)) SetFont(source.Font());
    SetTitleButton(source.titleButton_);
    SetSortMarker(source.sortMarker_);
    SetEndEllipsis(source.endEllipsis_);
    toolTips_ = source.toolTips_;
}

// ---- sort markers ------------------------------------------------------------------------------

void TKestColumnTitle::SetSortMarker(TKestSortMarker m) {
    if (m == sortMarker_) return;
    sortMarker_ = m;
    TKestCustomDBGrid* g = column_->Grid();
    // The marker is already stored here, but without a grid or during loading no position is given
    // and no other column is touched.
    if (!g || g->IsLoading()) return;
    TKestColumnsList& marked = g->SortMarkedColumns();
    TKestDBGridColumns* cols = g->Columns();
    // With multi marking, a change between down and up matches neither later branch, so the column
    // keeps its position.
    if (!g->OptionsEx().Has(TKestDBGridOption::dghMultiSortMarking)) {
        if (m == TKestSortMarker::smNone) {
            sortIndex_ = 0;
            marked.clear();
        } else {
            // Each nested call takes the smNone path above, which clears the whole marked list and
            // goes no deeper. This column must therefore be added after the loop.
            for (int i = 0; i < cols->Count(); ++i) {
                TKestColumn* c = cols->Items(i);
                if (c != column_ && c->Title()->SortMarker() != TKestSortMarker::smNone)
                    c->Title()->SetSortMarker(TKestSortMarker::smNone);
            }
            sortIndex_ = 1;
            marked.clear();
            marked.append(column_);
        }
    } else if (m != TKestSortMarker::smNone && sortIndex_ == 0) {
        // This title's own position is still 0, so the count covers the others only: with two
        // columns sorted, n ends at 3 and this one goes last.
        int n = 1;
        for (int i = 0; i < cols->Count(); ++i)
            if (cols->Items(i)->Title()->SortIndex() != 0) ++n;
        sortIndex_ = n;
        marked.append(column_);
    } else if (m == TKestSortMarker::smNone && sortIndex_ != 0) {
        LeaveSortOrder();
    }
    Changed(false);
}

// Every column sorted after this one moves up one position, so that the positions stay 1..n
// without a gap, whether the marker is taken off or the column is freed.
void TKestColumnTitle::LeaveSortOrder() {
    TKestCustomDBGrid* g = column_->Grid();
    if (sortIndex_ == 0 || !g) return;
    // The collection holds only living columns (a freed one has left it before it goes); while
    // the grid itself goes away there is none left to renumber.
    if (const TKestDBGridColumns* cols = g->Columns()) {
        for (int i = 0; i < cols->Count(); ++i) {
            TKestColumnTitle* t = cols->Items(i)->Title();
            if (t->sortIndex_ > sortIndex_) --t->sortIndex_;
        }
    }
    g->SortMarkedColumns().removeAll(column_);
    // Reset last, because the loop compares the other positions with the old value: removing 2
    // from 1, 2, 3 turns 3 into 2.
    sortIndex_ = 0;
}

// Outside loading, positions are only exchanged with the column that holds the wanted one. A
// position nobody else holds, or 0, changes nothing, which keeps the numbering free of gaps.
void TKestColumnTitle::SetSortIndex(int i) {
    if (i < 0) i = 0;
    if (i == sortIndex_ || sortMarker_ == TKestSortMarker::smNone) return;
    TKestCustomDBGrid* g = column_->Grid();
    if (!g) return;
    if (g->IsLoading()) {
        sortIndex_ = i;
        return;
    }
    TKestDBGridColumns* cols = g->Columns();
    for (int k = 0; k < cols->Count(); ++k) {
        TKestColumn* other = cols->Items(k);
        if (other == column_ || other->Title()->sortIndex_ == 0 || other->Title()->sortIndex_ != i) continue;
        // The holder takes this title's old position: moving from 3 to 1 sends the column at 1 to
        // 3.
        other->Title()->sortIndex_ = sortIndex_;
        sortIndex_ = i;
        TKestColumnsList& marked = g->SortMarkedColumns();
        const qsizetype a = marked.indexOf(column_);
        const qsizetype b = marked.indexOf(other);
        // The marked list has to follow the same exchange, or its order would no longer agree with
        // the positions.
        if (a >= 0 && b >= 0) marked.swapItemsAt(a, b);
        Changed(false);
        return;
    }
}

// Repeated calls alternate down and up when this column sorts alone; with keepMulti the step after
// up removes the marker, so the column leaves the sort order.
void TKestColumnTitle::SetNextSortMarkerValue(bool keepMulti) {
    if (!keepMulti) {
        if (TKestCustomDBGrid* g = column_->Grid()) {
            for (int i = 0; i < g->Columns()->Count(); ++i) {
                TKestColumn* c = g->Columns()->Items(i);
                if (c != column_) c->Title()->SetSortMarker(TKestSortMarker::smNone);
            }
        }
    }
    switch (sortMarker_) {
    case TKestSortMarker::smNone: SetSortMarker(TKestSortMarker::smDown); break;
    case TKestSortMarker::smDown: SetSortMarker(TKestSortMarker::smUp); break;
    case TKestSortMarker::smUp:
        SetSortMarker(keepMulti ? TKestSortMarker::smNone : TKestSortMarker::smDown);
        break;
    }
}

int TKestColumnTitle::SortMarkingWidth() const {
    if (sortIndex_ == 0) return 0;
    int w = 16;
    int t = 0;
    TKestCustomDBGrid* g = column_->Grid();
    // The position number takes up room only when at least two columns are marked.
    if (g && g->SortMarkedColumns().size() >= 2) {
        t = QFontMetrics(SortIndexFont()).horizontalAdvance(QString::number(sortIndex_));
        w += t;
    }
    const int width = column_->Width();
    // Narrow columns give up space in two steps. With a 7 pixel number w starts at 23; a column 20
    // wide leaves 16, so w drops to 9, and one 10 wide leaves 6, so w drops to 0. The result is
    // never negative.
    if (width - 4 < w) w -= 14;
    if (width - 4 < w) w = w - 2 - t;
    return w;
}

void TPassthroughColumnTitle::SetCaption(const QString& caption) {
    TKestCustomDBGrid* g = Column()->Grid();
    data::TField* f = Column()->Field();
    // With an active link the caption goes into the field's display label and no explicit title
    // caption is stored; DefaultCaption then reads it back from the field.
    if (g && g->DataLink()->Active() && f) {
        f->SetDisplayLabel(caption);
        return;
    }
    TKestColumnTitle::SetCaption(caption);
}

}  // namespace grid
