#pragma once
// The footer aggregate of one column: a second link on the grid's data source whose window
// holds every record, so that the sum, count, average, maximum or minimum is computed by
// reading the records in place, never by moving the data set's cursor.
#include "data/data_source.h"
#include "grid/kest_types.h"

namespace grid {

class TKestColumn;

class TKestCalcDataLink : public data::TDataLink {
public:
    explicit TKestCalcDataLink(TKestColumn* column) : column_(column) {}
    TKestColumn* Column() const { return column_; }
    // Follows the grid's data source and computes the aggregate for it.
    void Connect(data::TDataSource* source);
    // Recomputes the column's CalcValue: 0 when no aggregate applies. An empty field reads as
    // 0, in sums and averages and as a maximum or minimum alike.
    void SetCalcValue();

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int) override {}  // moving through the records changes no aggregate
    void RecordChanged(data::TField*) override { SetCalcValue(); }

private:
    void HoldEveryRecord();
    double Aggregate(TKestCalcType type, const data::TField& field);

    TKestColumn* const column_;
};

}  // namespace grid
