/*
 * Lets the user edit an amount digit by digit, in cells counted from the right, where cells 0 and
 * 1 are the decimals. The amount is held twice, as digitText_ for typing and as value_ for
 * painting and storing. Keys change the digits, then TextToValue recomputes the value and copies
 * it to the grid's in-place editor. Gaining focus loads the selected cell and its cell count, and
 * losing focus hands the amount back to the grid. Key and focus handling need SetGrid to have been
 * called first.
 */
#include "grid/kest_money_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_draw.h"
#include "grid/kest_inplace_edit.h"
#include "grid/key_events.h"
#include "grid/kest_money_text.h"

namespace grid {

using namespace vk;
using SS = TShiftStateItem;
using O = TDBGridOption;

namespace {

// "##########0.00": two decimals, no separators.
QString MoneyPicture(long double v) { return QString::number(double(v), 'f', 2); }

// Leaves out untouched on failure, which lets SetControlText keep the old amount when the text is
// not a number.
bool ReadNumber(const QString& t, long double& out) {
    if (!IsNumeric(t)) return false;
    out = t.trimmed().toDouble();
    return true;
}

QString PadLeft(const QString& s, int n) { return s.size() >= n ? s : QString(n - int(s.size()), QLatin1Char(' ')) + s; }

}  // namespace

TKestMoneyEdit::TKestMoneyEdit(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    // Moves reach the grid's handlers also while no button is held.
    setMouseTracking(true);
    // Qt does not clear the background with this attribute, so painting has to cover the whole
    // rectangle; PaintMoneyText does so with its first fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setVisible(false);
}

TColor TKestMoneyEdit::Color() const {
    if (color_) return *color_;
    return grid_ ? grid_->Color() : clWindow;
}

void TKestMoneyEdit::SetColor(TColor c) {
    color_ = c;
    update();
}

QString TKestMoneyEdit::ValueText() const { return MoneyPicture(value_); }

QString TKestMoneyEdit::ControlText() const {
    if (value_ == 0) return QString();
    return PadLeft(MoneyPicture(value_).remove(QLatin1Char('.')), cellCount_);
}

// Sets both forms of the amount; cellCount_ must be right beforehand, as it decides the padding.
// With 14 cells "-12.5" gives the value -12.5 and the digits "1250" after ten blanks: the sign
// lives in value_ alone. An empty text means zero and leaves the cells blank.
void TKestMoneyEdit::SetControlText(const QString& t) {
    long double v = 0;
    if (ReadNumber(t.isEmpty() ? QStringLiteral("0.00") : t, v)) value_ = v;
    digitText_ = value_ == 0 ? QString() : MoneyPicture(std::fabs(value_)).remove(QLatin1Char('.'));
    digitText_ = PadLeft(digitText_, cellCount_);
}

// Works on a copy, so blank cells stay blank in digitText_. Positions here count from 1 at the
// left: blanks in the tens, units and tenths become zeros, then the point goes in before the last
// two digits. A lone 5 in cell 0 thus reads as 00.05. Because the sign comes from the old value_,
// an amount that passes through zero loses its minus.
void TKestMoneyEdit::TextToValue() {
    const int n = cellCount_;
    QString s = digitText_;
    for (int pos = n - 1; pos >= n - 3; --pos)
        if (pos >= 1 && pos <= s.size() && s.at(pos - 1) == QLatin1Char(' ')) s[pos - 1] = QLatin1Char('0');
    if (n - 2 >= 0 && n - 2 <= s.size()) s.insert(n - 2, QLatin1Char('.'));
    long double v = 0;
    ReadNumber(s, v);
    value_ = value_ < 0 ? -v : v;
    if (grid_ && grid_->InplaceEditor()) grid_->InplaceEditor()->setText(data::Variant::FormatFloat(double(value_)));
}

// The compared text includes the minus sign, so turning 5.00 into -5.00 counts as a change.
bool TKestMoneyEdit::Changed() const { return ControlText().trimmed() != focusText_.trimmed(); }

// The grid, its data link, the selected column and the field must each permit the change; a column
// without a field is refused.
bool TKestMoneyEdit::CanEditModify() const {
    if (!grid_ || grid_->ReadOnly()) return false;
    TKestGridDataLink* link = grid_->DataLink();
    if (!link->Active() || link->ReadOnly()) return false;
    TKestColumn* column = grid_->SelectedColumn();
    if (!column || column->ReadOnly() || !column->Field()) return false;
    return column->Field()->CanModify();
}

// Cell i covers the cellWidth_ pixels that end at width() - i * cellWidth_. At width 140 with
// 10-pixel cells, x = 125 fails for cell 0 (130 to 139) and matches cell 1.
int TKestMoneyEdit::GetCurPos(int x, int) const {
    const int w = width();
    for (int i = 0; i < cellCount_; ++i)
        if (w - i * cellWidth_ > x && x > w - (i + 1) * cellWidth_ - 1) return i;
    return 0;
}

void TKestMoneyEdit::SetCaretPosXY() { update(); }

void TKestMoneyEdit::SendChar(QChar ch) {
    Guarded([&] {
        QChar key = ch;
        KeyPress(key);
    });
}

// A handled key is set to 0, so the OnKeyDown call at the end reports 0 for it. The grid and its
// in-place editor are used unchecked here.
void TKestMoneyEdit::KeyDown(int& key, TShiftState shift) {
    TInplaceEdit* editor = grid_->InplaceEditor();
    TKestColumn* column = grid_->SelectedColumn();
    const int leftmost = cellCount_ - 1;
    // Leaves this cell for another: the typed amount goes to the grid, the new cell comes in.
    auto moveInGrid = [&](bool loadValue) {
        // Must run before the grid handles the key, while the grid still stands on the cell that
        // the amount belongs to.
        grid_->UpdateText();
        grid_->KeyDown(key, shift);
        key = 0;
        editor->setText(grid_->GetEditText(grid_->Col(), grid_->Row()));
        if (loadValue && column && column->Field()) value_ = FieldNumber(*column->Field()).value_or(0);
        SetControlText(QString());
        editor->UpdateContents();
        update();
        editor->UpdateLoc(grid_->CellRect(grid_->Col(), grid_->Row()));
    };
    switch (key) {
    case VK_ESCAPE:
        if (ControlText() == editor->Text()) return;
        grid_->KeyDown(key, shift);
        key = 0;
        grid_->DataLink()->Reset();
        // The cancelled record takes an always-shown money edit away with it; the user's
        // Escape leaves it on its cell.
        if (grid_->Options().Has(O::dgAlwaysShowEditor)) grid_->ShowEditor();
        // Reads the cell again after the reset, so that the typed digits give way to the text the
        // grid now has.
        SetControlText(grid_->GetEditText(grid_->Col(), grid_->Row()));
        Refresh();
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: moveInGrid(true); break;
    case VK_TAB:
    case VK_RETURN: moveInGrid(false); break;
    case VK_INSERT:
        if (shift.Empty()) {
            grid_->KeyDown(key, shift);
            key = 0;
        } else if (shift == TShiftState{SS::ssShift} && !grid_->CanEditModify()) {
            key = 0;
        }
        SetControlText(QString());
        Refresh();
        break;
    case VK_HOME:
    case VK_END:
        // Without Ctrl the keys stay here: this control has no text whose ends they could reach.
        if (grid_->Options().Has(O::dgAlwaysShowEditor) && shift.Has(SS::ssCtrl)) {
            grid_->KeyDown(key, shift);
            key = 0;
        }
        break;
    case VK_F2:
        // Returns at once, because the call at the end of the method would notify the handler a
        // second time.
        if (grid_->OnKeyDown) grid_->OnKeyDown(grid_, key, shift);
        return;
    case VK_LEFT:
        // Cell numbers grow to the left, so Left adds one and wraps from the leftmost cell to the
        // hundredths. Right subtracts one and wraps from the hundredths to cell 2, the units.
        caretCell_ = caretCell_ >= leftmost ? 0 : caretCell_ + 1;
        SetCaretPosXY();
        key = 0;
        break;
    case VK_RIGHT:
        caretCell_ = caretCell_ == 0 ? 2 : caretCell_ - 1;
        SetCaretPosXY();
        key = 0;
        break;
    case VK_BACK:
        if (grid_->CanEditModify() && caretCell_ < leftmost) {
            // Removes the digit left of the caret; the blank added in front keeps the length and
            // moves the higher digits right. With "1234" and the caret on the 2, the 1 goes and
            // 2.34 remains.
            const int i = IndexOfCell(caretCell_ + 1);
            if (i >= 0) digitText_ = QLatin1Char(' ') + digitText_.remove(i, 1);
            TextToValue();
            update();
        }
        break;
    case VK_DELETE:
        if (grid_->CanEditModify()) {
            // Removes the digit under the caret instead: the same "1234" becomes "134", or 1.34.
            const int i = IndexOfCell(caretCell_);
            if (i >= 0) digitText_ = QLatin1Char(' ') + digitText_.remove(i, 1);
            TextToValue();
            update();
        }
        break;
    default: break;
    }
    if (grid_->OnKeyDown) grid_->OnKeyDown(grid_, key, shift);
}

void TKestMoneyEdit::KeyPress(QChar& key) {
    const ushort k = key.unicode();
    if (k == 13 || k == 10) {
        if (!CanEditModify()) return;
    } else if (!grid_->CanEditModify()) {
        return;
    }
    grid_->KeyPress(key);
    // The key is read again because the grid's KeyPress has had it in between. Control characters
    // skip this test.
    if (key.unicode() >= 32 && key.unicode() <= 255 && !grid_->CanEditAcceptKey(key)) {
        key = QChar();
        MessageBeep();
        return;
    }
    if (key == QLatin1Char('-')) {
        // Each "-" flips the sign, so a second one makes the amount positive again. Zero takes no
        // sign, so "-" works only once there is an amount.
        value_ = value_ == 0 ? 0 : -value_;
        TextToValue();
        update();
        return;
    }
    if (key == QLatin1Char('+')) {
        value_ = std::fabs(value_);
        TextToValue();
        update();
        return;
    }
    if (key.isDigit() && key.unicode() < 128) {
        if (digitText_.trimmed().size() >= cellCount_) {
            key = QChar();
            MessageBeep();
            return;
        }
        // Fills the blanks right of the caret with zeros, so that a digit typed in the whole part
        // has its decimals and no gaps behind it.
        for (int c = 0; c < caretCell_; ++c) {
            const int i = IndexOfCell(c);
            if (i >= 0 && digitText_.at(i) == QLatin1Char(' ')) digitText_[i] = QLatin1Char('0');
        }
        const int at = IndexOfCell(caretCell_);
        // Decimals are overwritten in place, and the tenths pass the caret on to the hundredths:
        // with 5.00, typing "." then 2 and 5 gives 5.25.
        if (caretCell_ <= 1) {
            if (at >= 0) digitText_[at] = key;
            if (caretCell_ == 1) caretCell_ = 0;
            SetCaretPosXY();
            TextToValue();
            update();
            return;
        }
        // Drops the first character, moves the rest up to the caret one cell left and puts the new
        // digit at the caret; cells to the right stay. In 14 empty cells with the caret on cell 2,
        // at is 11: typing 5 gives "500", then 7 gives "5700", or 57.00.
        if (at >= 0) digitText_ = digitText_.mid(1, at) + key + digitText_.mid(at + 1);
        SetCaretPosXY();
        TextToValue();
        update();
    } else if (key == QLatin1Char('.')) {
        caretCell_ = 1;
        SetCaretPosXY();
    }
    const ushort c = key.unicode();
    if (c == 24 || c == 8 || c == 22 || (c >= 32 && c <= 255)) {
        if (!grid_->CanEditModify()) key = QChar();
    } else if (c == 9 || c == 27) {
        key = QChar();
    }
}

void TKestMoneyEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        caretCell_ = GetCurPos(x, y);
        SetCaretPosXY();
        if (!hasFocus()) {
            try {
                setFocus(Qt::MouseFocusReason);
            } catch (...) {
                // Focusing is best effort: the click still placed the caret.
            }
            repaint();
        }
    }
    if (grid_->OnMouseDown) {
        const QPoint p = ToGrid(x, y);
        try {
            grid_->OnMouseDown(grid_, button, shift, p.x(), p.y());
        } catch (...) {
            // The program's handler cannot stop the click.
        }
    }
    update();
}

// mapTo needs an ancestor, so this control has to sit inside the grid's viewport.
QPoint TKestMoneyEdit::ToGrid(int x, int y) const {
    return grid_ ? mapTo(grid_->viewport(), QPoint(x, y)) : QPoint(x, y);
}

void TKestMoneyEdit::MouseMove(TShiftState shift, int x, int y) {
    if (!grid_ || !grid_->OnMouseMove) return;
    const QPoint p = ToGrid(x, y);
    grid_->OnMouseMove(grid_, shift, p.x(), p.y());
}

void TKestMoneyEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!grid_ || !grid_->OnMouseUp) return;
    const QPoint p = ToGrid(x, y);
    grid_->OnMouseUp(grid_, button, shift, p.x(), p.y());
}

void TKestMoneyEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TKestColumn* column = grid_ ? grid_->SelectedColumn() : nullptr;
    if (column) p.setFont(column->Font());
    QString t = FloatToMoneyText(double(value_));
    // PaintMoneyText shows a plain "0" as blank cells; "000" makes a zero visible while it is
    // edited.
    if (t.trimmed() == QLatin1String("0")) t = Space(cellCount_ - 3) + QStringLiteral("000");
    const bool dichromatic = grid_ && grid_->OptionsEx().Has(TKestDBGridOption::dghDichromatic);
    // Row 1 with titles and row 0 without them both give index 0, so the row colours start alike.
    const int rowIndex = grid_ ? (grid_->Options().Has(O::dgTitles) ? 0 : 1) + grid_->Row() - 1 : 0;
    Guarded([&] {
        PaintMoneyText(p, t, TRect::FromQRect(rect()), value_ >= 0, Color(), cellCount_, dichromatic,
                       grid_ ? grid_->RowSingleColor() : clWindow, grid_ ? grid_->RowDoubleColor() : clWindow,
                       rowIndex);
    });
    if (hasFocus() && cellWidth_ > 0) {
        // The caret is a short bar at the foot of its cell: at width 140 with 10-pixel cells, cell
        // 2 begins at 110 and the bar at 112.
        const int x = width() - (caretCell_ + 1) * cellWidth_ + 2;
        p.fillRect(QRect(x, height() - 3, 6, 2), Qt::black);
    }
}

void TKestMoneyEdit::keyPressEvent(QKeyEvent* e) {
    Guarded([&] {
        int key = VirtualKeyOf(e);
        const TShiftState shift = ShiftStateOf(e->modifiers());
        // One Qt event serves both steps: KeyDown for the key, then KeyPress for its character,
        // even if KeyDown has set the key to 0.
        if (key != 0) KeyDown(key, shift);
        if (!e->text().isEmpty()) {
            QChar ch = e->text().at(0);
            KeyPress(ch);
        }
    });
    e->accept();
}

void TKestMoneyEdit::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    Guarded([&] { MouseDown(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TKestMoneyEdit::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TKestMoneyEdit::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    Guarded([&] { MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TKestMoneyEdit::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    Guarded([&] { MouseUp(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TKestMoneyEdit::focusInEvent(QFocusEvent* e) {
    Guarded([&] {
        TKestColumn* column = grid_ ? grid_->SelectedColumn() : nullptr;
        cellWidth_ = column ? column->FontPointSize() : 0;
        caretCell_ = 2;
        // The count must precede SetControlText, which pads to it, and focusText_ must follow, as
        // it is what Changed compares with.
        cellCount_ = grid_->GetMoneyColCount(grid_->Col());
        SetControlText(grid_->GetEditText(grid_->Col(), grid_->Row()));
        focusText_ = ControlText();
        grid_->InplaceEditor()->SetMaxLength(grid_->GetEditLimit());
        update();
        grid_->DoCellEditing();
    });
    QWidget::focusInEvent(e);
}

void TKestMoneyEdit::focusOutEvent(QFocusEvent* e) {
    Guarded([&] {
        // Hands the amount over before anything is hidden. The recalculation runs only if the
        // amount differs from the one saved on focus.
        grid_->UpdateText();
        const bool changed = Changed();
        resize(0, 0);
        hide();
        if (changed) grid_->DoCalcFieldAfterInput(ValueText());
        grid_->EditorFocusLeft();
    });
    QWidget::focusOutEvent(e);
}

// QWidget::event would use Tab to move the focus before keyPressEvent saw it, so it is caught
// here.
bool TKestMoneyEdit::event(QEvent* e) {
    // Tab moves between cells only where the grid tabs between cells; elsewhere it leaves the
    // grid for the next control, as from the grid itself.
    if (QKeyEvent* tab = TabKeyEvent(e); tab && grid_) {
        if (grid_->Options().Has(O::dgTabs)) {
            keyPressEvent(tab);
        } else {
            const bool forward = tab->key() == Qt::Key_Tab && !tab->modifiers().testFlag(Qt::ShiftModifier);
            // The grid takes the focus first, so that the search for the next control starts from
            // the grid and not from this child.
            grid_->setFocus(Qt::TabFocusReason);
            grid_->focusNextPrevChild(forward);
        }
        return true;
    }
    return QWidget::event(e);
}

}  // namespace grid
