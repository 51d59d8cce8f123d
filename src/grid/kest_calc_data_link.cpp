#include "grid/kest_calc_data_link.h"

#include <algorithm>

#include "data/dataset.h"
#include "grid/kest_column.h"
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
        // The window covers every record, the one being inserted included.
        const int saved = ActiveRecord();
        struct Restore {
            TKestCalcDataLink* link;
            int row;
            ~Restore() { link->SetActiveRecord(row); }
        } restore{this, saved};
        double total = 0;
        int values = 0, records = 0;
        for (int i = 0; i < RecordCount(); ++i) {
            SetActiveRecord(i);
            ++records;
            if (type == CT::ctCount || field->IsNull()) continue;
            const double v = field->AsFloat();
            if (type == CT::ctMax) total = values == 0 ? v : std::max(total, v);
            else if (type == CT::ctMin) total = values == 0 ? v : std::min(total, v);
            else total += v;
            ++values;
        }
        if (type == CT::ctCount) column_->SetCalcValue(records);
        else if (type == CT::ctAveg) column_->SetCalcValue(values > 0 ? total / values : 0);
        else column_->SetCalcValue(total);
    }
    if (column_->CalcValue() != before)
        if (TKestCustomDBGrid* g = column_->Grid()) g->InvalidateFooter();
}

}  // namespace grid
