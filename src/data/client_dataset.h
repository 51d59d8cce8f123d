#pragma once
// An in-memory dataset (the selection lists): fields come from FieldDefs, rows live only
// in memory, order is the order of appending; posting never fails.
#include <vector>

#include "data/dataset.h"

namespace data {

class TClientDataSet : public TDataSet {
public:
    // size: a text's characters, a decimal's digits after the point, ftBytes' bytes;
    // precision: a decimal's digits in all (0: no limit).
    void AddFieldDef(const QString& name, TFieldType type, int size = 0, int precision = 0);
    // Creates the empty dataset from the field definitions and opens it.
    void CreateDataSet();

protected:
    void InternalOpen() override;
    void InternalPost(const Record&, const Record*, const std::vector<bool>&, bool) override {}
    void InternalDelete(const Record&) override {}

private:
    std::vector<FieldDef> defs_;
};

}  // namespace data
