#pragma once
// The grid's end of the data source: passes every notification of the data set to the grid
// and keeps the field map, which tells for each data column the index of its field.
#include <QString>
#include <vector>

#include "data/data_source.h"

namespace grid {

class TKestCustomDBGrid;

class TKestGridDataLink : public data::TDataLink {
public:
    static constexpr int kMaxMapSize = 268435455;

    explicit TKestGridDataLink(TKestCustomDBGrid* grid) : grid_(grid) {}
    ~TKestGridDataLink() override;

    bool AddMapping(const QString& fieldName);
    void ClearMapping();
    // Maps data column i (already mapped) to the field of that name now, or to none.
    void Remap(int i, const QString& fieldName);
    void Reset();
    bool DefaultFields() const;
    int FieldCount() const { return fieldCount_; }
    int MapSize() const { return mapSize_; }
    data::TField* Fields(int i) const;
    int MappedIndex(int i) const;
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    bool Sparse() const { return sparse_; }
    void SetSparse(bool v) { sparse_ = v; }
    bool InUpdateData() const { return inUpdateData_; }
    void FieldsFreeing() override;

    // Entry points the grid needs from the base link.
    using data::TDataLink::RecordChanged;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void EditingChanged() override;
    void FocusControl(data::TField** field) override;
    void LayoutChanged() override;
    void RecordChanged(data::TField* field) override;
    void UpdateData() override;

private:
    TKestCustomDBGrid* grid_;
    int fieldCount_ = 0;
    int mapSize_ = 0;
    std::vector<int> fieldMap_;
    bool modified_ = false;
    bool inUpdateData_ = false;
    bool sparse_ = false;
};

}  // namespace grid
