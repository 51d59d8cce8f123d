// What a column shows and how it steps its field: display text, column type, check-box
// state, and whether the field may be edited through the grid.
#include "data/dataset.h"
#include "data/errors.h"
#include "grid/kest_column.h"
#include "grid/kest_columns.h"
#include "grid/kest_db_grid.h"

namespace grid {

namespace {

// A ';'-separated value list matches a text when one trimmed item equals it, ignoring case.
bool ValueListMatches(const QString& list, const QString& text) {
    const QStringList items = list.split(QLatin1Char(';'));
    for (const QString& item : items)
        if (QString::compare(item.trimmed(), text, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString FirstItem(const QString& list) { return list.split(QLatin1Char(';')).value(0).trimmed(); }

}  // namespace

QString TKestColumn::DisplayText() const {
    data::TField* f = Field();
    if (!f) return QString();
    if (keyList_ && !keyList_->isEmpty()) {
        const qsizetype i = keyList_->indexOf(f->AsString());
        const qsizetype pickCount = pickList_ ? pickList_->size() : 0;
        if (i > -1 && pickCount > i) return pickList_->at(i);
        if (notInKeyListIndex_ >= 0 && pickCount > notInKeyListIndex_) return pickList_->at(notInKeyListIndex_);
        return QString();
    }
    if (f->DataType() == data::TFieldType::ftMemo && Grid() &&
        Grid()->OptionsEx().Has(TKestDBGridOption::dghDrawMemoText))
        return f->AsString();
    return f->DisplayText();
}

TKestColumnType TKestColumn::GetColumnType() const {
    if (data::TField* f = Field(); f && f->Lookup()) return TKestColumnType::ctLookupField;
    const bool keys = keyList_ && !keyList_->isEmpty();
    if (pickList_ && !pickList_->isEmpty() && !keys) return TKestColumnType::ctPickList;
    if (!keys) return TKestColumnType::ctCommon;
    if (imageList_) return TKestColumnType::ctKeyImageList;
    if (pickList_) return TKestColumnType::ctKeyPickList;
    return TKestColumnType::ctCommon;
}

TCheckBoxState TKestColumn::GetCheckBoxState() const {
    data::TField* f = Field();
    if (!f) return TCheckBoxState::cbUnchecked;
    if (f->IsNull()) return TCheckBoxState::cbGrayed;
    if (f->DataType() == data::TFieldType::ftBoolean)
        return f->AsBoolean() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    const QString t = f->AsString();
    TCheckBoxState state = TCheckBoxState::cbGrayed;
    if (keyList_ && !keyList_->isEmpty() && ValueListMatches(keyList_->at(0), t)) state = TCheckBoxState::cbChecked;
    else if (keyList_ && keyList_->size() >= 2 && ValueListMatches(keyList_->at(1), t))
        state = TCheckBoxState::cbUnchecked;
    if (ValueListMatches(valueChecked_, t)) state = TCheckBoxState::cbChecked;
    else if (ValueListMatches(valueUnchecked_, t)) state = TCheckBoxState::cbUnchecked;
    return state;
}

void TKestColumn::SetCheckBoxState(TCheckBoxState state) {
    data::TField* f = Field();
    if (!f) return;
    if (state == TCheckBoxState::cbGrayed) f->Clear();
    else if (f->DataType() == data::TFieldType::ftBoolean) f->SetAsBoolean(state == TCheckBoxState::cbChecked);
    else f->SetAsString(FirstItem(state == TCheckBoxState::cbChecked ? valueChecked_ : valueUnchecked_));
}

bool TKestColumn::EditAllowed() const {
    TKestCustomDBGrid* g = Grid();
    if (!g || g->ReadOnly()) return false;
    TKestGridDataLink* link = g->DataLink();
    if (!link->Active() || link->ReadOnly()) return false;
    if (ReadOnly()) return false;
    data::TField* f = FieldToEdit();
    if (!f) return false;
    // Memo text and pictures are not typed into a cell unless the program converts the text.
    if (f->IsBlob() && !f->OnSetText) return false;
    return f->CanModify() && g->AllowedOperationUpdate();
}

data::TField* TKestColumn::FieldToEdit() const {
    data::TField* f = Field();
    if (!f || !f->Lookup()) return f;
    if (f->KeyFields().isEmpty() || !f->DataSet()) return nullptr;
    return f->DataSet()->FindField(f->KeyFields());
}

// The program's cell handler and its links on the data set run inside: a column they dropped
// or unbound, or a data set they changed, is not one to edit any more.
bool TKestColumn::CanModify(bool tryEdit) {
    TKestCustomDBGrid* g = Grid();
    bool r = EditAllowed();
    if (!g) return false;  // a dropped column edits nothing (EditAllowed says so too)
    const TKestCustomDBGrid::TColumnHold hold = g->HoldCell(this);
    QFont font = Font();
    TColor background = Color();
    bool readOnly = !r;
    g->GetCellParams(this, font, background, readOnly, TGridDrawState{TGridDrawStateItem::gdFocused});
    r = !readOnly && g->StillHeld(hold);
    if (tryEdit && r) {
        TKestGridDataLink* link = g->DataLink();
        r = link->Edit();
        if (r) link->Modified();
        r = r && g->StillHeld(hold);
    }
    return r;
}

void TKestColumn::SetNextFieldValue(long double increment) {
    if (displayStyle_ != TKestDisplayStyle::dsCheckBoxes && !dblClickNextValue_) return;
    if (!EditAllowed()) return;
    TKestCustomDBGrid* g = Grid();
    const TKestCustomDBGrid::TColumnHold hold = g->HoldCell(this);
    TKestGridDataLink* link = g->DataLink();
    if (!link->Edit()) return;
    link->Modified();
    // The data set's links (the program's among them) heard of the edit.
    if (!g->StillHeld(hold)) return;
    data::TField* f = Field();
    if (!f) return;
    if (displayStyle_ == TKestDisplayStyle::dsCheckBoxes) {
        SetCheckBoxState(GetCheckBoxState() == TCheckBoxState::cbChecked ? TCheckBoxState::cbUnchecked
                                                                          : TCheckBoxState::cbChecked);
        return;
    }
    const TKestColumnType type = GetColumnType();
    if (type == TKestColumnType::ctPickList || type == TKestColumnType::ctKeyPickList ||
        type == TKestColumnType::ctKeyImageList) {
        const QStringList& list = type == TKestColumnType::ctPickList ? *pickList_ : *keyList_;
        const int n = int(list.size());
        if (n == 0) return;
        const int i = int(list.indexOf(f->AsString()));
        int next;
        if (increment == 1.0L) next = (i == -1 || i == n - 1) ? 0 : i + 1;
        else next = (i == -1 || i == 0) ? n - 1 : i - 1;
        f->SetAsString(list.at(next));
        return;
    }
    if (type == TKestColumnType::ctLookupField) {
        StepLookup(increment == 1.0L);
        return;
    }
    const data::TFieldType t = f->DataType();
    if (!data::IsNumericFieldType(t)) return;
    try {
        if (t == data::TFieldType::ftCurrency || t == data::TFieldType::ftBCD) {
            // Exact decimals step exactly: 0.10 + 0.10 is 0.20, not the nearest double.
            const data::Decimal step = data::Decimal::FromDouble(double(increment));
            f->SetAsDecimal((f->IsNull() ? -step : f->AsDecimal()) + step);
        } else {
            const double v = f->IsNull() ? double(-increment) : f->AsFloat();
            f->SetAsFloat(v + double(increment));
        }
    } catch (const data::EDatabaseError&) {
        // The field keeps its value when the data set refuses the step,
    } catch (const data::EConvertError&) {
        // or when the field does (a whole number past its range: a word below 0 or above 65535).
    }
}

// Moves the lookup set from the record of the current key to the next (or previous) one,
// wrapping at the ends, and takes its key.
void TKestColumn::StepLookup(bool forward) {
    data::TField* f = Field();
    data::TField* key = FieldToEdit();
    data::TDataSet* lookup = f->LookupDataSet();
    if (!key || !lookup || !lookup->Active() || lookup->IsEmpty()) return;
    if (key->IsNull() || !lookup->Locate(f->LookupKeyFields(), key->Value())) {
        lookup->First();
    } else if (forward) {
        if (lookup->RecNo() >= lookup->RecordCount()) lookup->First();
        else lookup->Next();
    } else {
        if (lookup->RecNo() <= 1) lookup->Last();
        else lookup->Prior();
    }
    // The lookup field shows the new key's record by itself.
    key->SetAsString(lookup->FieldByName(f->LookupKeyFields())->AsString());
}

}  // namespace grid
