#include "grid/kest_column.h"

#include <QFontMetrics>
#include <QMenu>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_columns.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_money_text.h"

namespace grid {

using CV = TKestColumnValue;

void TKestColumn::Construct(TKestDBGridColumns* collection) {
    collection_ = collection;
    // Inside the collection's update bracket the layout waits for its end, once for all the
    // columns added: n columns cost n times one, not n layouts of a growing grid.
    // Outside it, a column added at the end of a laid-out grid is only appended to the layout.
    TKestCustomDBGrid* g = collection->UpdateCount() > 0 ? nullptr : collection->Grid();
    const bool append = g && g->CanAppendColumn(this);
    if (g && !append) g->BeginLayout();
    try {
        collection->InsertItem(this);
        dropDownRows_ = 7;
        buttonStyle_ = TKestColumnButtonStyle::cbsAuto;
        font_ = DefaultFont();
        title_.reset(CreateTitle());
        autoFitColWidth_ = true;
        initWidth_ = Width();
        visible_ = true;
        notInKeyListIndex_ = -1;
        increment_ = 1.0L;
        if (!append) collection->Changed(nullptr);
    } catch (...) {
        if (g && !append) g->EndLayout();
        throw;
    }
    if (append) g->ColumnAppended(this);
    else if (g) g->EndLayout();
}

// Whatever frees a column (the collection's Delete or Clear, loading a column set, going back
// to default columns, the grid going away), the grid's lists let go of it here.
TKestColumn::~TKestColumn() {
    if (TKestCustomDBGrid* g = Grid()) g->ColumnFreed(this);
}

TKestColumnTitle* TKestColumn::CreateTitle() { return new TKestColumnTitle(this); }

TKestCustomDBGrid* TKestColumn::Grid() const { return collection_ ? collection_->Grid() : nullptr; }

int TKestColumn::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TKestColumn::SetIndex(int i) {
    if (collection_) collection_->Move(Index(), i);
}

QString TKestColumn::DisplayName() const {
    return fieldName_.isEmpty() ? QStringLiteral("TKestColumn") : fieldName_;
}

void TKestColumn::Changed(bool all) {
    if (collection_) collection_->Changed(all ? nullptr : this);
}

// ---- field binding ----------------------------------------------------------------------------

data::TField* TKestColumn::Field() const {
    TKestCustomDBGrid* g = Grid();
    // A binding is to a field of the data set the link had then. A data set the link no longer
    // has may be freed without a word to this grid (it tells only the sources still attached,
    // and a link whose data set opened with its controls disabled never saw it active): its
    // field is never touched again, only its address compared.
    if (field_ && g && fieldSet_ != g->DataLink()->DataSet()) field_ = nullptr;
    if (!field_ && !fieldName_.isEmpty() && g) {
        data::TDataSet* ds = g->DataLink()->DataSet();
        fieldSet_ = ds;
        // A closed data set has no fields to bind yet.
        if (ds && ds->Active()) {
            if (data::TField* f = ds->FindField(fieldName_)) {
                field_ = f;
                fieldName_ = f->FieldName();
            }
        }
    }
    return field_;
}

// A column bound to another field is another column to a step that holds it across the
// program's handler that rebound it (the field the step was about to change is not the
// column's any more): the column and the grid count a new binding among the changes their
// steps look for.
void TKestColumn::Rebound() {
    ++binding_;
    if (TKestCustomDBGrid* g = Grid()) g->Touch();
}

void TKestColumn::SetField(data::TField* f) {
    if (f == field_) return;
    const bool rebound = f != Field();
    field_ = f;
    fieldSet_ = Grid() ? Grid()->DataLink()->DataSet() : nullptr;
    if (f) fieldName_ = f->FieldName();
    if (rebound) Rebound();
    Changed(false);
}

void TKestColumn::SetFieldName(const QString& name) {
    data::TField* f = nullptr;
    TKestCustomDBGrid* g = Grid();
    if (g && g->DataLink()->DataSet() && !g->IsLoading() && !name.isEmpty() && g->DataLink()->DataSet()->Active())
        f = g->DataLink()->DataSet()->FindField(name);
    const bool rebound = f != Field() || (!f && name.compare(fieldName_, Qt::CaseInsensitive) != 0);
    fieldName_ = name;
    field_ = nullptr;
    SetField(f);
    if (rebound) Rebound();
    initWidth_ = Width();
    Changed(false);
}

// ---- look ----------------------------------------------------------------------------------------

TAlignment TKestColumn::DefaultAlignment() const {
    data::TField* f = Field();
    return f ? TAlignment(int(f->Alignment())) : TAlignment::taLeftJustify;
}

TAlignment TKestColumn::Alignment() const { return assigned_.Has(CV::cvAlignment) ? alignment_ : DefaultAlignment(); }

void TKestColumn::SetAlignment(TAlignment a) {
    if (StoreExplicit(alignment_, a, CV::cvAlignment)) Changed(false);
}

TColor TKestColumn::DefaultColor() const {
    TKestCustomDBGrid* g = Grid();
    return g ? g->Color() : clWindow;
}

TColor TKestColumn::Color() const { return assigned_.Has(CV::cvColor) ? color_ : DefaultColor(); }

void TKestColumn::SetColor(TColor c) {
    if (StoreExplicit(color_, c, CV::cvColor)) Changed(false);
}

QFont TKestColumn::DefaultFont() const {
    TKestCustomDBGrid* g = Grid();
    return g ? g->font() : font_;
}

QFont TKestColumn::Font() const { return assigned_.Has(CV::cvFont) ? font_ : DefaultFont(); }

void TKestColumn::SetFont(const QFont& f) {
    font_ = f;
    FontChanged();
}

QMenu* TKestColumn::PopupMenu() const { return static_cast<QMenu*>(popupMenu_.data()); }

void TKestColumn::SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

int TKestColumn::FontPointSize() const { return grid::FontPointSize(Font()); }

void TKestColumn::FontChanged() {
    assigned_.Include(CV::cvFont);
    title_->RefreshDefaultFont();
    if (displayStyle_ == TKestDisplayStyle::dsMoney) SetWidth(FontPointSize() * moneyColCount_);
    Changed(false);
    if (TKestCustomDBGrid* g = Grid()) g->InvalidateGrid();
}

void TKestColumn::RefreshDefaultFont() {
    if (!assigned_.Has(CV::cvFont)) font_ = DefaultFont();
    title_->RefreshDefaultFont();
}

bool TKestColumn::DefaultReadOnly() const {
    TKestCustomDBGrid* g = Grid();
    if (g && g->ReadOnly()) return true;
    data::TField* f = Field();
    return f ? f->ReadOnly() : false;
}

bool TKestColumn::ReadOnly() const { return assigned_.Has(CV::cvReadOnly) ? readOnly_ : DefaultReadOnly(); }

void TKestColumn::SetReadOnly(bool v) {
    if (!StoreExplicit(readOnly_, v, CV::cvReadOnly)) return;
    if (TKestCustomDBGrid* g = Grid()) g->EditorReadOnlyChanged(this);
}

TImeMode TKestColumn::DefaultImeMode() const {
    TKestCustomDBGrid* g = Grid();
    return g ? g->ImeMode() : imeMode_;
}

TImeMode TKestColumn::ImeMode() const { return assigned_.Has(CV::cvImeMode) ? imeMode_ : DefaultImeMode(); }

void TKestColumn::SetImeMode(TImeMode m) { StoreUnlessDefault(imeMode_, m, DefaultImeMode(), CV::cvImeMode); }

QString TKestColumn::DefaultImeName() const {
    TKestCustomDBGrid* g = Grid();
    return g ? g->ImeName() : imeName_;
}

QString TKestColumn::ImeName() const { return assigned_.Has(CV::cvImeName) ? imeName_ : DefaultImeName(); }

void TKestColumn::SetImeName(const QString& name) { StoreUnlessDefault(imeName_, name, DefaultImeName(), CV::cvImeName); }

int TKestColumn::DefaultWidth() const {
    TKestCustomDBGrid* g = Grid();
    if (!g) return 64;
    data::TField* f = Field();
    if (!f) return g->DefaultColWidth();
    const QFontMetrics fm(Font());
    return fm.horizontalAdvance(QLatin1Char('0')) * f->DisplayWidth() + 4;
}

int TKestColumn::Width() const { return assigned_.Has(CV::cvWidth) ? width_ : DefaultWidth(); }

void TKestColumn::SetWidth(int w) {
    if (!assigned_.Has(CV::cvWidth) && w == DefaultWidth()) {
        Changed(false);
        return;
    }
    width_ = w;
    assigned_.Include(CV::cvWidth);
    if (maxWidth_ > 0 && width_ > maxWidth_) width_ = maxWidth_;
    if (width_ < minWidth_) width_ = minWidth_;
    Changed(false);
}

int TKestColumn::AllowableWidth(int w) const {
    if (maxWidth_ > 0 && w > maxWidth_) return maxWidth_;
    if (minWidth_ > 0 && w < minWidth_) return minWidth_;
    return w;
}

void TKestColumn::SetMinWidth(int w) {
    minWidth_ = w;
    if (w > 0 && Width() < w) SetWidth(w);
}

void TKestColumn::SetMaxWidth(int w) {
    maxWidth_ = w;
    if (w > 0 && Width() > w) SetWidth(w);
}

bool TKestColumn::DefaultWordWrap() const {
    data::TField* f = Field();
    if (!Grid() || !f) return false;
    const data::TFieldType t = f->DataType();
    return t == data::TFieldType::ftString || t == data::TFieldType::ftMemo || t == data::TFieldType::ftFmtMemo;
}

bool TKestColumn::WordWrap() const { return assigned_.Has(CV::cvWordWrap) ? wordWrap_ : DefaultWordWrap(); }

void TKestColumn::SetWordWrap(bool v) {
    TKestCustomDBGrid* g = Grid();
    if (!assigned_.Has(CV::cvWordWrap) && v == DefaultWordWrap() && (!g || !g->IsLoading())) {
        Changed(false);
        return;
    }
    wordWrap_ = v;
    assigned_.Include(CV::cvWordWrap);
    Changed(false);
}

void TKestColumn::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed(true);
}

void TKestColumn::SetButtonStyle(TKestColumnButtonStyle s) {
    if (s == buttonStyle_) return;
    buttonStyle_ = s;
    if (s == TKestColumnButtonStyle::cbsUpDown) dblClickNextValue_ = true;
    Changed(false);
}

QStringList& TKestColumn::PickList() {
    if (!pickList_) pickList_.emplace();
    return *pickList_;
}

// A list taken or changed is one a step may hold across the program's handler that did it:
// the grid counts it among the changes its steps look for.
void TKestColumn::SetPickList(const QStringList* lines) {
    if (lines ? pickList_ == *lines : !pickList_) return;
    if (!lines) pickList_.reset();
    else pickList_ = *lines;
    Rebound();
}

QStringList& TKestColumn::KeyList() {
    if (!keyList_) keyList_.emplace();
    return *keyList_;
}

void TKestColumn::SetKeyList(const QStringList* lines) {
    if (lines ? keyList_ == *lines : !keyList_) return;
    Rebound();
    if (!lines) {
        keyList_.reset();
        return;
    }
    keyList_ = *lines;
    if (TKestCustomDBGrid* g = Grid()) g->InvalidateGrid();
}

void TKestColumn::SetImageList(TKestImageList* list) {
    imageList_ = list;
    if (TKestCustomDBGrid* g = Grid()) g->InvalidateGrid();
}

QString TKestColumn::DefaultLookupDisplayFields() const {
    data::TField* f = Field();
    return f ? f->LookupResultField() : QString();
}

QString TKestColumn::LookupDisplayFields() const {
    return assigned_.Has(CV::cvLookupDisplayFields) ? lookupDisplayFields_ : DefaultLookupDisplayFields();
}

void TKestColumn::SetLookupDisplayFields(const QString& fields) {
    StoreUnlessDefault(lookupDisplayFields_, fields, DefaultLookupDisplayFields(), CV::cvLookupDisplayFields);
}

void TKestColumn::SetNotInKeyListIndex(int i) {
    if (i == notInKeyListIndex_) return;
    notInKeyListIndex_ = i;
    if (TKestCustomDBGrid* g = Grid()) g->InvalidateGrid();
}

bool TKestColumn::AutoFitColWidth() const {
    return displayStyle_ != TKestDisplayStyle::dsMoney && autoFitColWidth_;
}

void TKestColumn::SetAutoFitColWidth(bool v) {
    autoFitColWidth_ = v;
    TKestCustomDBGrid* g = Grid();
    if (g && g->AutoFitColWidths() && !g->IsLoading() && !g->IsDesigning())
        SetWidth(displayStyle_ == TKestDisplayStyle::dsMoney ? FontPointSize() * moneyColCount_ : initWidth_);
    Changed(false);
}

void TKestColumn::SetEndEllipsis(bool v) {
    endEllipsis_ = v;
    Changed(false);
}

void TKestColumn::SetDropDownWidth(int w) {
    if (w == dropDownWidth_) return;
    dropDownWidth_ = w;
    Changed(false);
}

void TKestColumn::SetAlwaysShowEditor(bool v) {
    if (v == alwaysShowEditor_) return;
    alwaysShowEditor_ = v;
    Changed(false);
}

void TKestColumn::SetAutoDropDown(bool v) {
    if (v == autoDropDown_) return;
    autoDropDown_ = v;
    Changed(false);
}

void TKestColumn::SetShowCalcValue(bool v) {
    if (v && calcType_ == TKestCalcType::ctNone)
        RaiseGridError(QStringLiteral("此网格列的CalcType必须指定一个计算类型(CalcType)。"));
    if (v == showCalcValue_) return;
    showCalcValue_ = v;
    TKestCustomDBGrid* g = Grid();
    if (v && g) calcLink_->Connect(g->DataSource());
    if (g) g->InvalidateFooter();
}

void TKestColumn::SetDisplayStyle(TKestDisplayStyle s) {
    if (s == displayStyle_) return;
    displayStyle_ = s;
    switch (s) {
    case TKestDisplayStyle::dsNormal:
    case TKestDisplayStyle::dsProgressBar: SetWidth(DefaultWidth()); break;
    case TKestDisplayStyle::dsMoney:
        SetWidth(FontPointSize() * moneyColCount_);
        autoFitColWidth_ = false;
        break;
    case TKestDisplayStyle::dsCheckBoxes: break;
    }
    Changed(false);
    if (TKestCustomDBGrid* g = Grid()) g->InvalidateGrid();
}

void TKestColumn::SetMoneyColCount(int n) {
    if (n == moneyColCount_) return;
    if (n > 14 || n < 3) RaiseGridError(QStringLiteral("MoneyColCount的值必须在3和14之间，请重新设置。"));
    moneyColCount_ = n;
    if (displayStyle_ == TKestDisplayStyle::dsMoney) SetWidth(FontPointSize() * n);
    if (TKestCustomDBGrid* g = Grid()) g->InvalidateGrid();
}

// ---- defaults and copying -------------------------------------------------------------------------

void TKestColumn::RestoreDefaults() {
    const bool ownFont = assigned_.Has(CV::cvFont);
    title_->RestoreDefaults();
    assigned_ = {};
    RefreshDefaultFont();
    pickList_.reset();
    buttonStyle_ = TKestColumnButtonStyle::cbsAuto;
    Changed(ownFont);
    keyList_.reset();
}

void TKestColumn::Assign(const TKestColumn& s) {
    if (collection_) collection_->BeginUpdate();
    try {
        RestoreDefaults();
        SetFieldName(s.FieldName());
        if (s.assigned_.Has(CV::cvColor)) SetColor(s.Color());
        if (s.assigned_.Has(CV::cvWidth)) SetWidth(s.Width());
        if (s.assigned_.Has(CV::cvFont)) SetFont(s.Font());
        if (s.assigned_.Has(CV::cvImeMode)) SetImeMode(s.ImeMode());
        if (s.assigned_.Has(CV::cvImeName)) SetImeName(s.ImeName());
        if (s.assigned_.Has(CV::cvAlignment)) SetAlignment(s.Alignment());
        if (s.assigned_.Has(CV::cvReadOnly)) SetReadOnly(s.ReadOnly());
        title_->Assign(*s.title_);
        dropDownRows_ = s.dropDownRows_;
        SetButtonStyle(s.buttonStyle_);
        SetPickList(s.pickList_ ? &*s.pickList_ : nullptr);
        SetPopupMenu(s.PopupMenu());
        initWidth_ = s.initWidth_;
        SetAutoFitColWidth(s.autoFitColWidth_);
        if (s.assigned_.Has(CV::cvWordWrap)) SetWordWrap(s.WordWrap());
        SetEndEllipsis(s.endEllipsis_);
        SetDropDownWidth(s.dropDownWidth_);
        if (s.assigned_.Has(CV::cvLookupDisplayFields)) SetLookupDisplayFields(s.LookupDisplayFields());
        SetAutoDropDown(s.autoDropDown_);
        SetAlwaysShowEditor(s.alwaysShowEditor_);
        SetWordWrap(s.WordWrap());
        SetKeyList(s.keyList_ ? &*s.keyList_ : nullptr);
        increment_ = s.increment_;
        toolTips_ = s.toolTips_;
        calcType_ = s.calcType_;
        SetShowCalcValue(s.showCalcValue_);
        SetDisplayStyle(s.displayStyle_);
        tag_ = s.tag_;
    } catch (...) {
        if (collection_) collection_->EndUpdate();
        throw;
    }
    if (collection_) collection_->EndUpdate();
}

// ---- pass-through columns -----------------------------------------------------------------------

TKestColumnTitle* TPassthroughColumn::CreateTitle() { return new TPassthroughColumnTitle(this); }

// While the grid shows its data set, a generated column's look is its field's: the change goes
// to the field, and every grid over the data set shows it.
void TPassthroughColumn::SetAlignment(TAlignment a) {
    TKestCustomDBGrid* g = Grid();
    if (g && g->DataLink()->Active() && Field()) {
        Field()->SetAlignment(data::TFieldAlignment(int(a)));
        Changed(false);
        return;
    }
    TKestColumn::SetAlignment(a);
}

void TPassthroughColumn::SetWidth(int w) {
    TKestCustomDBGrid* g = Grid();
    data::TField* f = Field();
    if (g && g->testAttribute(Qt::WA_WState_Created) && f && g->UpdateFields()) {
        const QFontMetrics fm(Font());
        // Characters of "0" that fit, with half an average character of slack.
        const int a = fm.averageCharWidth() / 2;
        const int d = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
        f->SetDisplayWidth((a + w - 3) / d);
        if (g->LayoutFromDataSet() && !AssignedValues().Has(CV::cvWidth)) return;
    }
    TKestColumn::SetWidth(w);
}

void TPassthroughColumn::SetReadOnly(bool v) {
    TKestCustomDBGrid* g = Grid();
    if (g && g->DataLink()->Active() && Field()) {
        Field()->SetReadOnly(v);
        g->EditorReadOnlyChanged(this);
        return;
    }
    TKestColumn::SetReadOnly(v);
}

void TPassthroughColumn::SetField(data::TField* f) {
    TKestColumn::SetField(f);
    if (!f) ClearFieldName();
    RestoreDefaults();
    SetInitWidth(Width());
}

// The data set's field order follows a generated column that moves, so that the next layout,
// which builds the columns in field order, keeps the move. Moving the field tells the data
// set's links, the program's among them, which may take the column away (the grid's source,
// its data set) and turn the event loop: the column lives on to the end of the step, and a
// column taken away is moved no further.
void TPassthroughColumn::SetIndex(int i) {
    TGridStep step;
    TKestCustomDBGrid* g = Grid();
    if (g && g->DataLink()->Active() && Field() && i >= 0 && i < g->DataLink()->FieldCount())
        if (data::TField* target = g->DataLink()->Fields(i); target && target != Field())
            Field()->SetIndex(target->Index());
    if (Grid() != g) return;
    if (Index() != i) TKestColumn::SetIndex(i);
}

}  // namespace grid
