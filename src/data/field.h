#pragma once
// A column of a dataset. A field holds no value of its own: it reads and writes the
// dataset's active record (the edit buffer while the dataset is in edit or insert state,
// the record a data link made active while it paints).
#include <QString>
#include <functional>

#include "data/variant.h"

namespace data {

class TDataSet;

// ftWord: a whole number 0..65535. ftCurrency and ftBCD: exact decimals (a `numeric` column
// is ftBCD). ftFmtMemo: formatted memo text, a memo as far as the data layer goes. ftBytes: a
// byte string.
enum class TFieldType { ftString, ftSmallint, ftInteger, ftLargeint, ftFloat, ftBoolean, ftDateTime, ftOther,
                        ftMemo, ftGraphic, ftDataSet, ftWord, ftCurrency, ftBCD, ftFmtMemo, ftBytes };
// The types that hold a number (whole, float or decimal): they align right and take a
// DisplayFormat.
bool IsNumericFieldType(TFieldType type);
// Where a field's value comes from: the record (data), the program (calculated), or another
// data set, found by this record's key (lookup).
enum class TFieldKind { fkData, fkCalculated, fkLookup };
enum class TFieldAlignment { taLeftJustify, taRightJustify, taCenter };

// What a driver reports about a result column; a dataset builds its fields from these.
struct FieldDef {
    QString name;
    TFieldType type = TFieldType::ftString;
    int size = 0;           // declared size of a text column (varchar(n) -> n), the digits after
                            // the point of a decimal one (numeric(18,2) -> 2), the bytes of
                            // ftBytes; 0 otherwise
    QString baseTable;      // table the column comes from; empty for a computed column
    QString baseColumn;     // column name in that table
    bool required = false;
    int precision = 0;      // all digits of a decimal column (numeric(18,2) -> 18); 0 when the
                            // column sets no limit
};

// What a lookup field shows: lookupResultField of the lookupDataSet record whose
// lookupKeyFields equals this record's keyFields.
struct LookupDef {
    QString keyFields;
    TDataSet* lookupDataSet = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;
};

class TField {
public:
    TField(TDataSet* dataSet, const FieldDef& def, int index);
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const QString& FieldName() const { return def_.name; }
    TFieldType DataType() const { return def_.type; }
    int Size() const { return def_.size; }
    int Index() const { return index_; }
    const QString& BaseTable() const { return def_.baseTable; }
    const QString& BaseColumn() const { return def_.baseColumn; }
    // A column without a base table (a function call, an expression) is never written.
    bool Computed() const { return def_.baseTable.isEmpty(); }
    TFieldKind FieldKind() const { return kind_; }
    void SetFieldKind(TFieldKind k) { kind_ = k; }
    bool Lookup() const { return kind_ == TFieldKind::fkLookup; }
    const QString& KeyFields() const { return lookup_.keyFields; }
    TDataSet* LookupDataSet() const { return lookup_.lookupDataSet; }
    const QString& LookupKeyFields() const { return lookup_.lookupKeyFields; }
    const QString& LookupResultField() const { return lookup_.lookupResultField; }
    // Memo text and pictures: large values that a grid cell shows by a glyph, not in place.
    bool IsBlob() const {
        return def_.type == TFieldType::ftMemo || def_.type == TFieldType::ftFmtMemo || def_.type == TFieldType::ftGraphic;
    }
    // A decimal column's digits: all of them, and those after the point (see FieldDef).
    int Precision() const { return def_.precision; }
    int Scale() const { return def_.type == TFieldType::ftBCD || def_.type == TFieldType::ftCurrency ? def_.size : 0; }
    const FieldDef& Def() const { return def_; }
    TDataSet* DataSet() const { return dataSet_; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // Display helpers the grid uses.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
    void SetDisplayLabel(const QString& s) { displayLabel_ = s; }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : def_.size > 0 ? def_.size : 10; }
    void SetDisplayWidth(int w) { displayWidth_ = w; }
    // Numbers align right unless told otherwise.
    TFieldAlignment Alignment() const;
    void SetAlignment(TFieldAlignment a) { alignment_ = a; hasAlignment_ = true; }
    // How a number field shows its value (FormatFloat's format: "0.00", "#,##0.00;(#,##0.00)",
    // ...); empty: as the value's text. Only number fields use it.
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& f) { displayFormat_ = f; }
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& m) { editMask_ = m; }
    // Moves the field to position i of its data set's fields; the others close up.
    void SetIndex(int i);
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    virtual bool CanModify() const;

    // Reading the active record.
    Variant Value() const;
    bool IsNull() const { return Value().IsNull(); }
    QString AsString() const { return Value().AsString(); }
    int32_t AsInteger() const { return Value().AsInteger(); }
    int64_t AsInt64() const { return Value().AsInt64(); }
    double AsFloat() const { return Value().AsFloat(); }
    Decimal AsDecimal() const { return Value().AsDecimal(); }
    bool AsBoolean() const { return Value().AsBoolean(); }
    QDateTime AsDateTime() const { return Value().AsDateTime(); }
    // The value as shown: a number field with a DisplayFormat formats it; NULL is "".
    virtual QString DisplayText() const;
    // The text an editor starts with (the value in its edit form).
    virtual QString Text() const { return AsString(); }

    // Writing the edit buffer: the dataset must be in edit or insert state, otherwise
    // EDatabaseError("Dataset not in edit or insert mode"). The value is converted to the
    // field's type (text "12" into an integer field gives 12; a bad text raises
    // EConvertError); NULL is stored as NULL and marks the column as assigned. A field that
    // holds a data set takes no value (EDatabaseError). A decimal field of a known precision
    // rounds the value to its scale (halves away from zero, as the server does), but refuses
    // (EDatabaseError, SQLSTATE 22003) a figure that would round to 0 from another value; one
    // with more whole digits than it holds is refused when the record is posted (CheckFits).
    void SetValue(const Variant& v);
    void SetAsString(const QString& v) { SetValue(Variant(v)); }
    void SetAsInteger(int32_t v) { SetValue(Variant(v)); }
    void SetAsFloat(double v) { SetValue(Variant(v)); }
    void SetAsDecimal(const Decimal& v) { SetValue(Variant(v)); }
    void SetAsBoolean(bool v) { SetValue(Variant(v)); }
    void SetAsDateTime(const QDateTime& v) { SetValue(Variant(v)); }
    void Clear() { SetValue(Variant()); }
    // The text a user typed: through OnSetText when the program set one, else SetAsString.
    void SetText(const QString& text);
    std::function<void(TField& sender, const QString& text)> OnSetText;

    // Converts a value to this field's type (used by SetValue and by dataset loaders).
    Variant Coerce(const Variant& v) const;
    // A decimal with more whole digits than this field's column holds raises
    // EDatabaseError("numeric field overflow: <table>.<column> numeric(p,s) cannot hold <v>"),
    // as the server refuses it but with the column named; a text holding U+0000, which no
    // database text holds, raises one of SQLSTATE 22021; any other value passes.
    void CheckFits(const Variant& v) const;

private:
    Variant FitDecimal(const Decimal& d) const;
    // "<table>.<column>" where the column's base is known, else the field's name.
    QString ColumnName() const;

    TDataSet* dataSet_;
    FieldDef def_;
    int index_;
    bool readOnly_ = false;
    bool visible_ = true;
    QString displayLabel_;
    int displayWidth_ = 0;
    TFieldAlignment alignment_ = TFieldAlignment::taLeftJustify;
    bool hasAlignment_ = false;
    QString editMask_;
    QString displayFormat_;
    TFieldKind kind_ = TFieldKind::fkData;
    LookupDef lookup_;
    friend class TDataSet;
};

// A field whose value is a whole data set (the lines of a bill, say). The record holds nothing
// for it: the program attaches the data set it stands for, and a grid opens that data set in a
// grid of its own instead of editing the cell. Its text is "(DATASET)" and cannot be changed.
class TDataSetField : public TField {
public:
    using TField::TField;
    // Not owned; the program keeps it alive as long as the field.
    TDataSet* NestedDataSet() const { return nestedDataSet_; }
    void SetNestedDataSet(TDataSet* ds) { nestedDataSet_ = ds; }
    bool CanModify() const override { return false; }
    QString DisplayText() const override { return QStringLiteral("(DATASET)"); }
    QString Text() const override { return DisplayText(); }

private:
    TDataSet* nestedDataSet_ = nullptr;
};

}  // namespace data
