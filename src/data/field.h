#pragma once
// A column of a dataset. A field holds no value of its own: it reads and writes the
// dataset's active record (the edit buffer while the dataset is in edit or insert state,
// the record a data link made active while it paints).
#include <QString>

#include "data/variant.h"

namespace data {

class TDataSet;

enum class TFieldType { ftString, ftSmallint, ftInteger, ftLargeint, ftFloat, ftBoolean, ftDateTime, ftOther };

// What a driver reports about a result column; a dataset builds its fields from these.
struct FieldDef {
    QString name;
    TFieldType type = TFieldType::ftString;
    int size = 0;           // declared size of a text column (varchar(n) -> n), 0 otherwise
    QString baseTable;      // table the column comes from; empty for a computed column
    QString baseColumn;     // column name in that table
    bool required = false;
};

class TField {
public:
    TField(TDataSet* dataSet, const FieldDef& def, int index);

    const QString& FieldName() const { return def_.name; }
    TFieldType DataType() const { return def_.type; }
    int Size() const { return def_.size; }
    int Index() const { return index_; }
    const QString& BaseTable() const { return def_.baseTable; }
    const QString& BaseColumn() const { return def_.baseColumn; }
    // A column without a base table (a function call, an expression) is never written.
    bool Computed() const { return def_.baseTable.isEmpty(); }
    const FieldDef& Def() const { return def_; }
    TDataSet* DataSet() const { return dataSet_; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // Display helpers the grid uses.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
    void SetDisplayLabel(const QString& s) { displayLabel_ = s; }
    int DisplayWidth() const { return def_.size > 0 ? def_.size : 10; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool CanModify() const;

    // Reading the active record.
    Variant Value() const;
    bool IsNull() const { return Value().IsNull(); }
    QString AsString() const { return Value().AsString(); }
    int32_t AsInteger() const { return Value().AsInteger(); }
    int64_t AsInt64() const { return Value().AsInt64(); }
    double AsFloat() const { return Value().AsFloat(); }
    bool AsBoolean() const { return Value().AsBoolean(); }
    QDateTime AsDateTime() const { return Value().AsDateTime(); }
    QString DisplayText() const { return AsString(); }

    // Writing the edit buffer: the dataset must be in edit or insert state, otherwise
    // EDatabaseError("Dataset not in edit or insert mode"). The value is converted to the
    // field's type (text "12" into an integer field gives 12; a bad text raises
    // EConvertError); NULL is stored as NULL and marks the column as assigned.
    void SetValue(const Variant& v);
    void SetAsString(const QString& v) { SetValue(Variant(v)); }
    void SetAsInteger(int32_t v) { SetValue(Variant(v)); }
    void SetAsFloat(double v) { SetValue(Variant(v)); }
    void SetAsBoolean(bool v) { SetValue(Variant(v)); }
    void SetAsDateTime(const QDateTime& v) { SetValue(Variant(v)); }
    void Clear() { SetValue(Variant()); }

    // Converts a value to this field's type (used by SetValue and by dataset loaders).
    Variant Coerce(const Variant& v) const;

private:
    TDataSet* dataSet_;
    FieldDef def_;
    int index_;
    bool readOnly_ = false;
    bool visible_ = true;
    QString displayLabel_;
};

}  // namespace data
