#pragma once
// The data grid's in-place editor: the line editor over the current cell with the column's
// edit style. The style decides the edit button at the cell's right edge and what it opens: a
// pick list, a month calendar, the calculator, a control the column supplies, or an up-down
// pair; money columns are edited in a digit-cell money edit instead of the text box.
#include <QListWidget>
#include <QPointer>
#include <functional>

#include "grid/inplace_edit.h"
#include "grid/kest_calculator.h"
#include "grid/kest_money_edit.h"
#include "grid/kest_month_calendar.h"
#include "grid/kest_popup_data_list.h"
#include "grid/kest_types.h"

class QPainter;

namespace grid {

class TKestColumn;
class TKestInplaceEdit;

// The edit style a column gets from its button style, field and display style.
TKestEditStyle GetColumnEditStyle(TKestColumn* column);
// Paints an edit button of a style into rect (the grid's always-shown buttons use it too).
void PaintEditButton(QPainter& canvas, TKestEditStyle style, const TRect& rect, bool pressed, bool enabled);

// The drop-down of pick-list columns: a floating list that selects as the user types.
class TKestPopupListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TKestPopupListBox(TKestInplaceEdit* editor);
    int ItemHeight() const { return itemHeight_; }
    QString SearchText() const { return searchText_; }
    // The clock of the typing pause, in milliseconds; tests set their own.
    std::function<qint64()> TickCount;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TKestInplaceEdit* editor_;
    QString searchText_;
    qint64 searchTime_ = 0;
    int itemHeight_ = 11;
};

// The drop-down of date columns: a floating month calendar; a click on a day accepts it.
class TKestPopupMonthCalendar : public TMonthCalendar {
    Q_OBJECT
public:
    explicit TKestPopupMonthCalendar(TKestInplaceEdit* editor);

protected:
    void DayClicked(const QDate& d) override;
    void CreateHandle() override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A release of the left button anywhere in the drop-down, at a point of the screen.
    void Released(const QPoint& global);

    TKestInplaceEdit* editor_;
};

// The up and down buttons of an up-down column.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent);
    std::function<void(bool up)> OnClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

class TKestInplaceEdit : public TInplaceEdit {
    Q_OBJECT
public:
    explicit TKestInplaceEdit(TKestCustomDBGrid* grid);
    ~TKestInplaceEdit() override;

    void SetGrid(TKestCustomDBGrid* grid);
    TKestEditStyle EditStyle() const { return editStyle_; }
    void SetEditStyle(TKestEditStyle style);
    bool WordWrap() const { return wordWrap_; }
    // Multi-line editing: the text wraps at the editor's width, Up and Down move within it.
    void SetWordWrap(bool v);
    TKestMoneyEdit* MoneyEdit() const { return moneyEdit_; }
    TKestPopupListBox* PickList() const { return pickList_; }
    TKestPopupDataList* DataList() const { return dataList_; }
    TKestPopupMonthCalendar* PopupCalendar() const { return calendar_; }
    TUpDown* UpDown() const { return upDown_; }
    TfrmCalculator* Calculator() const { return calculator_; }
    QWidget* ActiveList() const { return activeList_; }
    bool ListVisible() const { return listVisible_; }
    bool Pressed() const { return pressed_; }
    int ButtonWidth() const { return buttonWidth_; }
    TRect ButtonRect() const { return {width() - buttonWidth_, 0, width(), height()}; }

    void UpdateContents() override;
    // Takes again whether the cell may change (the grid, the column or its field changed that
    // while the editor showed), leaving its text and caret alone.
    void UpdateReadOnly();
    void InternalMove(const TRect& r, bool redraw) override;
    void Hide() override;
    virtual void DropDown();
    void CloseUp(bool accept);
    void DoDropDownKeys(int& key, TShiftState shift);
    void UpDownClick(bool up);
    // A release over the open list: inside accepts the item under the pointer.
    void ListMouseUp(bool inside) { CloseUp(inside); }
    // The left button held over the lookup list shows the line under it in the editor.
    void ListMouse(bool leftHeld);
    // What leaving the cell does besides moving the focus: the drop-down closes and a changed
    // text goes to the program's calculated-field event, once.
    void LeaveCell();

protected:
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleKey(QKeyEvent* e) override;
    void FocusLost() override;
    bool PassMouseToEdit(int x, int y) const override;

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TKestColumn* CurrentColumn() const;
    bool CellParams(TKestColumn* column, QFont& font, TColor& color, bool& readOnly);
    void BoundsChanged();
    void TrackButton(int x, int y);
    void StopTracking();
    void PlaceList(QWidget* list);
    bool OverButton(int x, int y) const;
    void DropDownDataList(TKestColumn* column);
    void AcceptDataList(TKestColumn* column, const data::Variant& key);
    bool IncrementalLookup(QChar& key);
    void ShowCompletion(const QString& line, int typed);
    void BorrowControl(QWidget* control);
    void ReturnControl();

    QPointer<TKestMoneyEdit> moneyEdit_;
    QPointer<TfrmCalculator> calculator_;
    QPointer<QWidget> shownList_;  // the list the last drop-down showed
    // The column the open list was dropped down for; only compared, never read through.
    const TKestColumn* listColumn_ = nullptr;
    // The part of the open list that a drag from the button pressed: the rest of the drag and
    // the release are its, as the mouse stays with the editor that was pressed.
    QPointer<QWidget> listReceiver_;
    // The column's control while it drops down from here, and where it came from.
    QPointer<QWidget> borrowed_;
    QPointer<QWidget> lenderParent_;
    Qt::WindowFlags lenderFlags_;
    int buttonWidth_ = 16;
    TKestPopupListBox* pickList_ = nullptr;
    TKestPopupDataList* dataList_ = nullptr;
    QWidget* activeList_ = nullptr;
    TKestEditStyle editStyle_ = TKestEditStyle::esSimple;
    bool listVisible_ = false;
    bool tracking_ = false;
    bool pressed_ = false;
    TKestPopupMonthCalendar* calendar_ = nullptr;
    bool wordWrap_ = false;
    TUpDown* upDown_ = nullptr;
    bool loading_ = false;
    bool reportingPaintError_ = false;
};

}  // namespace grid
