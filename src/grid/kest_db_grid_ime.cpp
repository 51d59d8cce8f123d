// The grid's input-method settings: a column may want its own (numbers without an input
// method, names with one), the grid's own come back on the other columns, and a composition
// begun on the grid opens the editor and goes on in it.
#include <QApplication>
#include <QInputMethodEvent>

#include "grid/grid_errors.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_inplace_edit.h"
#include "grid/kest_money_edit.h"

namespace grid {

using CV = TKestColumnValue;

void TKestCustomDBGrid::CreateWnd() {
    windowCreated_ = true;
    savedImeName_ = imeName_;
    savedImeMode_ = imeMode_;
    // Every window has an input method unless told otherwise; the grid needs one to see a
    // composition begin.
    setAttribute(Qt::WA_InputMethodEnabled);
    if (SysLocaleFarEast()) ApplyImeMode(this, imeMode_);
}

void TKestCustomDBGrid::showEvent(QShowEvent* e) {
    TCustomGrid::showEvent(e);
    if (!windowCreated_) Guarded([this] { CreateWnd(); });
}

// What the program sets once the window exists is the grid's own setting from then on, not
// one that the next column enter puts back.
void TKestCustomDBGrid::SetImeMode(TImeMode m) {
    imeMode_ = m;
    if (windowCreated_) savedImeMode_ = m;
}

void TKestCustomDBGrid::SetImeName(const QString& name) {
    imeName_ = name;
    if (windowCreated_) savedImeName_ = name;
}

void TKestCustomDBGrid::SetIme() {
    if (!SysLocaleFarEast()) return;
    imeName_ = savedImeName_;
    imeMode_ = savedImeMode_;
    if (TKestColumn* column = SelectedColumn()) {
        if (column->AssignedValues().Has(CV::cvImeName)) imeName_ = column->ImeName();
        if (column->AssignedValues().Has(CV::cvImeMode)) imeMode_ = column->ImeMode();
    }
    if (editor_) {
        editor_->SetImeName(imeName_);
        editor_->SetImeMode(imeMode_);
    }
}

void TKestCustomDBGrid::UpdateIme() {
    if (!SysLocaleFarEast()) return;
    SetIme();
    // Qt has no way to switch to an input method by its name: the name is only kept.
    ApplyImeMode(this, imeMode_);
}

void TKestCustomDBGrid::focusInEvent(QFocusEvent* e) {
    // Back from its own editor the grid keeps the settings it had.
    const bool fromEditor = focusFromEditor_;
    focusFromEditor_ = false;
    if (!fromEditor) Guarded([&] { UpdateIme(); });
    TCustomGrid::focusInEvent(e);
}

void TKestCustomDBGrid::inputMethodEvent(QInputMethodEvent* e) {
    e->accept();
    if (e->preeditString().isEmpty() && e->commitString().isEmpty()) return;
    Guarded([&] {
        if (!editor_ || (!editor_->Visible() && !editor_->MoneyEdit()->isVisible())) ShowEditor();
        if (!editor_) return;
        if (editor_->EditStyle() == TKestEditStyle::esMoney && editor_->MoneyEdit()->isVisible()) {
            for (QChar ch : e->commitString()) editor_->MoneyEdit()->SendChar(ch);
        } else if (editor_->Visible()) {
            QWidget* target = editor_->focusProxy() ? editor_->focusProxy() : editor_;
            QApplication::sendEvent(target, e);
        }
    });
}

}  // namespace grid
