#pragma once
// The footer aggregate of one column: a second link on the grid's data source whose window
// holds every record, so that the sum, count, average, maximum or minimum is computed by
// reading the records in place, never by moving the data set's cursor.
#include <QString>

#include "data/data_source.h"
#include "data/decimal.h"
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
    static bool HoldsExactNumbers(const data::TField& field);
    static data::Decimal ExactNumber(const data::TField& field);
    void AggregateExact(TKestCalcType type, const data::TField& field);
    // The sum, average, count, maximum or minimum of read() over the records of the window.
    template <class Number, class Read, class Average>
    Number Fold(TKestCalcType type, Read read, Average average);

    TKestColumn* const column_;
};

// A column's footer aggregate as its field shows numbers: in the field's DisplayFormat, or,
// without one, with two decimals for float and currency fields and as the general number
// text for the others; a currency or BCD total to its last digit.
QString FooterValueText(const TKestColumn& column);
// The same aggregate in whole cents, as money cells write it (FloatToMoneyText).
QString FooterMoneyText(const TKestColumn& column);

}  // namespace grid
