#pragma once
// An in-memory dataset (the selection lists): fields come from FieldDefs, rows live only
// in memory, order is the order of appending; posting never fails.
#include <vector>

#include "data/dataset.h"

namespace data {

class TClientDataSet : public TDataSet {
public:
    void AddFieldDef(const QString& name, TFieldType type, int size = 0);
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
