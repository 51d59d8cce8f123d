#pragma once
// The data-aware grid: one row per record buffer of its data link, one column per entry of
// its column collection, a title row, an optional indicator column, and below the records a
// filler row and the footer rows. Painting, keyboard and mouse handling live in their own
// files (kest_db_grid_*.cpp); the in-place editor, selection, multi-level titles, footer
// aggregates and persistence attach to the virtual operations declared here.
#include <QBasicTimer>
#include <QFont>
#include <functional>
#include <QPointer>
#include <memory>

#include "data/data_source.h"
#include "data/dataset_action.h"
#include "grid/custom_grid.h"
#include "grid/grid_data_link.h"
#include "grid/kest_check_glyphs.h"
#include "grid/kest_columns.h"
#include "grid/kest_image_list.h"
#include "grid/kest_head_tree.h"
#include "grid/ime_settings.h"
#include "grid/kest_selection.h"

class QSettings;

namespace grid {

enum class TEditButtonGlyph;


class TKestCustomDBGrid;
class TKestInplaceEdit;
class TKestGridHints;
// The section the layout operations use for a grid: its form's class name and its own name.
QString GetDefaultSection(const QWidget* component);

class TKestDBGridScrollBar {
public:
    TKestDBGridScrollBar(TKestCustomDBGrid* grid, Qt::Orientation kind);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Tracking() const { return tracking_; }
    void SetTracking(bool v);
    bool IsScrollBarVisible() const;
    void Assign(const TKestDBGridScrollBar& o) {
        SetVisible(o.visible_);
        SetTracking(o.tracking_);
    }

private:
    TKestCustomDBGrid* grid_;
    Qt::Orientation kind_;
    bool visible_ = true;
    bool tracking_ = false;
};

class TKestCustomDBGrid : public TCustomGrid {
    Q_OBJECT
public:
    // Invokable, so that a grid can make another of its own class (the pop-up editor's grid).
    Q_INVOKABLE explicit TKestCustomDBGrid(QWidget* parent = nullptr);
    ~TKestCustomDBGrid() override;

    // ---- data ------------------------------------------------------------------------------
    data::TDataSource* DataSource() const { return dataLink_->DataSource(); }
    void SetDataSource(data::TDataSource* ds);
    TKestGridDataLink* DataLink() const { return dataLink_.get(); }
    TKestDBGridColumns* Columns() const { return columns_.get(); }
    int FieldCount() const { return dataLink_->FieldCount(); }
    data::TField* Fields(int i) const { return dataLink_->Fields(i); }
    int RawToDataColumn(int rawCol) const { return std::max(rawCol - indicatorOffset_, 0); }
    int DataToRawColumn(int dataCol) const { return dataCol + indicatorOffset_; }
    bool ValidFieldIndex(int dataCol) const { return dataLink_->MappedIndex(dataCol) >= 0; }
    int SelectedIndex() const { return RawToDataColumn(Col()); }
    void SetSelectedIndex(int i) { MoveCol(DataToRawColumn(i), 0, false); }
    data::TField* SelectedField() const;
    void SetSelectedField(data::TField* f);
    TKestColumn* ColumnByName(const QString& name) const;
    TKestColumn* ColumnByTitle(const QString& caption) const;
    const TKestColumnsList& VisibleColumns() const { return visibleColumns_; }
    TKestColumnsList& SortMarkedColumns() { return sortMarkedColumns_; }

    // ---- options and look ---------------------------------------------------------------------
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions value);
    TKestDBGridOptions OptionsEx() const { return optionsEx_; }
    void SetOptionsEx(TKestDBGridOptions value);
    QFont TitleFont() const { return titleFont_; }
    void SetTitleFont(const QFont& f);
    QFont FooterFont() const { return footerFont_; }
    void SetFooterFont(const QFont& f);
    TColor FooterColor() const { return footerColor_; }
    // Giving the footer a colour of its own ends ParentColor.
    void SetFooterColor(TColor c);
    // With ParentColor the grid and its footer take the background colour of the widget the
    // grid sits on, and follow it when it changes.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    // The editor showing takes again whether its cell may change (with a column: when it shows
    // on that column).
    void EditorReadOnlyChanged(const TKestColumn* column = nullptr);
    TKestDBGridAllowedOperations AllowedOperations() const { return allowedOperations_; }
    void SetAllowedOperations(TKestDBGridAllowedOperations ops) { allowedOperations_ = ops; }
    // Existing records change only with alopUpdate; a new record may always be typed into.
    bool AllowedOperationUpdate() const;
    bool AllowedOperationInsert() const { return allowedOperations_.Has(TKestDBGridAllowedOperation::alopInsert); }
    bool AllowedOperationAppend() const { return allowedOperations_.Has(TKestDBGridAllowedOperation::alopAppend); }
    bool AllowedOperationDelete() const { return allowedOperations_.Has(TKestDBGridAllowedOperation::alopDelete); }
    TColor RowSingleColor() const { return rowSingleColor_; }
    void SetRowSingleColor(TColor c);
    TColor RowDoubleColor() const { return rowDoubleColor_; }
    void SetRowDoubleColor(TColor c);
    bool ShowCalcRow() const { return showCalcRow_; }
    void SetShowCalcRow(bool v);
    bool RedWord() const { return redWord_; }
    void SetRedWord(bool v);
    bool RowHighlight() const { return rowHighlight_; }
    void SetRowHighlight(bool v);
    bool ShowSerialNo() const { return showSerialNo_; }
    void SetShowSerialNo(bool v);
    int IndicatorBarWidth() const { return indicatorBarWidth_; }
    void SetIndicatorBarWidth(int w);
    int TitleHeight() const { return titleHeight_; }
    void SetTitleHeight(int h);
    int TitleLines() const { return titleLines_; }
    void SetTitleLines(int n);
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int h);
    int RowLines() const { return rowLines_; }
    void SetRowLines(int n);
    int FooterRowCount() const { return footerRowCount_; }
    void SetFooterRowCount(int n);
    int FrozenColCount() const { return frozenColCount_; }
    void SetFrozenColCount(int n);
    bool AutoFitColWidths() const { return autoFitColWidths_; }
    void SetAutoFitColWidths(bool v);
    int MinAutoFitWidth() const { return minAutoFitWidth_; }
    void SetMinAutoFitWidth(int w);
    bool MultiTitle() const { return multiTitle_; }
    bool MarginText() const { return marginText_; }
    void SetMarginText(bool v);
    int VTitleMargin() const { return vTitleMargin_; }
    void SetVTitleMargin(int m);
    int HTitleMargin() const { return hTitleMargin_; }
    void SetHTitleMargin(int m);
    void SetMultiTitle(bool v);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool v) { defaultDrawing_ = v; }
    bool NextRowClickAppend() const { return nextRowClickAppend_; }
    void SetNextRowClickAppend(bool v) { nextRowClickAppend_ = v; }
    uint16_t EditButtonShortCut() const { return editButtonShortCut_; }
    void SetEditButtonShortCut(uint16_t s) { editButtonShortCut_ = s; }
    TKestCheckGlyphs* CheckGlyphs() const { return checkGlyphs_.get(); }
    void SetCheckGlyphs(const TKestCheckGlyphs& g) { checkGlyphs_->Assign(g); }
    TKestDBGridScrollBar* HorzScrollBar() const { return horzScrollBar_.get(); }
    TKestDBGridScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
    // The picture of an up-down button for spinner cells, one row high and one scroll bar
    // wide; made on first demand and again after a change of the row height.
    const QPixmap& UpDownBitmap();
    bool IsLoading() const { return false; }
    bool IsDesigning() const { return false; }

    // ---- layout ---------------------------------------------------------------------------------
    int TitleOffset() const { return titleOffset_; }
    int IndicatorOffset() const { return indicatorOffset_; }
    int ColWidths(int i) const { return ColWidth(i); }
    void SetColWidths(int i, int w);
    // The program's moves: as a user's, they leave the editor's cell first (its text kept
    // for the record, its list closed) and load the editor of the cell they reach. SetRow
    // moves to the record of a data row.
    void SetCol(int c) override;
    void SetRow(int r);
    // The current cell moves to the raw column, nothing else: the step of a move.
    void MoveToCol(int c);
    // A data-set action runs on (or is updated by) the grid's data source: true when it did.
    bool ExecuteAction(data::TDataSetAction& action);
    bool UpdateAction(data::TDataSetAction& action);
    // Around reading the records elsewhere: the data set goes to the middle of the records
    // shown, and comes back to the record it was on (not when that record went meanwhile).
    void SaveBookmark();
    void RestoreBookmark();
    int DataRowCount() const;
    int VisibleDataRowCount() const;
    TRect DataRect() const;
    int StdDefaultRowHeight() const;
    bool MultiLineRows() const { return multiLineRows_; }
    // Images that titles show in place of their captions (a title's ImageIndex picks one).
    TKestImageList* TitleImages() const { return titleImages_; }
    void SetTitleImages(TKestImageList* list);
    bool LayoutFromDataSet() const { return layoutFromDataSet_; }
    void SetLayoutFromDataSet(bool v) { layoutFromDataSet_ = v; }
    bool UpdateFields() const { return updateFields_; }
    void BeginUpdate();
    // The last EndUpdate lays out when a layout was asked for and refused meanwhile, so the grid
    // shows the columns it has now; with none asked for it lays nothing out.
    void EndUpdate();
    int UpdateLock() const { return updateLock_; }
    void BeginLayout();
    void EndLayout();
    void CancelLayout();
    bool AcquireLayoutLock();
    virtual void LayoutChanged();
    // Asks for a layout once control is back in the event loop (at most one asked for at a
    // time; none runs when a layout ran meanwhile). It holds and cancels no lock: whoever
    // calls it may be inside another's layout.
    void DeferLayout();
    void UpdateRowCount();
    // Set while the row-count update moves the current cell to the first data row.
    bool MovingToFirstRow() const { return movingToFirstRow_; }
    void UpdateScrollBar();
    void InvalidateFooter();
    void InvalidateGridRow(int rawRow) { InvalidateRow(rawRow); }
    // Rebuilds the multi-level title tree from the captions as they are now, and its height.
    void RefreshTitle();
    // The grid, its editor or the editor's money edit has the keyboard.
    bool InFocus() const;

    // ---- notifications from the data link ---------------------------------------------------------
    virtual void LinkActive(bool value);
    void DataChanged();
    void RecordChanged(data::TField* field);
    virtual void Scroll(int distance);
    void UpdateActive();
    void EditingChanged();
    virtual void DefineFieldMap();
    bool AcquireFocus();
    // The data set the link shows while it is active; null otherwise. A step re-reads it after
    // anything that can reach the program (a handler, a move that notifies other links),
    // since the program may have closed, replaced or freed the data set meanwhile.
    data::TDataSet* LinkedDataSet() const;
    // Counts the changes that can free, rebind or move what a step holds: a column added,
    // leaving the list, moving or rebound, the fields unbound, the link going active or
    // inactive, the data set changed. A step that holds places (a cell's rectangle, a column's
    // index: a paint, a press on a title) goes on after a call to the program only while the
    // count is what it was before the call (ProgramLeftAlone).
    quint64 Generation() const { return generation_; }
    bool ProgramLeftAlone(quint64 before) const { return generation_ == before; }
    void Touch() { ++generation_; }
    // Counts the changes of the link, its data set or their fields alone (TouchData): the link
    // going active or inactive (the data set closed, opened, replaced), the fields unbound or
    // laid out anew. A field a step holds is freed by none but these.
    quint64 DataGeneration() const { return dataGeneration_; }
    // The link, its data set or their fields changed: every column's field may be another.
    void TouchData() {
        ++generation_;
        ++dataGeneration_;
        ++recordsGeneration_;
    }
    // Counts those changes and every notice that the records or their order changed
    // (TouchRecords): a record may stand where another stood. The data set's own notices of an
    // edit or insert starting, and a refresh of its controls, are among them.
    quint64 RecordsGeneration() const { return recordsGeneration_; }
    void TouchRecords() {
        ++generation_;
        ++recordsGeneration_;
    }
    // What a step holds of one column across a call to the program: the column, the field and
    // lists it is bound to, and the data set the field belongs to. The step goes on with them
    // while the column is still one of the grid's, bound as it was, over the same data: another
    // column added, deleted or moved changes nothing the step holds, nor does a notice of the
    // records (the data set going into edit or insert at the user's key, the program refreshing
    // its controls). A step that changes a cell holds its record too (HoldCell): the record the
    // cursor is on, none on an empty list or a new record; the data set going into edit or
    // insert at the user's key keeps it, another record made current does not.
    struct TColumnHold {
        const TKestColumn* column = nullptr;
        quint64 binding = 0;
        quint64 data = 0;
        bool onRecord = false;
        data::TBookmark record = 0;
    };
    TColumnHold HoldColumn(const TKestColumn* column) const;
    TColumnHold HoldCell(const TKestColumn* column) const;
    bool StillHeld(const TColumnHold& hold) const;
    // Puts back the record the fields read at the end of a step that reads other rows (a cell's
    // paint, a hint), which may call the program. Over the same records the fields read what
    // they read before (RestoreActive); after a notice of the records (the program refreshed its
    // controls, the data set went into edit or insert) they read the cursor's record, which a
    // row read before the notice may no longer be; a data set the program closed, opened or
    // replaced is left alone.
    class TActiveRecordGuard {
    public:
        explicit TActiveRecordGuard(TKestCustomDBGrid* grid);
        ~TActiveRecordGuard();
        TActiveRecordGuard(const TActiveRecordGuard&) = delete;
        TActiveRecordGuard& operator=(const TActiveRecordGuard&) = delete;

    private:
        TKestCustomDBGrid* grid_;
        quint64 data_;
        quint64 records_;
        data::TDataLink::TActiveRow saved_;
    };

    // ---- editing (kest_db_grid_edit.cpp) --------------------------------------------------------
    TKestInplaceEdit* CreateEditor();
    TKestInplaceEdit* InplaceEditor() const { return editor_; }
    void SetEditorMode(bool v) override;
    void ShowEditor() override;
    void HideEditor() override;
    void InvalidateEditor() override;
    void ShowEditorChar(QChar ch);
    void UpdateEdit();
    void UpdateText();
    // Writes the editor's text back to the field.
    virtual void UpdateData();
    virtual bool CanEditShow();
    bool CanEditModifyText();
    virtual bool CanEditModify();
    virtual bool CanEditAcceptKey(QChar key);
    virtual QString GetEditText(int rawCol, int row);
    virtual QString GetEditMask(int rawCol, int row);
    virtual int GetEditLimit();
    virtual void SetEditText(int rawCol, int row, const QString& text);
    int GetMoneyColCount(int rawCol) const;
    // With the editor always shown a money cell never opens the text editor: its money edit is
    // put over the current cell wherever the cell goes.
    void PlaceMoneyEditor();
    virtual void EditButtonClick();
    virtual void ShowPopupEditor(TKestColumn* column, int x, int y);
    virtual void DoCellEditing();
    virtual void DoCalcFieldAfterInput(const QString& text);
    QString EditText() const { return editText_; }
    // The editor's own choice (a list line, a step) for the current cell.
    void SetEditTextValue(const QString& t);
    data::Variant LookupKeyValue() const { return lookupKeyValue_; }
    void SetLookupKeyValue(const data::Variant& v) { lookupKeyValue_ = v; }
    // The field under the editor changed from elsewhere: the editor shows it anew.
    void ReloadEditorIfStale();
    // A key or the wheel moves off the editor's cell: the editor's leave step, once.
    void LeaveEditorCell();
    // The focus left one of the grid's editors: when it went outside the grid, the grid is left.
    void EditorFocusLeft();

    // ---- input method (kest_db_grid_ime.cpp) ----------------------------------------------------------
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode m);
    QString ImeName() const { return imeName_; }
    void SetImeName(const QString& name);
    // The settings for the current column: its own, else the grid's saved ones; the editor
    // gets them too. UpdateIme also applies them to the grid's window.
    void SetIme();
    void UpdateIme();

    // ---- operations other parts call ----------------------------------------------------------------
    void MoveCol(int rawCol, int direction, bool select);
    void ClearSelection();
    virtual bool HighlightCell(int dataCol, int dataRow, const QString& value, TGridDrawState& state);
    virtual void GetCellParams(TKestColumn* column, QFont& font, TColor& background, bool& readOnly,
                               TGridDrawState state);
    void DefaultDrawColumnCell(const TRect& rect, int dataCol, TKestColumn* column, TGridDrawState state);
    void DrawPromptText(QPainter& canvas, const TRect& r, TKestColumn* column);

    // ---- mouse: title buttons, sort marking, sizing (kest_db_grid_mouse.cpp, kest_db_grid_sizing.cpp) --
    TKestDBGridState GridMouseState() const { return gridMouseState_; }
    // The raw column whose title button is held, and whether it is drawn pressed.
    int PressedTitleColumn() const { return pressedTitleCol_; }
    bool TitleButtonDown() const { return titleButtonDown_; }
    void SetSortMarkedColumns();
    // The timer that keeps a drag selection going while the mouse is outside the data area.
    bool AutoScrolling() const { return autoScrollTimer_.isActive(); }
    int AutoScrollInterval() const { return autoScrollInterval_; }
    int AutoScrollTimerId() const { return autoScrollTimer_.timerId(); }
    void CalcFrozenSizingState(int x, int y, TKestDBGridState& state, int& column, int& position, int& offset) const;
    bool FrozenSizing(int x, int y) const;

    // ---- selection (kest_db_grid_selecting.cpp) ------------------------------------------------------
    TKestBookmarkList& SelectedRows() { return *bookmarks_; }
    TKestDBGridSelection& GridSelection() { return *selection_; }
    // The bookmark of the record the fields read now (the row being painted, or the current one).
    TBookmark ActiveBookmark() const;
    // The data set's records came or went: the selection lets go of the deleted ones.
    void SelectionRecordsChanged();
    // A column is being freed: no list of the grid keeps it.
    void ColumnFreed(TKestColumn* column);
    // A column is about to be added outside any update bracket: whether the grid can take it
    // at its end without laying out every column (ColumnAppended then shows it).
    bool CanAppendColumn(const TKestColumn* column) const;
    // The column added last is shown at once, as the layout would show it; the whole layout
    // follows once control is back in the event loop.
    void ColumnAppended(TKestColumn* column);
    // One column's own setting changed and its width is shown: see Update of the columns.
    void ColumnChanged(TKestColumn* column);
    bool FieldMapCurrent() const;
    // Shows a column's width in the platform grid; the width is the column's own, so nothing
    // is copied back into the columns.
    void ShowColumnWidth(int rawCol, int width);
    // Every column lets go of its field at once, also under BeginUpdate or a layout lock: the
    // fields are about to die, or belong to a data set the grid no longer shows. A column finds
    // its field again by name when it is next asked.
    void UnbindFields();
    // The data set frees its fields: the columns let go of them, and when any held one the
    // grid lays out anew once control is back in the event loop (while the data set tells,
    // the fields are still in its list, so a layout now would take them up again).
    void FieldsFreeing();
    // The columns changed their order: the titles follow at once.
    void ColumnOrderChanged();
    // The program added, deleted or moved columns (`to` gives a data column's new index, -1 for
    // one gone): the current cell stays on the user's column, which its step may hold (a key
    // typed, a tick), unless that column itself is gone. A column the user dragged took the
    // cell with it already.
    void ColumnsRenumbered(const std::function<int(int)>& to);

    // ---- layout persistence (kest_layout_store.cpp) ---------------------------------------------------
    void SaveColumnsLayout(QSettings& store);
    void RestoreColumnsLayout(QSettings& store, TKestColumnRestoreParams params);
    void SaveColumnsLayoutIni(const QString& fileName, const QString& section, bool erase);
    void RestoreColumnsLayoutIni(const QString& fileName, const QString& section, TKestColumnRestoreParams params);
    void SaveGridLayout(QSettings& store);
    void RestoreGridLayout(QSettings& store, TKestDBGridRestoreParams params);
    void SaveGridLayoutIni(const QString& fileName, const QString& section, bool erase);
    void RestoreGridLayoutIni(const QString& fileName, const QString& section, TKestDBGridRestoreParams params);

    // ---- titles, footers and hints (kest_title_paint.cpp, kest_footer_and_styles.cpp, kest_hints.cpp) ----
    // The leaf of a column in the multi-level title tree; null without multi-level titles.
    const TKestHeadTreeNode* TitleLeaf(int dataCol) const;
    TKestHeadTreeNode* TitleRoot() { return &titleRoot_; }
    void ClearPainted(TKestHeadTreeNode* node);
    virtual void GetFooterParams(int dataCol, int footerRow, TKestColumn* column, QFont& font, TColor& background,
                                 TAlignment& alignment, TGridDrawState state, QString& text);
    void DefaultDrawFooterCell(const TRect& rect, int dataCol, int footerRow, TKestColumn* column,
                               TGridDrawState state);
    // The column's aggregate as the footer writes it.
    QString FooterText(TKestColumn* column) const;
    TKestGridHints* Hints() const { return hints_; }
    // Width of the edit button an always-shown editor keeps at the cell's right; 0 without one.
    int EditButtonWidth(TKestColumn* column) const;

    // ---- events -------------------------------------------------------------------------------------
    std::function<void(TKestCustomDBGrid*, int, TKestColumn*)> OnTitleBtnClick;
    std::function<void(TKestCustomDBGrid*, int, TKestColumn*, bool&)> OnCheckButton;
    std::function<void(TKestCustomDBGrid*)> OnSortMarkingChanged;
    std::function<void(TKestCustomDBGrid*, int, int)> OnColumnMoved;
    std::function<void(TKestCustomDBGrid*)> OnIndicatorClick;
    std::function<void(TKestCustomDBGrid*, TKestColumn*, QFont&, TColor&, bool&, TGridDrawState)> OnGetCellParams;
    // A picture for the indicator cell of a data row (row, the cell, a picture of the cell's
    // size to draw into); a picture left null shows the usual mark.
    std::function<void(TKestCustomDBGrid*, int, const TRect&, QPixmap&)> OnGetIndicatorParams;
    std::function<void(TKestCustomDBGrid*, const TRect&, int, TKestColumn*, TGridDrawState)> OnDrawColumnCell;
    std::function<void(TKestCustomDBGrid*, const TRect&, data::TField*, TGridDrawState)> OnDrawDataCell;
    std::function<void(TKestColumn*)> OnCellClick;
    std::function<void(TKestColumn*)> OnTitleClick;
    std::function<void(TKestCustomDBGrid*)> OnColEnter;
    std::function<void(TKestCustomDBGrid*)> OnColExit;
    std::function<void(TKestCustomDBGrid*, int&, TShiftState)> OnKeyDown;
    std::function<void(TKestCustomDBGrid*, int&, TShiftState)> OnKeyUp;
    std::function<void(TKestCustomDBGrid*, QChar&)> OnKeyPress;
    std::function<void(TKestCustomDBGrid*, int&)> OnEnterToTab;
    std::function<void(TKestCustomDBGrid*, int, int, bool&)> OnSelectCell;
    std::function<void(TKestCustomDBGrid*, TMouseButton, TShiftState, int, int)> OnMouseDown;
    std::function<void(TKestCustomDBGrid*, TShiftState, int, int)> OnMouseMove;
    std::function<void(TKestCustomDBGrid*, TMouseButton, TShiftState, int, int)> OnMouseUp;
    std::function<void(TKestCustomDBGrid*)> OnDblClick;
    std::function<void(TKestCustomDBGrid*)> OnPaint;
    std::function<void(TKestColumn*, const TRect&)> OnCellEditing;
    std::function<void(TKestCustomDBGrid*, data::TField*, bool&)> OnCalcFieldInput;
    std::function<void(TKestCustomDBGrid*, data::TField*, const QString&)> OnCalcFieldAfterInput;
    std::function<void(TKestCustomDBGrid*, int, TKestColumn*)> OnEditButtonClick;
    std::function<void(const TRect&)> OnUpdateEdit;
    std::function<void(TKestCustomDBGrid*, int, int, TKestColumn*, QFont&, TColor&, TAlignment&, TGridDrawState,
                       QString&)>
        OnGetFooterParams;
    std::function<void(TKestCustomDBGrid*, int, int, TKestColumn*, const TRect&, TGridDrawState)> OnDrawFooterCell;
    std::function<void(TKestCustomDBGrid*, TKestColumn*, QFont&, TColor&, TKestSortMarker&, bool)> OnGetBtnParams;

protected:
    // The editor hands the grid the keys it does not keep.
    friend class TInplaceEdit;
    friend class TKestInplaceEdit;
    friend class TKestMoneyEdit;
    virtual TKestDBGridColumns* CreateColumns();
    virtual void SetColumnAttributes();
    virtual void CellClick(TKestColumn* column);
    virtual void TitleClick(TKestColumn* column);
    virtual void ColEnter();
    virtual void ColExit();
    // Called for a data cell while the columns are the grid's own default ones; fires OnDrawDataCell.
    virtual void DrawDataCell(const TRect& rect, data::TField* field, TGridDrawState state);
    virtual void DrawColumnCell(const TRect& rect, int dataCol, TKestColumn* column, TGridDrawState state);
    virtual void DoTitleClick(int dataCol, TKestColumn* column);
    virtual void CheckTitleButton(int dataCol, bool& enabled);
    virtual void DoSortMarkingChanged();
    void ColWidthsChanged() override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    bool BeginColumnDrag(int& origin, int& destination, QPoint pt) override;
    void CancelMode() override;
    void timerEvent(QTimerEvent* e) override;

    // Grid base overrides.
    void DrawCell(int col, int row, TRect rect, TGridDrawState state) override;
    void Paint() override;
    bool SelectCell(int col, int row) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyUp(int& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void WMChar(QChar ch, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    bool DoMouseWheelDown(TShiftState shift, QPoint pos) override;
    bool DoMouseWheelUp(TShiftState shift, QPoint pos) override;
    void VScroll(int code, int pos) override;
    void Resized() override;
    void FocusLeaving() override;
    void TopLeftChanged() override;
    void ParentColorChanged();
    void RowHeightsChanged() override;
    void changeEvent(QEvent* e) override;
    void CreateWnd();
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    // Composition starting on the grid opens the editor and goes on in it.
    void inputMethodEvent(QInputMethodEvent* e) override;
    // A right click on a data column pops up the column's own menu.
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void InternalLayout();
    bool MoneyEditAlwaysShown() const;
    void LayoutFooter(bool empty, int line, int pitch);
    void CMDeferLayout();
    // Lets go of one update lock and lays nothing out.
    void ReleaseUpdateLock();
    void NextRow(bool select);
    void PriorRow(bool select);
    void Tab(bool goForward);
    void DoSelection(bool select, int direction, bool rowMode, bool toEnd);
    bool IsTabStop(int dataCol) const;
    // Tab stops at a visible column whose field can be changed, check boxes excepted.
    bool TabStopOf(TKestColumn* column) const;
    void DrawIndicatorCell(int dataRow, TRect r, int inset, bool& highlight);
    void DrawIndicatorMark(int dataRow, const TRect& r, bool active, bool selected);
    static void DrawTitleImage(QPainter& p, TKestImageList& images, int index, const TRect& t, TAlignment alignment,
                               int d, TColor background);
    void DrawIndicatorPicture(int dataRow, const TRect& r);
    static int IndicatorMarkSize(const TRect& r);
    void DrawKeyImage(TKestColumn* column, data::TField* field, const TRect& r, TColor background);
    static void DrawCentredGlyph(QPainter& p, const TRect& r, TEditButtonGlyph glyph);
    void DrawTitleCell(int dataCol, TRect r, TGridDrawState state, int inset, bool& highlight);
    void PaintDataCell(int dataCol, int dataRow, TRect r, TGridDrawState state, int inset, bool& highlight);
    void DrawFooterCell(int dataCol, int dataRow, TRect r, TGridDrawState state, int inset);
    void ApplyRedWord(QString& text, bool drop);
    void WriteFooterText(const TRect& r, int inset, const QString& text, TAlignment alignment, TKestColumn* column);
    void WriteMoneyFooter(const TRect& r, int inset, int dataRow, QString text, TColor background,
                          TAlignment alignment, TKestColumn* column);
    void WriteFooterValue(const TRect& r, int inset, int dataRow, QString text, const QFont& font,
                          TColor background, TAlignment alignment, TKestColumn* column);
    void DrawMoneyColumnLines(int dataCol, int dataRow, const TRect& r);
    void DrawProgressBar(const TRect& cell, TKestColumn* column, bool withValue, TColor background, int row);
    void DrawDisplayStyle(TKestColumn* column, int dataRow, const TRect& r);
    void DrawSerialNo(int dataRow, const TRect& r, int inset);
    void DrawIndicatorFillerStrips(const TRect& r);
    void DrawParentCaptions(int dataCol, const TRect& cell, TGridDrawState state, bool highlight);
    bool TitleHeldDown(int dataCol) const;
    bool TitleSelected(TKestColumn* column) const;
    void BuildTitleTree();
    void DrawFillerStrips(TKestColumn* column, const TRect& p, int start);
    void DrawCheckBox(TKestColumn* column, const TRect& r, bool highlight);
    bool IsCheckColumn(TKestColumn* column) const;
    TKestColumn* SelectedColumn() const;
    bool IsActiveControl() const;
    void AutoFitColumns();
    void ResizeWholeRightPart(TKestColumn* column, int newWidth);
    void TrackButton(int x, int y);
    void StopTracking();
    void UpdateCursor(int x, int y);
    bool OnColumnSelectBand(int x, int y) const;
    // With multi-level titles only a column's own band of the title is its button.
    bool InTitleButtonArea(int dataCol, const TRect& cell, int y) const;
    bool SelectionMouseDown(TMouseButton button, TShiftState shift, const TGridCoord& cell, int x, int y);
    void SelectionMouseMove(TShiftState shift, int x, int y);
    void ExtendRectToCurrent();
    void TimerScroll();
    void ResetTimer(int interval);
    void StopTimer();

    std::unique_ptr<TKestGridDataLink> dataLink_;
    // Where SaveBookmark left the data set, and how far from the record it was on.
    TBookmark savedBookmark_ = 0;
    int savedOffset_ = 0;
    // The data set the position was saved in (compared, never used).
    const data::TDataSet* savedDataSet_ = nullptr;
    std::unique_ptr<TKestDBGridColumns> columns_;
    std::unique_ptr<TKestCheckGlyphs> checkGlyphs_;
    std::unique_ptr<TKestDBGridScrollBar> horzScrollBar_;
    std::unique_ptr<TKestDBGridScrollBar> vertScrollBar_;
    TKestColumnsList visibleColumns_;
    TKestColumnsList sortMarkedColumns_;

    TDBGridOptions options_;
    TKestDBGridOptions optionsEx_;
    QFont titleFont_;
    QFont footerFont_;
    bool parentFont_ = true;
    TColor footerColor_ = 14543080;
    bool parentColor_ = false;
    uint16_t editButtonShortCut_ = 0x8028;
    TColor rowSingleColor_ = clWindow;
    TColor rowDoubleColor_ = 15724519;
    bool showCalcRow_ = false;
    bool redWord_ = false;
    bool nextRowClickAppend_ = false;
    int indicatorBarWidth_ = 11;
    bool rowHighlight_ = false;
    bool showSerialNo_ = false;
    bool readOnly_ = false;
    bool layoutFromDataSet_ = false;
    QPointer<TKestImageList> titleImages_;
    int titleOffset_ = 1;
    int indicatorOffset_ = 0;
    int updateLock_ = 0;
    int layoutLock_ = 0;
    bool inColExit_ = false;
    bool defaultDrawing_ = true;
    bool selecting_ = false;
    int selectedRow_ = 0;
    TKestDBGridAllowedOperations allowedOperations_;
    bool updateFields_ = true;
    bool acquireFocus_ = true;
    int titleHeight_ = 16;
    int titleLines_ = 0;
    bool multiTitle_ = false;
    bool marginText_ = false;
    bool autoFitColWidths_ = false;
    int footerRowCount_ = 0;
    int rowHeight_ = 0;
    int rowLines_ = 0;
    bool rowSizing_ = false;
    bool multiLineRows_ = false;
    int frozenColCount_ = 0;
    bool atLeftEdge_ = true;
    bool deferPending_ = false;
    // A layout was asked for while BeginUpdate held the grid: the last EndUpdate runs it.
    bool layoutRefused_ = false;
    bool inUpdateRowCount_ = false;
    // The rows of a whole-row grid are counted again inside a layout: the view stays put.
    bool keepingLeftCol_ = false;
    bool columnDragged_ = false;  // the user's drag is moving a column (ColumnMoved)
    bool thumbTracked_ = false;
    bool toggleSelection_ = false;
    TShiftState keyShift_;
    std::vector<bool> tabStops_;
    bool widthFromColumn_ = false;  // ShowColumnWidth is at work
    TGridCoord pressedCheckCell_;
    bool pressWasDouble_ = false;
    int vertScrollBarWidth_ = 0;
    TKestHeadTreeNode titleRoot_{QStringLiteral("Root"), 10, 0};
    std::vector<TKestHeadTreeNode*> titleLeafs_;
    int vTitleMargin_ = 10;
    int hTitleMargin_ = 0;
    TKestGridHints* hints_ = nullptr;  // a child object of the grid
    bool movingToFirstRow_ = false;
    std::unique_ptr<QPixmap> upDownBitmap_;
    TKestInplaceEdit* editor_ = nullptr;   // a child widget: the grid's one editor, made on first use
    TGridCoord editorCell_;                // the cell the editor was loaded for; -1 to reload
    int editorRecord_ = -1;                // the record (cursor index) it was loaded for
    quint64 editorRecordData_ = 0;         // ... among these records (RecordsGeneration)
    QString editText_;
    // The column and field the editor's text was loaded or typed for (compared, never used):
    // the text is written back only to them.
    const TKestColumn* editTextColumn_ = nullptr;
    const data::TField* editTextField_ = nullptr;
    quint64 generation_ = 0;
    quint64 dataGeneration_ = 0;
    quint64 recordsGeneration_ = 0;
    data::Variant lookupKeyValue_;
    int minAutoFitWidth_ = 0;
    // Mouse state: what a press started and where.
    TKestDBGridState gridMouseState_ = TKestDBGridState::dgsNormal;
    bool tracking_ = false;
    int pressedTitleCol_ = -1;
    bool titleButtonDown_ = false;
    bool rightColumnDrag_ = false;
    QPoint pressPoint_;
    int frozenSizingCol_ = -1;
    int frozenSizingPos_ = 0;
    int frozenSizingOfs_ = 0;
    bool sortMarkingPending_ = false;
    bool dragPending_ = false;  // a press on a selected cell waits to see whether it drags
    std::unique_ptr<TKestBookmarkList> bookmarks_;
    std::unique_ptr<TKestDBGridSelection> selection_;
    TBookmark selectionAnchor_ = 0;
    bool anchorWasSelected_ = false;
    bool rowDragSelecting_ = false;
    bool cellDragSelecting_ = false;
    int rectAnchorCol_ = -1;      // the cell that was current when a data press came
    TBookmark rectAnchorRow_ = 0;
    QPoint lastMouse_;
    TShiftState lastShift_;
    QBasicTimer autoScrollTimer_;
    int autoScrollInterval_ = 0;
    TImeMode imeMode_ = TImeMode::imDontCare;
    QString imeName_ = DefaultImeName();
    TImeMode savedImeMode_ = TImeMode::imDontCare;  // the grid's own settings, taken when its window is made
    QString savedImeName_ = DefaultImeName();
    bool windowCreated_ = false;
    bool focusFromEditor_ = false;  // the in-place editor gave the focus to the grid
};

}  // namespace grid
