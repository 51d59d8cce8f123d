#pragma once
// The editor of money columns: an amount as an accounting form prints it, one digit per
// fixed cell, the two rightmost cells the decimals, no point and no sign shown (a negative
// amount is red). Typing works like a calculator: digits typed in the whole part push the
// earlier ones left, "." goes to the tenths, "-" and "+" set the sign.
#include <QWidget>
#include <optional>

#include "grid/colors.h"
#include "grid/grid_types.h"
#include "grid/key_events.h"

namespace grid {

class TKestCustomDBGrid;

class TKestMoneyEdit : public QWidget, public TControlInput {
    Q_OBJECT
public:
    explicit TKestMoneyEdit(QWidget* parent);

    void SetGrid(TKestCustomDBGrid* g) { grid_ = g; }
    TKestCustomDBGrid* Grid() const { return grid_; }

    long double Value() const { return value_; }
    void SetValue(long double v) { value_ = v; }
    // The amount as the grid stores it: "##########0.00".
    QString ValueText() const;
    // The amount in cents, right-aligned in the cells ("" for 0); written from a cell's text.
    QString ControlText() const;
    void SetControlText(const QString& t);
    QString DigitText() const { return digitText_; }
    int CellCount() const { return cellCount_; }
    void SetCellCount(int n) { cellCount_ = n; }
    int CaretCell() const { return caretCell_; }
    int CellWidth() const { return cellWidth_; }
    // Recomputes the amount from the digit cells; the sign stays.
    void TextToValue();
    // The amount differs from what the cell held when the control got the focus.
    bool Changed() const;
    bool CanEditModify() const;
    // The cell under a client x; 0 (the hundredths) left of every cell.
    int GetCurPos(int x, int y) const;
    // Types a character as from the keyboard.
    void SendChar(QChar ch);
    // The background of the cells; the grid's colour until one is set.
    TColor Color() const;
    void SetColor(TColor c);

protected:
    // The pointer, then the keys, as the grid hands them on (TControlInput).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;

    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    void SetCaretPosXY();
    // Index in the digit text of a cell counted from the right.
    int IndexOfCell(int cell) const { return int(digitText_.size()) - 1 - cell; }
    void Refresh() { repaint(); }
    // A point of this control in the grid's client coordinates.
    QPoint ToGrid(int x, int y) const;

    TKestCustomDBGrid* grid_ = nullptr;
    int caretCell_ = 0;
    QString digitText_ = QString(14, QLatin1Char(' '));
    int cellCount_ = 0;
    long double value_ = 0;
    int cellWidth_ = 0;
    QString focusText_;
    std::optional<TColor> color_;
};

}  // namespace grid
