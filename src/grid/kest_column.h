#pragma once
// A displayed column of the data grid and its title. Most look properties read a default
// (from the field or the grid) until they are set; AssignedValues records which were set.
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/field.h"
#include "grid/colors.h"
#include "grid/ime_settings.h"
#include "grid/kest_calc_data_link.h"
#include "grid/kest_image_list.h"
#include "grid/kest_types.h"

class QMenu;
class QWidget;

namespace grid {

class TKestColumn;
class TKestDBGridColumns;
class TKestCustomDBGrid;

class TKestColumnTitle {
public:
    explicit TKestColumnTitle(TKestColumn* column);
    virtual ~TKestColumnTitle() = default;
    TKestColumnTitle(const TKestColumnTitle&) = delete;
    TKestColumnTitle& operator=(const TKestColumnTitle&) = delete;

    TKestColumn* Column() const { return column_; }

    TAlignment Alignment() const;
    void SetAlignment(TAlignment a);
    QString Caption() const;
    virtual void SetCaption(const QString& caption);
    TColor Color() const;
    void SetColor(TColor c);
    QFont Font() const;
    void SetFont(const QFont& f);
    bool TitleButton() const { return titleButton_; }
    void SetTitleButton(bool v);
    TKestSortMarker SortMarker() const { return sortMarker_; }
    void SetSortMarker(TKestSortMarker m);
    bool EndEllipsis() const { return endEllipsis_; }
    void SetEndEllipsis(bool v);
    int SortIndex() const { return sortIndex_; }
    void SetSortIndex(int i);
    QString Hint() const { return hint_; }
    void SetHint(const QString& h) { hint_ = h; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    bool ToolTips() const { return toolTips_; }
    void SetToolTips(bool v) { toolTips_ = v; }

    TAlignment DefaultAlignment() const { return TAlignment::taCenter; }
    TColor DefaultColor() const;
    QFont DefaultFont() const;
    QString DefaultCaption() const;
    virtual void RestoreDefaults();
    void RefreshDefaultFont();
    void Assign(const TKestColumnTitle& source);
    void SetNextSortMarkerValue(bool keepMulti);
    void LeaveSortOrder();
    int SortMarkingWidth() const;

private:
    friend class TKestColumn;
    void Changed(bool all);

    TKestColumn* column_;
    QString caption_;
    QFont font_;
    TColor color_ = clBtnFace;
    TAlignment alignment_ = TAlignment::taCenter;
    bool endEllipsis_ = false;
    int sortIndex_ = 0;
    QString hint_;
    int imageIndex_ = -1;
    bool toolTips_ = false;
    bool titleButton_ = false;
    TKestSortMarker sortMarker_ = TKestSortMarker::smNone;
};

class TPassthroughColumnTitle : public TKestColumnTitle {
public:
    using TKestColumnTitle::TKestColumnTitle;
    void SetCaption(const QString& caption) override;
};

class TKestColumn {
public:
    TKestColumn() = default;
    virtual ~TKestColumn();
    TKestColumn(const TKestColumn&) = delete;
    TKestColumn& operator=(const TKestColumn&) = delete;

    // Second construction step, run by the collection once the object exists, so that the
    // virtual CreateTitle reaches the derived class.
    void Construct(TKestDBGridColumns* collection);

    TKestDBGridColumns* Collection() const { return collection_; }
    TKestCustomDBGrid* Grid() const;
    int Index() const;
    virtual void SetIndex(int i);
    QString DisplayName() const;

    data::TField* Field() const;
    virtual void SetField(data::TField* f);
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);

    TAlignment Alignment() const;
    virtual void SetAlignment(TAlignment a);
    TColor Color() const;
    void SetColor(TColor c);
    QFont Font() const;
    void SetFont(const QFont& f);
    // The input method while this column is current, where the system has input methods to
    // switch (SysLocaleFarEast); the grid's own until the column gets one.
    TImeMode ImeMode() const;
    virtual void SetImeMode(TImeMode m);
    QString ImeName() const;
    virtual void SetImeName(const QString& name);
    bool ReadOnly() const;
    virtual void SetReadOnly(bool v);
    int Width() const;
    virtual void SetWidth(int w);
    bool WordWrap() const;
    void SetWordWrap(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    TKestColumnTitle* Title() const { return title_.get(); }
    void SetTitle(const TKestColumnTitle& t) { title_->Assign(t); }
    TKestColumnValues AssignedValues() const { return assigned_; }
    // Drops the field binding so that the next read looks the field up again.
    void ResetFieldBinding() { field_ = nullptr; }
    // A field is bound now (without looking one up).
    bool FieldBound() const { return field_ != nullptr; }
    // Counts the column's new bindings: another field, another pick or key list.
    quint64 Binding() const { return binding_; }

    TKestColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(TKestColumnButtonStyle s);
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int n) { dropDownRows_ = n; }
    QStringList& PickList();
    bool HasPickList() const { return pickList_.has_value(); }
    void SetPickList(const QStringList* lines);
    QStringList& KeyList();
    bool HasKeyList() const { return keyList_.has_value(); }
    void SetKeyList(const QStringList* lines);
    // The column's own context menu: a right click on the column pops it up. The reference
    // clears itself when the menu is destroyed, so a column never holds a dead menu.
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* menu);
    // Images shown for the key-list values (a key-image column).
    TKestImageList* ImageList() const { return imageList_; }
    void SetImageList(TKestImageList* list);
    // The lookup set's fields a lookup column's drop-down lists; by default its result field.
    QString LookupDisplayFields() const;
    void SetLookupDisplayFields(const QString& fields);
    QString DefaultLookupDisplayFields() const;
    int NotInKeyListIndex() const { return notInKeyListIndex_; }
    void SetNotInKeyListIndex(int i);
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int w);
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int w);
    long double Increment() const { return increment_; }
    void SetIncrement(long double v) { increment_ = v; }
    bool ToolTips() const { return toolTips_; }
    void SetToolTips(bool v) { toolTips_ = v; }
    TKestInputStyle InputStyle() const { return inputStyle_; }
    void SetInputStyle(TKestInputStyle s) { inputStyle_ = s; }
    TKestCalcType CalcType() const { return calcType_; }
    void SetCalcType(TKestCalcType t) { calcType_ = t; }
    bool ShowCalcValue() const { return showCalcValue_; }
    void SetShowCalcValue(bool v);
    double CalcValue() const { return calcValue_; }
    void SetCalcValue(double v) {
        calcValue_ = v;
        calcExact_.reset();
    }
    // The aggregate of a currency or BCD field to the last digit (CalcValue is its nearest
    // double); none for other fields.
    const std::optional<data::Decimal>& CalcExact() const { return calcExact_; }
    void SetCalcExact(const data::Decimal& v) {
        calcValue_ = v.ToDouble();
        calcExact_ = v;
    }
    TKestCalcDataLink* CalcDataLink() const { return calcLink_.get(); }
    bool PromptOnEmpty() const { return promptOnEmpty_; }
    void SetPromptOnEmpty(bool v) { promptOnEmpty_ = v; }
    QString PromptText() const { return promptText_; }
    void SetPromptText(const QString& t) { promptText_ = t; }
    TKestDisplayStyle DisplayStyle() const { return displayStyle_; }
    void SetDisplayStyle(TKestDisplayStyle s);
    int MoneyColCount() const { return moneyColCount_; }
    void SetMoneyColCount(int n);
    bool DblClickNextValue() const { return dblClickNextValue_; }
    void SetDblClickNextValue(bool v) { dblClickNextValue_ = v; }
    bool FixedWidth() const { return fixedWidth_; }
    void SetFixedWidth(bool v) { fixedWidth_ = v; }
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int v) { maxValue_ = v; }
    QString ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& v) { valueChecked_ = v; }
    QString ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& v) { valueUnchecked_ = v; }
    int Tag() const { return tag_; }
    void SetTag(int t) { tag_ = t; }
    // A control the program supplies as this column's drop-down; the pack never sets it. The
    // program owns it: a control it frees reads here as none.
    QPointer<QWidget> EditControl;
    int InitWidth() const { return initWidth_; }
    void SetInitWidth(int w) { initWidth_ = w; }
    bool AutoFitColWidth() const;
    virtual void SetAutoFitColWidth(bool v);
    bool EndEllipsis() const { return endEllipsis_; }
    void SetEndEllipsis(bool v);
    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int w);
    bool AlwaysShowEditor() const { return alwaysShowEditor_; }
    void SetAlwaysShowEditor(bool v);
    bool AutoDropDown() const { return autoDropDown_; }
    void SetAutoDropDown(bool v);

    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    QFont DefaultFont() const;
    TImeMode DefaultImeMode() const;
    QString DefaultImeName() const;
    bool DefaultReadOnly() const;
    int DefaultWidth() const;
    bool DefaultWordWrap() const;
    virtual void RestoreDefaults();
    void RefreshDefaultFont();
    void Assign(const TKestColumn& source);

    QString DisplayText() const;
    // The font's size in points; a money column's cells are this many pixels wide.
    int FontPointSize() const;
    TKestColumnType GetColumnType() const;
    TCheckBoxState GetCheckBoxState() const;
    void SetCheckBoxState(TCheckBoxState state);
    void SetNextFieldValue(long double increment);
    bool CanModify(bool tryEdit);
    // The field an edit of this column changes: a lookup column's key field, else its own.
    data::TField* FieldToEdit() const;
    int AllowableWidth(int w) const;

    // Tells the collection (and so the grid) that this column, or with all every column, changed.
    void Changed(bool all);
    // A value equal to the default while none was set leaves the column reading the default;
    // any other is stored and marked set. Either way the column changed.
    template <typename T>
    void StoreUnlessDefault(T& slot, const T& value, const T& byDefault, TKestColumnValue flag) {
        if (assigned_.Has(flag) || !(value == byDefault)) {
            slot = value;
            assigned_.Include(flag);
        }
        Changed(false);
    }
    // Stores an explicit value and marks it set; false when it already held that value.
    template <typename T>
    bool StoreExplicit(T& slot, const T& value, TKestColumnValue flag) {
        if (assigned_.Has(flag) && slot == value) return false;
        slot = value;
        assigned_.Include(flag);
        return true;
    }

protected:
    virtual TKestColumnTitle* CreateTitle();
    void BindField(data::TField* f) { field_ = f; }
    void ClearFieldName() { fieldName_.clear(); }
    // Whether the field may be edited through the grid now (the rules shared by CanModify
    // and SetNextFieldValue).
    bool EditAllowed() const;
    void StepLookup(bool forward);

private:
    friend class TKestColumnTitle;
    friend class TKestDBGridColumns;
    void FontChanged();
    // A new binding: the steps that hold the column across the program's handler that made it
    // look for it.
    void Rebound();

    TKestDBGridColumns* collection_ = nullptr;
    quint64 binding_ = 0;
    int moneyColCount_ = 14;
    TKestDisplayStyle displayStyle_ = TKestDisplayStyle::dsNormal;
    TKestCalcType calcType_ = TKestCalcType::ctNone;
    double calcValue_ = 0;
    std::optional<data::Decimal> calcExact_;
    bool showCalcValue_ = false;
    bool promptOnEmpty_ = false;
    QString promptText_ = QStringLiteral("<提示信息>");
    bool dblClickNextValue_ = false;
    bool fixedWidth_ = false;
    int maxValue_ = 100;
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
    mutable data::TField* field_ = nullptr;
    // The link's data set when field_ was bound (compared, never used).
    mutable const data::TDataSet* fieldSet_ = nullptr;
    mutable QString fieldName_;
    TColor color_ = clWindow;
    int width_ = 64;
    std::unique_ptr<TKestColumnTitle> title_;
    QFont font_;
    TImeMode imeMode_ = TImeMode::imDontCare;
    QString imeName_ = grid::DefaultImeName();
    std::optional<QStringList> pickList_;
    int dropDownRows_ = 7;
    TKestColumnButtonStyle buttonStyle_ = TKestColumnButtonStyle::cbsAuto;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool readOnly_ = false;
    TKestColumnValues assigned_;
    bool visible_ = true;
    std::optional<QStringList> keyList_;
    QPointer<TKestImageList> imageList_;
    QPointer<QObject> popupMenu_;  // a QMenu
    QString lookupDisplayFields_;
    int notInKeyListIndex_ = -1;
    int minWidth_ = 0;
    int maxWidth_ = 0;
    long double increment_ = 1.0L;
    bool toolTips_ = false;
    TKestInputStyle inputStyle_ = TKestInputStyle::isDefault;
    int tag_ = 0;
    int initWidth_ = 0;
    bool autoFitColWidth_ = true;
    bool wordWrap_ = false;
    bool endEllipsis_ = false;
    int dropDownWidth_ = 0;
    bool alwaysShowEditor_ = false;
    bool autoDropDown_ = false;
    std::unique_ptr<TKestCalcDataLink> calcLink_ = std::make_unique<TKestCalcDataLink>(this);
};

// The column the grid makes from a data set's field when no columns were customised; its
// alignment, read-only flag and caption write through to the field.
class TPassthroughColumn : public TKestColumn {
public:
    void SetAlignment(TAlignment a) override;
    void SetField(data::TField* f) override;
    void SetReadOnly(bool v) override;
    void SetIndex(int i) override;
    void SetWidth(int w) override;

protected:
    TKestColumnTitle* CreateTitle() override;
};

}  // namespace grid
