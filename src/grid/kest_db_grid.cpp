// Construction, properties, the layout lock and the reactions to the data link.
#include "grid/kest_db_grid.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_calc_data_link.h"
#include "grid/kest_hints.h"
#include "grid/kest_inplace_edit.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;

TKestDBGridScrollBar::TKestDBGridScrollBar(TKestCustomDBGrid* grid, Qt::Orientation kind) : grid_(grid), kind_(kind) {
    SetTracking(tracking_);
}

// Without tracking the columns move when the thumb is let go, with it they follow the thumb.
// The vertical bar's thumb moves the records through the grid's own scroll handling, which
// reads the flag there.
void TKestDBGridScrollBar::SetTracking(bool v) {
    tracking_ = v;
    if (kind_ == Qt::Horizontal) grid_->horizontalScrollBar()->setTracking(v);
}

void TKestDBGridScrollBar::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (kind_ == Qt::Vertical) grid_->UpdateScrollBar();
    grid_->LayoutChanged();
}

bool TKestDBGridScrollBar::IsScrollBarVisible() const {
    if (!visible_) return false;
    const QScrollBar* bar = kind_ == Qt::Vertical ? grid_->verticalScrollBar() : grid_->horizontalScrollBar();
    return bar->maximum() > bar->minimum();
}

TKestCustomDBGrid::TKestCustomDBGrid(QWidget* parent) : TCustomGrid(parent) {
    dataLink_ = std::make_unique<TKestGridDataLink>(this);
    bookmarks_ = std::make_unique<TKestBookmarkList>(this);
    selection_ = std::make_unique<TKestDBGridSelection>(this);
    columns_.reset(CreateColumns());
    checkGlyphs_ = std::make_unique<TKestCheckGlyphs>(this);
    horzScrollBar_ = std::make_unique<TKestDBGridScrollBar>(this, Qt::Horizontal);
    vertScrollBar_ = std::make_unique<TKestDBGridScrollBar>(this, Qt::Vertical);
    options_ = TDBGridOptions::FromInt(3317);
    optionsEx_ = TKestDBGridOptions::FromInt(50273);
    allowedOperations_ = TKestDBGridAllowedOperations::FromInt(15);
    titleFont_ = font();
    footerFont_ = font();
    vertScrollBarWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    hints_ = new TKestGridHints(this);
    SetGridOptions({TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
                    TGridOption::goHorzLine, TGridOption::goColSizing, TGridOption::goColMoving,
                    TGridOption::goEditing, TGridOption::goTabs});
    SetColor(clWindow);
    SetFixedColor(clBtnFace);
    SetScrollBars(TScrollStyle::ssHorizontal);
    SetRowCount(2);
    SetColCount(1);
    // The window exists from here on: one footer row, laid out at once.
    footerRowCount_ = 1;
    Guarded([&] { LayoutChanged(); });
}

TKestCustomDBGrid::~TKestCustomDBGrid() {
    // The link must not call back into a half-destroyed grid, and letting go of the data
    // source lays nothing out (a layout that fails must not escape a destructor).
    ++updateLock_;
    ++layoutLock_;
    dataLink_->SetDataSource(nullptr);
    columns_.reset();
    // The editor goes while the grid is still whole: losing the focus, it would call the grid.
    delete editor_;
    editor_ = nullptr;
}

TKestDBGridColumns* TKestCustomDBGrid::CreateColumns() { return new TKestDBGridColumns(this); }

// ---- data ----------------------------------------------------------------------------------------

void TKestCustomDBGrid::SetDataSource(data::TDataSource* ds) {
    if (ds == dataLink_->DataSource()) return;
    ClearSelection();
    UnbindFields();
    dataLink_->SetDataSource(ds);
    // The footer aggregates follow the grid to its new data source.
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->ShowCalcValue()) columns_->Items(i)->CalcDataLink()->Connect(ds);
    LinkActive(dataLink_->Active());
}

data::TField* TKestCustomDBGrid::SelectedField() const {
    const int i = SelectedIndex();
    if (i < 0 || i >= columns_->Count()) return nullptr;
    return columns_->Items(i)->Field();
}

void TKestCustomDBGrid::SetSelectedField(data::TField* f) {
    if (!f) return;
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Field() == f) MoveCol(DataToRawColumn(i), 0, false);
}

TKestColumn* TKestCustomDBGrid::SelectedColumn() const {
    const int i = SelectedIndex();
    return (i >= 0 && i < columns_->Count()) ? columns_->Items(i) : nullptr;
}

TKestColumn* TKestCustomDBGrid::ColumnByName(const QString& name) const {
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->FieldName().toUpper() == name.toUpper()) return columns_->Items(i);
    return nullptr;
}

TKestColumn* TKestCustomDBGrid::ColumnByTitle(const QString& caption) const {
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Title()->Caption().toUpper() == caption.toUpper()) return columns_->Items(i);
    return nullptr;
}

void TKestCustomDBGrid::DefineFieldMap() {
    if (columns_->State() == TDBGridColumnsState::csCustomized) {
        dataLink_->SetSparse(true);
        for (int i = 0; i < columns_->Count(); ++i) dataLink_->AddMapping(columns_->Items(i)->FieldName());
    } else {
        dataLink_->SetSparse(false);
        data::TDataSet* ds = dataLink_->DataSet();
        for (int i = 0; ds && i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->Visible()) dataLink_->AddMapping(ds->Fields(i)->FieldName());
    }
}

// ---- notifications from the data link ----------------------------------------------------------

data::TDataSet* TKestCustomDBGrid::LinkedDataSet() const {
    return dataLink_ && dataLink_->Active() ? dataLink_->DataSet() : nullptr;
}

namespace {
// The record the cursor is on; none on an empty list and on a new record, which have no
// bookmark yet.
data::TBookmark CursorRecord(const data::TDataSet* ds) {
    return ds && ds->State() != data::TDataSetState::dsInsert ? ds->GetBookmark() : 0;
}
}  // namespace

TKestCustomDBGrid::TColumnHold TKestCustomDBGrid::HoldColumn(const TKestColumn* column) const {
    return column ? TColumnHold{column, column->Binding(), dataGeneration_} : TColumnHold{};
}

TKestCustomDBGrid::TColumnHold TKestCustomDBGrid::HoldCell(const TKestColumn* column) const {
    TColumnHold hold = HoldColumn(column);
    hold.onRecord = true;
    hold.record = CursorRecord(LinkedDataSet());
    return hold;
}

// A column the program deleted is retired (it lives on to the end of the step that holds it)
// and belongs to no grid any more.
bool TKestCustomDBGrid::StillHeld(const TColumnHold& hold) const {
    return hold.column && hold.column->Grid() == this && hold.column->Binding() == hold.binding &&
           dataGeneration_ == hold.data && (!hold.onRecord || CursorRecord(LinkedDataSet()) == hold.record);
}

TKestCustomDBGrid::TActiveRecordGuard::TActiveRecordGuard(TKestCustomDBGrid* grid)
    : grid_(grid),
      data_(grid->DataGeneration()),
      records_(grid->RecordsGeneration()),
      saved_(grid->DataLink()->SaveActive()) {}

TKestCustomDBGrid::TActiveRecordGuard::~TActiveRecordGuard() {
    if (grid_->DataGeneration() != data_) return;
    if (grid_->RecordsGeneration() == records_) grid_->DataLink()->RestoreActive(saved_);
    else if (data::TDataSet* ds = grid_->LinkedDataSet()) ds->SetActiveIndex(std::max(ds->CursorIndex(), 0));
}

void TKestCustomDBGrid::UnbindFields() {
    TouchData();
    if (!columns_) return;
    for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->ResetFieldBinding();
}

void TKestCustomDBGrid::FieldsFreeing() {
    bool held = false;
    for (int i = 0; columns_ && i < columns_->Count(); ++i) held = held || columns_->Items(i)->FieldBound();
    UnbindFields();
    if (held) DeferLayout();
}

void TKestCustomDBGrid::LinkActive(bool value) {
    TouchData();
    // The data set the position was saved in may be closed, freed or replaced by now (another
    // may even stand at its address): no position is kept across it.
    savedDataSet_ = nullptr;
    if (!value) {
        // A selection by the mouse (a drag, its auto-scroll) has no records to go on with.
        StopTimer();
        if (gridMouseState_ != TKestDBGridState::dgsColSizing) gridMouseState_ = TKestDBGridState::dgsNormal;
        selecting_ = false;
        rowDragSelecting_ = false;
        cellDragSelecting_ = false;
        dragPending_ = false;
        HideEditor();
        UnbindFields();
    }
    selection_->LinkActive(value);
    LayoutChanged();
    if (value && options_.Has(O::dgAlwaysShowEditor)) ShowEditor();
    UpdateScrollBar();
}

// The vertical bar coming or going changes the room fitted columns share: they are fitted
// again once the change is done (a deferred layout, at most one queued).
namespace {
void UpdateScrollBarAndRefit(TKestCustomDBGrid* grid) {
    const bool shown = grid->VertScrollBar()->IsScrollBarVisible();
    grid->UpdateScrollBar();
    if (shown != grid->VertScrollBar()->IsScrollBarVisible() && grid->AutoFitColWidths() && !grid->IsDesigning())
        grid->DeferLayout();
}
}  // namespace

void TKestCustomDBGrid::DataChanged() {
    TouchRecords();
    UpdateRowCount();
    UpdateScrollBarAndRefit(this);
    UpdateActive();
    InvalidateEditor();
    InvalidateGrid();
}

void TKestCustomDBGrid::RecordChanged(data::TField* field) {
    if (!field) {
        InvalidateGrid();
    } else {
        for (int i = 0; i < columns_->Count(); ++i)
            if (columns_->Items(i)->Field() == field) InvalidateRow(Row());
    }
    data::TField* current = SelectedField();
    if (field && field != current) return;
    ReloadEditorIfStale();
}

void TKestCustomDBGrid::UpdateActive() {
    if (!dataLink_->Active() || IsLoading()) return;
    // The cursor's row: a layout the program starts from a paint handler runs while the fields
    // read the row being painted.
    const int wanted = dataLink_->CursorRecord() + titleOffset_;
    if (Row() != wanted) {
        // A layout passes the current cell through the first row and back, and a window of
        // another height shows the cursor's record on another row: the editor showing on the
        // cursor's record has not left it, and what the user typed there stays.
        const bool shown = editor_ && (editor_->Visible() || editor_->MoneyEdit()->isVisible());
        const bool editorsRecord =
            shown && editorCell_.X == Col() &&
            (editorCell_.Y == wanted ||
             (editorRecordData_ == recordsGeneration_ && editorRecord_ == dataLink_->DataSet()->CursorIndex()));
        if (!editorsRecord && !options_.Has(O::dgAlwaysShowEditor)) HideEditor();
        MoveColRow(Col(), wanted, false, false);
        if (!editorsRecord) {
            InvalidateEditor();
        } else if (editorCell_.Y != wanted) {
            editorCell_.Y = wanted;
            editor_->Move(CellRect(Col(), wanted));
        }
    }
    // On the same record a text typed and not yet written back differs from the field because
    // the user typed it: it stays (a layout pass, a resize, must not throw it away).
    if (!dataLink_->IsModified()) ReloadEditorIfStale();
}

void TKestCustomDBGrid::Scroll(int distance) {
    if (dataLink_->ActiveRecord() >= RowCount() - titleOffset_) UpdateRowCount();
    UpdateScrollBarAndRefit(this);
    UpdateActive();
    if (distance != 0) HideEditor();
    // Every row repaints: with alternating colours each row changes colour after a scroll.
    InvalidateGrid();
    if (distance != 0 && options_.Has(O::dgAlwaysShowEditor)) ShowEditor();
    PlaceMoneyEditor();
}

void TKestCustomDBGrid::EditingChanged() {
    if (options_.Has(O::dgIndicator)) InvalidateGrid();
}

bool TKestCustomDBGrid::AcquireFocus() {
    if (!acquireFocus_ || !isEnabled() || !isVisible() || IsDesigning()) return true;
    setFocus(Qt::MouseFocusReason);
    return hasFocus() || window()->focusWidget() == this;
}

void TKestCustomDBGrid::mouseReleaseEvent(QMouseEvent* e) {
    TCustomGrid::mouseReleaseEvent(e);
    if (e->button() != Qt::RightButton) return;
    Guarded([&] {
        const QPoint p = e->position().toPoint();
        const TGridCoord cell = MouseCoord(p.x(), p.y());
        if (cell.X < indicatorOffset_ || cell.Y < 0) return;
        const int dc = RawToDataColumn(cell.X);
        QMenu* menu = dc < columns_->Count() ? columns_->Items(dc)->PopupMenu() : nullptr;
        if (!menu) return;
        // A plain menu pops up as one with AutoPopup on; it has no PopupComponent to set.
        auto* own = qobject_cast<TPopupMenu*>(menu);
        if (own && !own->AutoPopup()) return;
        CancelMode();
        if (own) own->SetPopupComponent(this);
        menu->popup(e->globalPosition().toPoint());
        e->accept();
    });
}

bool TKestCustomDBGrid::IsActiveControl() const { return hasFocus() || window()->focusWidget() == this; }


// ---- options and look ----------------------------------------------------------------------------

void TKestCustomDBGrid::SetOptions(TDBGridOptions value) {
    if (value == options_) return;
    TGridOptions g;
    if (optionsEx_.Has(OX::dghRowSizing)) g.Include(TGridOption::goRowSizing);
    if (value.Has(O::dgColLines)) {
        g.Include(TGridOption::goFixedVertLine);
        g.Include(TGridOption::goVertLine);
    }
    if (value.Has(O::dgRowLines)) {
        g.Include(TGridOption::goFixedHorzLine);
        g.Include(TGridOption::goHorzLine);
    }
    if (value.Has(O::dgColumnResize)) {
        g.Include(TGridOption::goColSizing);
        g.Include(TGridOption::goColMoving);
    }
    if (value.Has(O::dgTabs)) g.Include(TGridOption::goTabs);
    if (value.Has(O::dgRowSelect)) {
        g.Include(TGridOption::goRowSelect);
        value.Exclude(O::dgEditing);
        value.Exclude(O::dgAlwaysShowEditor);
    }
    if (value.Has(O::dgEditing)) g.Include(TGridOption::goEditing);
    if (value.Has(O::dgAlwaysShowEditor)) g.Include(TGridOption::goAlwaysShowEditor);
    SetGridOptions(g);
    if (options_.Has(O::dgMultiSelect) && !value.Has(O::dgMultiSelect)) ClearSelection();
    const TDBGridOptions relayout{O::dgEditing, O::dgAlwaysShowEditor, O::dgTitles, O::dgIndicator,
                                  O::dgColLines, O::dgRowLines, O::dgRowSelect, O::dgAlwaysShowSelection};
    const bool changed = !((options_ ^ value) & relayout).Empty();
    options_ = value;
    if (changed) LayoutChanged();
    if (value.Has(O::dgAlwaysShowEditor)) ShowEditor();
}

void TKestCustomDBGrid::SetOptionsEx(TKestDBGridOptions value) {
    if (value == optionsEx_) return;
    if (optionsEx_.Has(OX::dghMultiSortMarking) && !value.Has(OX::dghMultiSortMarking))
        for (qsizetype i = sortMarkedColumns_.size() - 1; i >= 1; --i)
            sortMarkedColumns_.at(i)->Title()->SetSortMarker(TKestSortMarker::smNone);
    optionsEx_ = value;
    TGridOptions g = GridOptions();
    g.Set(TGridOption::goRowSizing, value.Has(OX::dghRowSizing));
    SetGridOptions(g);
    LayoutChanged();
}

void TKestCustomDBGrid::SetTitleFont(const QFont& f) {
    titleFont_ = f;
    parentFont_ = false;
    for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->RefreshDefaultFont();
    if (options_.Has(O::dgTitles)) LayoutChanged();
}

void TKestCustomDBGrid::SetFooterFont(const QFont& f) {
    footerFont_ = f;
    parentFont_ = false;
    if (footerRowCount_ > 0) LayoutChanged();
}

void TKestCustomDBGrid::SetFooterColor(TColor c) {
    if (!IsLoading()) parentColor_ = false;
    footerColor_ = c;
    if (footerRowCount_ > 0) InvalidateGrid();
}

void TKestCustomDBGrid::SetParentColor(bool v) {
    if (v == parentColor_) return;
    parentColor_ = v;
    ParentColorChanged();
}

// The parent's colour reaches the grid as a palette handed down to it, or with a new parent.
void TKestCustomDBGrid::ParentColorChanged() {
    const QWidget* parent = parentWidget();
    if (!parentColor_ || !parent) return;
    SetColor(QColorToColor(parent->palette().color(parent->backgroundRole())));
    footerColor_ = Color();
    InvalidateGrid();
}

void TKestCustomDBGrid::changeEvent(QEvent* e) {
    TCustomGrid::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) {
        ParentColorChanged();
        return;
    }
    if (e->type() != QEvent::FontChange) return;
    Guarded([&] {
        if (parentFont_) {
            titleFont_ = font();
            footerFont_ = font();
        }
        BeginLayout();
        try {
            for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->RefreshDefaultFont();
            // A money cell is one point of its column's font wide: of the new font, unless the
            // column has a font of its own, whose cells keep their size.
            for (int i = 0; i < columns_->Count(); ++i) {
                TKestColumn* c = columns_->Items(i);
                if (c->DisplayStyle() == TKestDisplayStyle::dsMoney) c->SetWidth(c->MoneyColCount() * c->FontPointSize());
            }
        } catch (...) {
            EndLayout();
            throw;
        }
        EndLayout();
    });
}

void TKestCustomDBGrid::SetRowSingleColor(TColor c) {
    if (c == rowSingleColor_) return;
    rowSingleColor_ = c;
    InvalidateGrid();
}

void TKestCustomDBGrid::SetRowDoubleColor(TColor c) {
    if (c == rowDoubleColor_) return;
    rowDoubleColor_ = c;
    InvalidateGrid();
}

void TKestCustomDBGrid::SetShowCalcRow(bool v) {
    if (v == showCalcRow_) return;
    showCalcRow_ = v;
    UpdateRowCount();
    InvalidateFooter();
}

void TKestCustomDBGrid::SetRedWord(bool v) {
    if (v == redWord_) return;
    redWord_ = v;
    InvalidateGrid();
}

void TKestCustomDBGrid::SetRowHighlight(bool v) {
    if (v == rowHighlight_) return;
    rowHighlight_ = v;
    InvalidateGrid();
}

void TKestCustomDBGrid::SetShowSerialNo(bool v) {
    if (v == showSerialNo_) return;
    showSerialNo_ = v;
    InvalidateGrid();
}

void TKestCustomDBGrid::SetIndicatorBarWidth(int w) {
    if (w != indicatorBarWidth_ && w < 2) RaiseGridError(QStringLiteral("Indicator bar width cannot less than 2"));
    indicatorBarWidth_ = w;
    if (options_.Has(O::dgIndicator)) SetColWidth(0, w);
}

void TKestCustomDBGrid::SetTitleHeight(int h) {
    titleHeight_ = h;
    LayoutChanged();
}

void TKestCustomDBGrid::SetTitleLines(int n) {
    titleLines_ = n;
    LayoutChanged();
}

void TKestCustomDBGrid::SetRowHeight(int h) {
    h = std::max(h, 0);
    if (h == rowHeight_) return;
    rowHeight_ = h;
    LayoutChanged();
}

void TKestCustomDBGrid::SetRowLines(int n) {
    n = std::max(n, 0);
    if (n == rowLines_) return;
    rowLines_ = n;
    LayoutChanged();
}

void TKestCustomDBGrid::SetFooterRowCount(int n) {
    if (n == footerRowCount_ || n < 0) return;
    footerRowCount_ = n;
    LayoutChanged();
}

void TKestCustomDBGrid::SetFrozenColCount(int n) {
    if (n < 0) return;
    frozenColCount_ = n;
    LayoutChanged();
}

void TKestCustomDBGrid::SetMarginText(bool v) {
    if (v == marginText_) return;
    marginText_ = v;
    LayoutChanged();
}

void TKestCustomDBGrid::RefreshTitle() {
    // Without a title row, row 0 is a record's and keeps its height.
    if (multiTitle_ && options_.Has(O::dgTitles)) BuildTitleTree();
}

bool TKestCustomDBGrid::InFocus() const {
    if (hasFocus()) return true;
    if (!editor_) return false;
    return editor_->hasFocus() || (editor_->MoneyEdit() && editor_->MoneyEdit()->hasFocus());
}

void TKestCustomDBGrid::SetMultiTitle(bool v) {
    if (v == multiTitle_) return;
    multiTitle_ = v;
    LayoutChanged();
}

void TKestCustomDBGrid::SetColWidths(int i, int w) {
    SetColWidth(i, w);
    LayoutChanged();
}

void TKestCustomDBGrid::MoveToCol(int c) {
    if (c == Col()) return;
    if (c >= indicatorOffset_ && c < FixedCols()) MoveColRow(c, Row(), false, false);
    else TCustomGrid::SetCol(c);
}

// A program that moves the cell under an open editor means the move a user makes: the text
// typed goes to the field it was typed for, never to the cell reached, and a drop-down open
// for the old cell closes instead of opening on the new one.
void TKestCustomDBGrid::SetCol(int c) {
    if (c == Col()) return;
    // A whole row is selected: no editor, no cell to leave.
    if (options_.Has(O::dgRowSelect)) {
        MoveToCol(c);
        return;
    }
    LeaveEditorCell();
    MoveCol(c, 0, false);
}

void TKestCustomDBGrid::SetRow(int r) {
    if (r == Row()) return;
    if (!dataLink_->Active()) {
        TCustomGrid::SetRow(r);
        return;
    }
    // Only a record's row can be current; the move goes to that record, as a click does.
    if (r < titleOffset_ || r >= titleOffset_ + dataLink_->RecordCount()) return;
    LeaveEditorCell();
    dataLink_->MoveBy(r - Row());
}

// ---- actions and the saved position --------------------------------------------------------------

bool TKestCustomDBGrid::ExecuteAction(data::TDataSetAction& action) {
    return dataLink_ && data::ExecuteAction(*dataLink_, action);
}

bool TKestCustomDBGrid::UpdateAction(data::TDataSetAction& action) {
    return dataLink_ && data::UpdateAction(*dataLink_, action);
}

void TKestCustomDBGrid::SaveBookmark() {
    data::TDataSet* ds = LinkedDataSet();
    if (!ds) return;
    const int records = dataLink_->RecordCount();
    savedOffset_ = dataLink_->ActiveRecord() - records / 2 + (records + 1) % 2;
    ds->MoveBy(-savedOffset_);
    savedBookmark_ = ds->GetBookmark();
    savedDataSet_ = ds;
}

void TKestCustomDBGrid::RestoreBookmark() {
    data::TDataSet* ds = LinkedDataSet();
    // A record deleted meanwhile, or another data set, has no position to go back to.
    if (!ds || ds != savedDataSet_ || savedBookmark_ == 0 || !ds->BookmarkValid(savedBookmark_)) return;
    ds->GotoBookmark(savedBookmark_);
    ds->MoveBy(savedOffset_);
}

bool TKestCustomDBGrid::SelectCell(int col, int row) {
    bool result = TCustomGrid::SelectCell(col, row);
    if (OnSelectCell) OnSelectCell(this, options_.Has(O::dgIndicator) ? col - 1 : col, row, result);
    return result;
}

void TKestCustomDBGrid::CellClick(TKestColumn* column) {
    if (OnCellClick) OnCellClick(column);
}

void TKestCustomDBGrid::TitleClick(TKestColumn* column) {
    if (OnTitleClick) OnTitleClick(column);
}

void TKestCustomDBGrid::ColEnter() {
    UpdateIme();
    if (OnColEnter) OnColEnter(this);
}

void TKestCustomDBGrid::ColExit() {
    if (OnColExit) OnColExit(this);
}

// ---- layout lock -----------------------------------------------------------------------------------

void TKestCustomDBGrid::BeginUpdate() { ++updateLock_; }

void TKestCustomDBGrid::EndUpdate() {
    ReleaseUpdateLock();
    if (updateLock_ == 0 && layoutLock_ == 0 && layoutRefused_) LayoutChanged();
}

void TKestCustomDBGrid::ReleaseUpdateLock() {
    if (updateLock_ > 0) --updateLock_;
}

void TKestCustomDBGrid::BeginLayout() {
    BeginUpdate();
    if (layoutLock_ == 0) columns_->BeginUpdate();
    ++layoutLock_;
}

void TKestCustomDBGrid::EndLayout() {
    if (layoutLock_ == 0) return;
    struct Unlock {
        TKestCustomDBGrid* g;
        ~Unlock() {
            --g->layoutLock_;
            g->ReleaseUpdateLock();
        }
    } unlock{this};
    if (layoutLock_ == 1) {
        try {
            InternalLayout();
        } catch (...) {
            columns_->EndUpdate();
            throw;
        }
        columns_->EndUpdate();
    }
}

void TKestCustomDBGrid::CancelLayout() {
    if (layoutLock_ == 0) return;
    if (layoutLock_ == 1) columns_->EndUpdate();
    --layoutLock_;
    ReleaseUpdateLock();
}

bool TKestCustomDBGrid::AcquireLayoutLock() {
    if (updateLock_ != 0 || layoutLock_ != 0) return false;
    BeginLayout();
    return true;
}

void TKestCustomDBGrid::LayoutChanged() {
    if (AcquireLayoutLock()) {
        EndLayout();
        return;
    }
    // Refused by an update lock alone: nothing else will lay out, so the last EndUpdate does.
    // Under a layout lock, its EndLayout lays out anyway.
    if (layoutLock_ == 0) layoutRefused_ = true;
}

void TKestCustomDBGrid::DeferLayout() {
    if (deferPending_) return;
    deferPending_ = true;
    QMetaObject::invokeMethod(this, [this] { Guarded([this] { CMDeferLayout(); }); }, Qt::QueuedConnection);
}

void TKestCustomDBGrid::CMDeferLayout() {
    if (!deferPending_) return;  // a layout ran since the request was posted
    deferPending_ = false;
    // Still locked: try again later, without touching a lock that is not ours.
    if (AcquireLayoutLock()) EndLayout();
    else DeferLayout();
}

}  // namespace grid
