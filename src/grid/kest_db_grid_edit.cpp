// The grid's side of editing: when its one in-place editor shows, what may change, the text a
// cell starts with, and how the typed text goes back into the field.
#include <QApplication>

#include "data/dataset.h"
#include "grid/grid_step.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_inplace_edit.h"
#include "grid/kest_money_edit.h"
#include "grid/kest_selection.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;
using DS = TKestDisplayStyle;

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

// The characters a field takes as typed input: whole numbers take digits and signs, exact
// decimals also the decimal point, floats and currency also an exponent; every other field
// takes any character.
bool FieldAcceptsChar(const data::TField* f, QChar c) {
    switch (f->DataType()) {
    case data::TFieldType::ftSmallint:
    case data::TFieldType::ftInteger:
    case data::TFieldType::ftLargeint:
    case data::TFieldType::ftWord: return IsDigit(c) || IsSign(c);
    case data::TFieldType::ftBCD: return IsDigit(c) || IsSign(c) || c == QLatin1Char('.');
    case data::TFieldType::ftFloat:
    case data::TFieldType::ftCurrency:
        return IsDigit(c) || IsSign(c) || c == QLatin1Char('.') || c == QLatin1Char('E') || c == QLatin1Char('e');
    default: return true;
    }
}

bool HasLines(const TKestColumn* c) { return c->HasKeyList() && !const_cast<TKestColumn*>(c)->KeyList().isEmpty(); }

}  // namespace

TKestInplaceEdit* TKestCustomDBGrid::CreateEditor() {
    if (!editor_) {
        editor_ = new TKestInplaceEdit(this);
        editor_->SetGrid(this);
    }
    return editor_;
}

void TKestCustomDBGrid::SetEditorMode(bool v) {
    if (v) ShowEditor();
    else HideEditor();
}

void TKestCustomDBGrid::ShowEditor() {
    TCustomGrid::SetEditorMode(true);
    UpdateEdit();
    // A money cell under an always-shown editor has the money edit instead, which the grid
    // places itself: the user's click or key that shows the editor brings it.
    if (MoneyEditAlwaysShown() && !(editor_ && editor_->MoneyEdit()->isVisible())) PlaceMoneyEditor();
}

void TKestCustomDBGrid::HideEditor() {
    TCustomGrid::SetEditorMode(false);
    if (!editor_) return;
    // What was typed is kept as the grid's editor text; the data link writes it to the field.
    if (editorCell_.X >= 0 && (editor_->Visible() || editor_->MoneyEdit()->isVisible())) UpdateText();
    editorCell_ = TGridCoord{};
    editor_->Hide();
}

void TKestCustomDBGrid::SetReadOnly(bool v) {
    if (v == readOnly_) return;
    readOnly_ = v;
    EditorReadOnlyChanged();
}

// The program's cell handler runs here, from the program's own call: a step, as the program's
// moves of the cell are.
void TKestCustomDBGrid::EditorReadOnlyChanged(const TKestColumn* column) {
    if (column && column != SelectedColumn()) return;
    if (!editor_ || editorCell_.X < 0 || !editor_->Visible()) return;
    TGridStep step;
    editor_->UpdateReadOnly();
}

void TKestCustomDBGrid::InvalidateEditor() {
    editorCell_ = TGridCoord{};
    UpdateEdit();
}

void TKestCustomDBGrid::ShowEditorChar(QChar ch) {
    ShowEditor();
    if (!editor_) return;
    // The character that opened the editor is typed into it; on a money cell it is the money
    // edit's first digit.
    if (editor_->EditStyle() == TKestEditStyle::esMoney && editor_->MoneyEdit()->isVisible())
        editor_->MoneyEdit()->SendChar(ch);
    else if (editor_->Visible())
        editor_->SendChar(ch);
}

void TKestCustomDBGrid::ReloadEditorIfStale() {
    data::TField* f = SelectedField();
    if (!f || f->Text() == editText_) return;
    InvalidateEditor();
    if (editor_) editor_->Deselect();
}

// Moving to another cell by a key or the wheel leaves the editor's cell first, while the record
// is still the one typed into: an editor that keeps the focus, or one that the move reloads,
// would not learn of the leave later. Leaving by the focus (a click, a scroll bar) is the
// editor's own; the step runs once however many of these meet.
void TKestCustomDBGrid::LeaveEditorCell() {
    if (editor_ && editor_->Visible()) editor_->LeaveCell();
}

void TKestCustomDBGrid::EditorFocusLeft() {
    // No focus widget: the window went inactive (a pop-up of the editor is in front), which
    // leaves no control.
    QWidget* now = QApplication::focusWidget();
    if (!now || now == this || isAncestorOf(now)) return;
    FocusLeaving();
}

// The program's handlers run here also from its own calls (an option set, a column changed):
// a step, as the program's moves of the cell are.
void TKestCustomDBGrid::UpdateEdit() {
    TGridStep step;
    if (!CanEditShow()) return;
    CreateEditor();
    const TGridCoord cell{Col(), Row()};
    if (!(editorCell_ == cell)) {
        editorCell_ = cell;
        editorRecord_ = dataLink_->Active() ? dataLink_->DataSet()->CursorIndex() : -1;
        editorRecordData_ = recordsGeneration_;
        editor_->UpdateContents();
        editor_->selectAll();
    }
    if (!CanEditShow()) return;
    const TRect r = CellRect(Col(), Row());
    editor_->Move(r);
    if (OnUpdateEdit) OnUpdateEdit(r);
}

void TKestCustomDBGrid::UpdateText() {
    if (!editor_) return;
    const QString s = editor_->EditStyle() == TKestEditStyle::esMoney ? editor_->MoneyEdit()->ValueText() : editor_->Text();
    SetEditText(Col(), Row(), s);
}

bool TKestCustomDBGrid::CanEditShow() {
    // The grid is the active control also while its window is inactive (a pop-up of the
    // editor is in front): then its window's focus widget is the grid or one of the editors.
    const QWidget* focus = window() ? window()->focusWidget() : nullptr;
    const bool active = hasFocus() || focus == this ||
                        (editor_ && focus && (editor_->OwnsFocus(focus) || focus == editor_->MoneyEdit()));
    bool r = layoutLock_ == 0 && options_.Has(O::dgEditing) && !options_.Has(O::dgRowSelect) && EditorMode() &&
             (options_.Has(O::dgAlwaysShowEditor) || active) && !movingToFirstRow_;
    TKestColumn* column = SelectedColumn();
    if (!column) r = false;
    if (r) r = column->GetColumnType() != TKestColumnType::ctKeyImageList && column->DisplayStyle() != DS::dsCheckBoxes;
    // While cells are selected the editor stays away, when a move clears the selection.
    if (r && selection_->SelectionType() != TKestDBGridSelectionType::gstNon && optionsEx_.Has(OX::dghClearSelection))
        r = false;
    data::TField* f = column ? column->Field() : nullptr;
    if (!f) r = false;
    // A memo is edited in place only where the grid shows its text; a picture never.
    if (f && f->DataType() == data::TFieldType::ftMemo) r = r && optionsEx_.Has(OX::dghDrawMemoText);
    if (f && f->DataType() == data::TFieldType::ftGraphic) r = false;
    if (r && column->DisplayStyle() == DS::dsMoney && options_.Has(O::dgAlwaysShowEditor)) r = false;
    if (r && (column->DisplayStyle() == DS::dsProgressBar || column->DisplayStyle() == DS::dsCheckBoxes)) r = false;
    if (!r && editor_ && (editor_->Visible() || editor_->MoneyEdit()->isVisible())) {
        editorCell_ = TGridCoord{};
        editor_->Hide();
    }
    return r;
}

bool TKestCustomDBGrid::AllowedOperationUpdate() const {
    if (!dataLink_->Active()) return false;
    return allowedOperations_.Has(TKestDBGridAllowedOperation::alopUpdate) ||
           dataLink_->DataSet()->State() == data::TDataSetState::dsInsert;
}

bool TKestCustomDBGrid::CanEditModifyText() {
    TKestColumn* column = SelectedColumn();
    if (readOnly_ || !dataLink_->Active() || dataLink_->ReadOnly() || !column || column->ReadOnly()) return false;
    data::TField* f = column->Field();
    if (!f || !f->CanModify()) return false;
    if (f->IsBlob() && !f->OnSetText &&
        !(optionsEx_.Has(OX::dghDrawMemoText) && f->DataType() == data::TFieldType::ftMemo))
        return false;
    // Asking the column runs the program's cell handler, and putting the data set into edit
    // its links: a column, field or record either took away is not there for the key any more.
    const TColumnHold hold = HoldCell(column);
    if (!column->CanModify(true) || !StillHeld(hold)) return false;
    const bool editing = dataLink_->Edit();
    if (editing) dataLink_->Modified();
    return editing && StillHeld(hold);
}

bool TKestCustomDBGrid::CanEditModify() {
    TKestColumn* column = SelectedColumn();
    bool r = CanEditModifyText() && column && column->GetColumnType() != TKestColumnType::ctKeyPickList;
    // A calculated field takes typing only when the program says it computes from it.
    if (data::TField* f = column ? column->Field() : nullptr; f && f->FieldKind() == data::TFieldKind::fkCalculated) {
        bool canInput = false;
        TGridStep step;
        const TColumnHold hold = HoldCell(column);
        if (OnCalcFieldInput) OnCalcFieldInput(this, f, canInput);
        r = canInput && StillHeld(hold);
    }
    return r;
}

bool TKestCustomDBGrid::CanEditAcceptKey(QChar key) {
    TKestColumn* column = SelectedColumn();
    if (!column) return false;
    if (HasLines(column)) return true;
    data::TField* f = column->Field();
    bool r = dataLink_->Active() && f;
    switch (column->InputStyle()) {
    case TKestInputStyle::isDefault: r = r && FieldAcceptsChar(f, key); break;
    case TKestInputStyle::isString: r = true; break;
    case TKestInputStyle::isInteger: r = r && (IsDigit(key) || IsSign(key)); break;
    case TKestInputStyle::isFloat: r = r && (IsDigit(key) || IsSign(key) || key == QLatin1Char('.')); break;
    }
    if (r) r = column->DisplayStyle() != DS::dsProgressBar && column->DisplayStyle() != DS::dsCheckBoxes;
    return r;
}

QString TKestCustomDBGrid::GetEditText(int rawCol, int) {
    QString result;
    const int dc = RawToDataColumn(rawCol);
    TKestColumn* column = dc < columns_->Count() ? columns_->Items(dc) : nullptr;
    data::TField* f = column ? column->Field() : nullptr;
    if (dataLink_->Active() && f) {
        if (HasLines(column)) {
            const int i = int(column->KeyList().indexOf(f->AsString()));
            if (i > -1 && column->PickList().size() > i) result = column->PickList().at(i);
        } else if (optionsEx_.Has(OX::dghDrawMemoText) && f->DataType() == data::TFieldType::ftMemo) {
            result = f->AsString();
            result.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        } else {
            result = f->Text();
        }
    }
    editTextColumn_ = column;
    editTextField_ = f;
    lookupKeyValue_ = data::Variant();
    if (dataLink_->Active() && f && f->Lookup() && !f->KeyFields().isEmpty())
        if (const data::TField* key = f->DataSet()->FindField(f->KeyFields())) lookupKeyValue_ = key->Value();
    editText_ = result;
    return result;
}

QString TKestCustomDBGrid::GetEditMask(int rawCol, int) {
    const int dc = RawToDataColumn(rawCol);
    TKestColumn* column = dc >= 0 && dc < columns_->Count() ? columns_->Items(dc) : nullptr;
    data::TField* f = column ? column->Field() : nullptr;
    if (!dataLink_->Active() || !f || HasLines(column)) return QString();
    return f->EditMask();
}

int TKestCustomDBGrid::GetEditLimit() {
    TKestColumn* column = SelectedColumn();
    if (!column || HasLines(column)) return 0;
    data::TField* f = column->Field();
    return (f && f->DataType() == data::TFieldType::ftString) ? f->Size() : 0;
}

void TKestCustomDBGrid::SetEditTextValue(const QString& t) {
    editText_ = t;
    editTextColumn_ = SelectedColumn();
    editTextField_ = SelectedField();
}

void TKestCustomDBGrid::SetEditText(int rawCol, int, const QString& text) {
    editText_ = text;
    const int dc = RawToDataColumn(rawCol);
    if (dc < columns_->Count() && columns_->Items(dc)->DisplayStyle() == DS::dsMoney) DoCalcFieldAfterInput(text);
}

bool TKestCustomDBGrid::MoneyEditAlwaysShown() const {
    const TKestColumn* column = SelectedColumn();
    return options_.Has(O::dgAlwaysShowEditor) && options_.Has(O::dgEditing) && !options_.Has(O::dgRowSelect) &&
           column && column->DisplayStyle() == DS::dsMoney && dataLink_->Active();
}

void TKestCustomDBGrid::PlaceMoneyEditor() {
    if (!MoneyEditAlwaysShown() || layoutLock_ != 0 || movingToFirstRow_) return;
    CreateEditor()->UpdateLoc(CellRect(Col(), Row()));
}

int TKestCustomDBGrid::GetMoneyColCount(int rawCol) const {
    const int dc = RawToDataColumn(rawCol);
    return dc < columns_->Count() ? columns_->Items(dc)->MoneyColCount() : 0;
}

void TKestCustomDBGrid::UpdateData() {
    TKestColumn* column = SelectedColumn();
    data::TField* f = SelectedField();
    if (!f || !column) return;
    // What a text typed into a calculated field means is the program's to compute and store
    // (OnCalcFieldAfterInput); the field itself is not the grid's to write.
    if (f->FieldKind() == data::TFieldKind::fkCalculated) return;
    // A text typed for another column or field (the program moved or deleted the column it
    // was typed into, or rebound the column) is dropped, never written to what took its place.
    const bool typedHere = column == editTextColumn_ && f == editTextField_;
    if (HasLines(column)) {
        if (!typedHere) return;
        const int i = int(column->PickList().indexOf(editText_));
        if (i > -1 && column->KeyList().size() > i) f->SetAsString(column->KeyList().at(i));
        else if (i == -1 && editText_.isEmpty()) f->Clear();
        return;
    }
    if (f->Lookup() && !f->KeyFields().isEmpty()) {
        if (!typedHere) return;
        data::TField* key = f->DataSet()->FindField(f->KeyFields());
        if (key && key->CanModify()) {
            f->DataSet()->Edit();
            key->SetValue(lookupKeyValue_);
        }
        // The lookup field shows the key's record by itself; the typed text is not stored.
        return;
    }
    if (column->DisplayStyle() == DS::dsCheckBoxes) {
        switch (column->GetCheckBoxState()) {
        case TCheckBoxState::cbUnchecked:
            editText_ = column->ValueUnchecked().section(QLatin1Char(';'), 0, 0);
            f->SetAsString(editText_);
            break;
        case TCheckBoxState::cbChecked:
            editText_ = column->ValueChecked().section(QLatin1Char(';'), 0, 0);
            f->SetAsString(editText_);
            break;
        case TCheckBoxState::cbGrayed: f->Clear(); break;
        }
        return;
    }
    if (!typedHere) return;
    if (optionsEx_.Has(OX::dghDrawMemoText) && f->DataType() == data::TFieldType::ftMemo) f->SetAsString(editText_);
    else f->SetText(editText_);
}

void TKestCustomDBGrid::EditButtonClick() {
    if (OnEditButtonClick) OnEditButtonClick(this, SelectedIndex(), SelectedColumn());
    else ShowPopupEditor(SelectedColumn(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
}

void TKestCustomDBGrid::DoCellEditing() {
    if (!editor_ || !OnCellEditing || visibleColumns_.isEmpty()) return;
    if (!editor_->Visible() && !editor_->MoneyEdit()->isVisible()) return;
    OnCellEditing(SelectedColumn(), CellRect(Col(), Row()));
}

void TKestCustomDBGrid::DoCalcFieldAfterInput(const QString& text) {
    if (!editor_ || !dataLink_->Active()) return;
    TKestColumn* column = SelectedColumn();
    if (!column) return;
    const bool money = column->DisplayStyle() == DS::dsMoney;
    const bool changed = editor_->MoneyEdit()->Changed();
    if (!(money ? changed : editor_->Modified())) return;
    data::TField* f = column->Field();
    if (!f || !(f->FieldKind() == data::TFieldKind::fkCalculated || (money && changed))) return;
    bool canInput = false;
    // A layout the program asked for (a column shown or hidden) hands the text over too: a
    // step, so that what the handlers drop, and a dialog's loop, leave the column held.
    TGridStep step;
    const TColumnHold hold = HoldColumn(column);
    if (OnCalcFieldInput) OnCalcFieldInput(this, f, canInput);
    // The first handler may have freed the field; the second is told only of a living one.
    if (canInput && OnCalcFieldAfterInput && StillHeld(hold)) OnCalcFieldAfterInput(this, f, text);
}

}  // namespace grid
