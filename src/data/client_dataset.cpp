/*
 * Keeps the field definitions until the dataset opens, then turns each into a field; opening loads
 * no rows, so the dataset starts empty.
 */
#include "data/client_dataset.h"

namespace data {

void TClientDataSet::AddFieldDef(const QString& name, TFieldType type, int size, int precision) {
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.precision = precision;
    defs_.push_back(def);
}

void TClientDataSet::CreateDataSet() {
    Close();
    Open();
}

void TClientDataSet::InternalOpen() {
    for (const FieldDef& def : defs_) AddField(def);
}

}  // namespace data
