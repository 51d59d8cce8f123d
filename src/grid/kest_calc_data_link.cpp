#include "grid/kest_calc_data_link.h"

#include <algorithm>

#include "data/dataset.h"
#include "data/errors.h"
#include "data/number_format.h"
#include "grid/kest_column.h"
#include "grid/kest_draw.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_money_text.h"

namespace grid {

using CT = TKestCalcType;

void TKestCalcDataLink::HoldEveryRecord() {
    if (Active()) SetBufferCount(DataSet()->RecordCount() + 15);
}

void TKestCalcDataLink::Connect(data::TDataSource* source) {
    const bool moved = source != DataSource();
    SetDataSource(source);
    // A link that was active already hears nothing of the new data set: compute for it here.
    if (moved) {
        HoldEveryRecord();
        SetCalcValue();
    }
}

void TKestCalcDataLink::ActiveChanged() {
    HoldEveryRecord();
    SetCalcValue();
}

void TKestCalcDataLink::DataSetChanged() {
    HoldEveryRecord();
    SetCalcValue();
}

void TKestCalcDataLink::SetCalcValue() {
    const double before = column_->CalcValue();
    column_->SetCalcValue(0);
    data::TDataSet* ds = DataSet();
    const CT type = column_->CalcType();
    // Looked up by name each time: after the data set reopens, the column's bound field may
    // be one the data set has already destroyed.
    data::TField* field = ds && ds->Active() ? ds->FindField(column_->FieldName()) : nullptr;
    const std::optional<data::Decimal> exactBefore = column_->CalcExact();
    if (type != CT::ctNone && field) {
        if (ds->IsEmpty()) {
            // Only the record being appended to an empty data set can be shown.
            if (ds->State() == data::TDataSetState::dsInsert) {
                if (type != CT::ctCount && HoldsExactNumbers(*field)) column_->SetCalcExact(ExactNumber(*field));
                else column_->SetCalcValue(type == CT::ctCount ? 1.0 : FieldNumber(*field).value_or(0));
            }
        } else if (type != CT::ctCount && HoldsExactNumbers(*field)) {
            AggregateExact(type, *field);
        } else {
            column_->SetCalcValue(Aggregate(type, *field));
        }
    }
    if (column_->CalcValue() != before || column_->CalcExact() != exactBefore)
        if (TKestCustomDBGrid* g = column_->Grid()) g->InvalidateFooter();
}

bool TKestCalcDataLink::HoldsExactNumbers(const data::TField& field) {
    return field.DataType() == data::TFieldType::ftCurrency || field.DataType() == data::TFieldType::ftBCD;
}

data::Decimal TKestCalcDataLink::ExactNumber(const data::TField& field) {
    const data::Variant value = field.Value();
    return value.IsNull() ? data::Decimal() : value.AsDecimal();
}

// Currency and BCD fields hold their amounts exactly: the footer sums them so, and shows the
// last cent a double would lose past fifteen digits. A total beyond the decimal's digits is
// summed as a double, as every other field's.
void TKestCalcDataLink::AggregateExact(CT type, const data::TField& field) {
    try {
        // Four places past the amounts' own, as a price is worked out to more than its cents.
        column_->SetCalcExact(Fold<data::Decimal>(
            type, [&field] { return ExactNumber(field); },
            [](const data::Decimal& v, int n) {
                return data::Decimal::Divide(v, data::Decimal(n), v.Scale() + 4).Normalized();
            }));
    } catch (const data::EVariantError&) {
        column_->SetCalcValue(Aggregate(type, field));
    }
}

QString FooterValueText(const TKestColumn& column) {
    const data::TField* f = column.Field();
    const QString own = f ? f->DisplayFormat() : QString();
    // Without a display format of their own, float and currency fields show two decimals and
    // the others the general number text.
    const bool twoPlaces = f && (f->DataType() == data::TFieldType::ftFloat ||
                                 f->DataType() == data::TFieldType::ftCurrency);
    const QString format = own.isEmpty() && twoPlaces ? QStringLiteral("0.00") : own;
    if (column.CalcExact()) return data::FormatFloat(format, *column.CalcExact());
    return data::FormatFloat(format, column.CalcValue());
}

QString FooterMoneyText(const TKestColumn& column) {
    if (!column.CalcExact()) return FloatToMoneyText(column.CalcValue());
    try {
        return (*column.CalcExact() * data::Decimal(100)).Rounded(0).ToString();
    } catch (const data::EVariantError&) {
        return FloatToMoneyText(column.CalcValue());
    }
}

// An empty field reads as 0: it adds to sums and averages and may be the maximum or minimum. So
// does a value that is no number, as when the column's field became a text.
double TKestCalcDataLink::Aggregate(CT type, const data::TField& field) {
    return Fold<double>(
        type, [&field] { return FieldNumber(field).value_or(0); }, [](double v, int n) { return v / n; });
}

template <class Number, class Read, class Average>
Number TKestCalcDataLink::Fold(CT type, Read read, Average average) {
    struct Restore {
        TKestCalcDataLink* link;
        TActiveRow saved;
        ~Restore() { link->RestoreActive(saved); }
    } restore{this, SaveActive()};
    // The maximum and minimum start from the current record, which the walk meets again.
    Number value = type == CT::ctMax || type == CT::ctMin ? read() : Number();
    // The window holds every record, the one being inserted included.
    const int records = RecordCount();
    for (int i = 0; i < records; ++i) {
        SetActiveRecord(i);
        // A count reads no value: it counts the records of a text field as well.
        switch (type) {
        case CT::ctSum:
        case CT::ctAveg: value += read(); break;
        case CT::ctCount: value += Number(1); break;
        case CT::ctMax: value = std::max(value, read()); break;
        case CT::ctMin: value = std::min(value, read()); break;
        case CT::ctNone: break;
        }
    }
    // Over the records summed: while a record is being inserted that is one more than the
    // data set holds.
    if (type == CT::ctAveg && records > 0) value = average(value, records);
    return value;
}

}  // namespace grid
