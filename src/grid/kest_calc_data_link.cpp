#include "grid/kest_calc_data_link.h"

#include <algorithm>

#include "data/dataset.h"
#include "grid/kest_column.h"
#include "grid/kest_draw.h"
#include "grid/kest_db_grid.h"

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
    if (type != CT::ctNone && field) {
        if (ds->IsEmpty()) {
            // Only the record being appended to an empty data set can be shown.
            if (ds->State() == data::TDataSetState::dsInsert)
                column_->SetCalcValue(type == CT::ctCount ? 1.0 : FieldNumber(*field).value_or(0));
        } else {
            column_->SetCalcValue(Aggregate(type, *field));
        }
    }
    if (column_->CalcValue() != before)
        if (TKestCustomDBGrid* g = column_->Grid()) g->InvalidateFooter();
}

// An empty field reads as 0: it adds to sums and averages and may be the maximum or minimum. So
// does a value that is no number, as when the column's field became a text.
double TKestCalcDataLink::Aggregate(CT type, const data::TField& field) {
    const auto number = [&field] { return FieldNumber(field).value_or(0); };
    const int saved = ActiveRecord();
    struct Restore {
        TKestCalcDataLink* link;
        int row;
        ~Restore() { link->SetActiveRecord(row); }
    } restore{this, saved};
    // The maximum and minimum start from the current record, which the walk meets again.
    double value = type == CT::ctMax || type == CT::ctMin ? number() : 0;
    // The window holds every record, the one being inserted included.
    const int records = RecordCount();
    for (int i = 0; i < records; ++i) {
        SetActiveRecord(i);
        // A count reads no value: it counts the records of a text field as well.
        switch (type) {
        case CT::ctSum:
        case CT::ctAveg: value += number(); break;
        case CT::ctCount: value += 1.0; break;
        case CT::ctMax: value = std::max(value, number()); break;
        case CT::ctMin: value = std::min(value, number()); break;
        case CT::ctNone: break;
        }
    }
    // Over the records summed: while a record is being inserted that is one more than the
    // data set holds.
    if (type == CT::ctAveg && records > 0) value /= records;
    return value;
}

}  // namespace grid
