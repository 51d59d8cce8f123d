#pragma once
// The grid base: a scroll area that lays out rows and columns of given sizes, keeps a current
// cell and a selection, paints by calling DrawCell for every visible cell, and turns Qt's
// input events into the two-phase key handling and the mouse handling a grid is written
// against. Fixed rows and columns stay in place; the horizontal bar scrolls by whole columns;
// the vertical bar carries whatever its owner puts into it (SetScrollInfo) and reports the
// user's actions through VScroll.
#include <QAbstractScrollArea>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <functional>
#include <vector>

#include "grid/colors.h"
#include "grid/grid_types.h"

namespace grid {

enum class TGridOption {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
    goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
    goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = Flags<TGridOption>;

// Scroll-bar request codes, in the platform's numbering.
enum TScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                   SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7 };

// What the grid's own mouse handling is doing: sizing a column or a row at a border of the
// fixed cells, or moving a column by its title.
enum class TGridState { gsNormal, gsRowSizing, gsColSizing, gsColMoving };

// Whether a press starts dragging the control to another one by itself (dmAutomatic) or only
// when the program calls BeginDrag.
enum class TDragMode { dmManual, dmAutomatic };

// Where a drag is over a control: coming in, moving over it, or gone out again.
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

class TCustomGrid;

// What a grid's drag carries: its type marks the drag as a grid's, and the grid itself goes
// along, so that a drop target of this program knows the drag's source.
class TGridDragData : public QMimeData {
    Q_OBJECT
public:
    static const QString kType;
    explicit TGridDragData(TCustomGrid* source);
    TCustomGrid* Source() const { return source_; }

private:
    QPointer<TCustomGrid> source_;
};

// A context menu as the forms know it: AutoPopup off keeps it from popping up on a right
// click by itself; PopupComponent is the control it last popped up over.
class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    QObject* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(QObject* c) { popupComponent_ = c; }

private:
    bool autoPopup_ = true;
    QPointer<QObject> popupComponent_;
};

struct TScrollInfo {
    int nMin = 0, nMax = 0, nPage = 0, nPos = 0, nTrackPos = 0;
    bool operator==(const TScrollInfo&) const = default;
};

class TCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TCustomGrid(QWidget* parent = nullptr);
    ~TCustomGrid() override;

    int ColCount() const { return int(colWidths_.size()); }
    void SetColCount(int n);
    int RowCount() const { return int(rowHeights_.size()); }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    // -1 hides a column together with its grid line; 0 leaves the line.
    int ColWidth(int i) const;
    void SetColWidth(int i, int w);
    int RowHeights(int i) const;
    void SetRowHeights(int i, int h);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Like the platform: every row takes the new height.
    void SetDefaultRowHeight(int h);
    int GridLineWidth() const { return gridLineWidth_; }
    TGridOptions GridOptions() const { return gridOptions_; }
    void SetGridOptions(TGridOptions o);

    int Col() const { return current_.X; }
    virtual void SetCol(int c);
    int Row() const { return current_.Y; }
    void SetRow(int r);
    TGridRect Selection() const;
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int c);
    int TopRow() const { return topRow_; }
    void SetTopRow(int r);

    TRect CellRect(int col, int row) const;
    TRect BoxRect(int left, int top, int right, int bottom) const;
    TGridCoord MouseCoord(int x, int y) const;
    int VisibleRowCount() const;
    int VisibleColCount() const;
    int GridWidth() const;
    int GridHeight() const;
    int ClientWidth() const;
    int ClientHeight() const;

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid();
    void InvalidateTRect(const TRect& r);

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor c);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);

    // The vertical bar in the platform's terms (range min..max with a page).
    TScrollInfo GetScrollInfo() const;
    void SetScrollInfo(const TScrollInfo& info);

    // The editor is hosted by later stages; the base keeps only the mode flag.
    bool EditorMode() const { return editorMode_; }
    virtual void SetEditorMode(bool v) { editorMode_ = v; }
    virtual void ShowEditor() {}
    virtual void HideEditor() {}
    virtual void InvalidateEditor() {}
    // Opens the editor and types the character into it.
    virtual void ShowEditorChar(QChar) {}

    // The painter of the paint cycle under way; null outside painting.
    QPainter* Canvas() const { return canvas_; }

    TGridState GridState() const { return gridState_; }
    // Where a moved column would land, marked while the title is dragged; -1: none.
    int MoveTarget() const { return gridState_ == TGridState::gsColMoving ? movePos_ : -1; }
    // Whether (x, y) lies on a border where a press starts sizing a column or a row.
    bool Sizing(int x, int y) const;

    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode m) { dragMode_ = m; }
    // Drags the grid to another control: a drop target sees the grid as the drag's source.
    // OnStartDrag comes first; OnEndDrag tells where it was dropped (null: nowhere).
    void BeginDrag();
    std::function<void(TCustomGrid*)> OnStartDrag;
    std::function<void(TCustomGrid*, QObject*)> OnEndDrag;

public:
    // The drop side of a grid's drag (sender, source, x, y in the viewport): OnDragOver is asked
    // as the drag comes in and moves over the grid, with accept true to begin with, and told when
    // it goes out; only an accepted drag may be dropped, which OnDragDrop reports. Without
    // OnDragOver the grid takes no drop.
    std::function<void(TCustomGrid*, QObject*, int, int, TDragState, bool&)> OnDragOver;
    std::function<void(TCustomGrid*, QObject*, int, int)> OnDragDrop;
    // The focus came to the grid (or its editor) from another control, or went on to one.
    std::function<void(TCustomGrid*)> OnEnter;
    std::function<void(TCustomGrid*)> OnExit;

protected:
    virtual void DrawCell(int col, int row, TRect rect, TGridDrawState state) = 0;
    virtual void Paint();
    virtual bool SelectCell(int col, int row);
    void MoveColRow(int col, int row, bool moveAnchor, bool show);
    virtual void TopLeftChanged() {}
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    // Sizing and moving by the mouse (custom_grid_sizing.cpp).
    virtual void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs) const;
    virtual bool BeginColumnDrag(int& origin, int& destination, QPoint pt);
    virtual void ColumnMoved(int fromIndex, int toIndex);
    // Moves a column with its width to another place and reports it (ColumnMoved).
    void MoveColumn(int fromIndex, int toIndex);
    // The columns were renumbered under the current cell: the cell and the anchor go to the
    // column `to` gives for theirs, with no move of the cell of their own (nothing is left or
    // entered: what they show is still there).
    void RenumberCols(const std::function<int(int)>& to);
    // The hit zone around a border: 7 pixels for thin grid lines, else the line itself.
    void BorderZone(int& left, int& width) const;
    // A dotted sizing line at x (vertical) or y (horizontal) painted over the grid; -1: none.
    void ShowSizingLine(Qt::Orientation o, int pos);
    // Left edge of a shown column, top edge of a shown row; -1 when out of view.
    int ColumnStart(int col) const;
    int RowStart(int row) const;
    // Ends a sizing or a move without applying it.
    void CancelGridState();
    // Another window took the mouse or the focus: every drag in progress ends unapplied.
    virtual void CancelMode() { CancelGridState(); }
    // Hands a press at p (viewport coordinates) to a child control under it, which then gets
    // the moves and the release of that press, as a control holding the mouse would.
    void PassMousePress(QWidget* target, QPoint p);

    // Key handling in two phases: KeyDown, then the character (WMChar) unless KeyDown
    // called KillMessage, as the platform delivers a key-down and then its character.
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyUp(int& key, TShiftState shift);
    virtual void WMChar(QChar ch, TShiftState shift);
    virtual void KeyPress(QChar& key);
    void KillMessage() { charKilled_ = true; }
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick() {}
    virtual bool DoMouseWheelDown(TShiftState shift, QPoint pos);
    virtual bool DoMouseWheelUp(TShiftState shift, QPoint pos);
    virtual void VScroll(int code, int pos);
    virtual void Resized() {}
    virtual void FocusEntered() {}
    virtual void FocusLeaving() {}

    // Qt side.
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    int ColExtent(int c) const;
    int RowExtent(int r) const;
    int LineWidthV(int c) const;
    int LineWidthH(int r) const;
    int FixedWidth() const;
    int FixedHeight() const;
    std::vector<int> VisibleCols() const;
    std::vector<int> VisibleRows() const;
    void ClampInView();
    void UpdateHorzRange();
    void OnVertAction(int action);
    void OnVertReleased();
    void PaintLines(QPainter& p, int col, int row, const TRect& r);
    void PaintDragFeedback(QPainter& p);
    bool AskDragOver(QDropEvent* e, TDragState state);
    void FocusMoved(QWidget* now);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TGridOptions gridOptions_;
    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    int leftCol_ = 1;
    int topRow_ = 1;
    TColor color_ = clWindow;
    TColor fixedColor_ = clBtnFace;
    TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
    TScrollInfo vertInfo_;
    bool editorMode_ = false;
    bool charKilled_ = false;
    bool settingHorz_ = false;
    QPainter* canvas_ = nullptr;        // the painter of the paint under way
    bool paintRefused_ = false;          // a paint came inside it (a handler's modal loop)
    bool reportingPaintError_ = false;
    int wheelAccumulator_ = 0;           // wheel turns below one notch, kept for the next event
    TGridState gridState_ = TGridState::gsNormal;
    int sizingIndex_ = -1;               // the column or row being sized
    int sizingPos_ = 0;                  // where its far border is now
    int sizingOfs_ = 0;                  // border minus the press point
    int moveIndex_ = -1;                 // the column being moved and where it would go
    int movePos_ = -1;
    Qt::Orientation lineOrientation_ = Qt::Vertical;
    int linePos_ = -1;
    TDragMode dragMode_ = TDragMode::dmManual;
    QPointer<QWidget> mouseReceiver_;    // the child that took over the press under way
    QPoint dragPos_;                     // where a drag over the grid was last seen
    QPointer<QObject> dragSource_;       // and whose drag it was: a leave event names none
    bool dragAccepted_ = false;          // what OnDragOver last said of it
    bool entered_ = false;               // the focus is in the grid or its editor
};

}  // namespace grid
