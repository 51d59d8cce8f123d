/*
 * Ties a data set to the grid in both directions. A map turns grid column positions into field
 * indexes, with -1 for a column that has no field; AddMapping fills it and Fields reads through
 * it. Data set notices are passed on to the grid, while modified_ records whether the grid holds
 * an edit that UpdateData still has to write.
 */
#include "grid/grid_data_link.h"

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/grid_step.h"
#include "grid/kest_db_grid.h"

namespace grid {

TKestGridDataLink::~TKestGridDataLink() {
    ClearMapping();
    // Detach before the grid part of the owner is gone, so no notification reaches it.
    SetDataSource(nullptr);
}

// A field that comes back null still takes an entry, so the columns after it keep their positions.
bool TKestGridDataLink::AddMapping(const QString& fieldName) {
    if (fieldCount_ >= kMaxMapSize) RaiseGridError(QStringLiteral("Grid requested to display more than 256 columns"));
    data::TDataSet* ds = DataSet();
    data::TField* field = nullptr;
    if (ds) field = sparse_ ? ds->FindField(fieldName) : ds->FieldByName(fieldName);
    // Capacity doubles from 8 to 16 to 32 and stops at kMaxMapSize. The count check above ensures
    // that growing here always gains at least one slot.
    if (fieldCount_ == mapSize_) {
        int size = mapSize_ == 0 ? 8 : mapSize_ * 2;
        if (size < fieldCount_) size = fieldCount_ + 1;
        if (size > kMaxMapSize) size = kMaxMapSize;
        fieldMap_.resize(size_t(size));
        mapSize_ = size;
    }
    fieldMap_[size_t(fieldCount_)] = field ? field->Index() : -1;
    ++fieldCount_;
    return true;
}

void TKestGridDataLink::Remap(int i, const QString& fieldName) {
    if (i < 0 || i >= fieldCount_) return;
    data::TDataSet* ds = DataSet();
    const data::TField* field = ds && !fieldName.isEmpty() ? ds->FindField(fieldName) : nullptr;
    fieldMap_[size_t(i)] = field ? field->Index() : -1;
}

void TKestGridDataLink::ClearMapping() {
    fieldMap_.clear();
    fieldMap_.shrink_to_fit();
    mapSize_ = 0;
    fieldCount_ = 0;
}

// With an edit pending, only that edit is dropped and the data set is not cancelled; a second
// Reset then finds modified_ clear and reaches Cancel.
void TKestGridDataLink::Reset() {
    if (modified_) RecordChanged(nullptr);
    else if (DataSet()) DataSet()->Cancel();
}

// Only a sparse link can answer false: entries 3, -1, 5 do, an empty map does not.
bool TKestGridDataLink::DefaultFields() const {
    if (sparse_)
        for (int i = 0; i < fieldCount_; ++i)
            if (fieldMap_[size_t(i)] < 0) return false;
    return true;
}

data::TField* TKestGridDataLink::Fields(int i) const {
    const int m = MappedIndex(i);
    data::TDataSet* ds = DataSet();
    // The map holds plain indexes, so one may outlast its field: index 5 with five fields left
    // yields null.
    if (m < 0 || !ds || m >= ds->FieldCount()) return nullptr;
    return ds->Fields(m);
}

int TKestGridDataLink::MappedIndex(int i) const {
    return (i >= 0 && i < fieldCount_) ? fieldMap_[size_t(i)] : -1;
}

// Each notice runs the grid as one step: the data set moves or changes on the program's call
// as well as on the grid's own, and what the grid does then reaches the program's handlers.
void TKestGridDataLink::ActiveChanged() {
    TGridStep step;
    grid_->LinkActive(Active());
}

void TKestGridDataLink::FieldsFreeing() {
    TGridStep step;
    grid_->FieldsFreeing();
}

void TKestGridDataLink::DataSetChanged() {
    TGridStep step;
    grid_->SelectionRecordsChanged();
    grid_->DataChanged();
    modified_ = false;
}

void TKestGridDataLink::DataSetScrolled(int distance) {
    TGridStep step;
    grid_->Scroll(distance);
}

void TKestGridDataLink::EditingChanged() {
    TGridStep step;
    grid_->EditingChanged();
}

void TKestGridDataLink::FocusControl(data::TField** field) {
    if (!field || !*field) return;
    TGridStep step;
    grid_->SetSelectedField(*field);
    // The caller's pointer is nulled only once the field is selected and the focus taken;
    // otherwise it stays set, leaving the request unanswered.
    if (grid_->SelectedField() == *field && grid_->AcquireFocus()) {
        *field = nullptr;
        grid_->ShowEditor();
    }
}

void TKestGridDataLink::LayoutChanged() {
    TGridStep step;
    grid_->TouchData();
    // The earlier value is put back on both paths, so a nested call leaves the outer one's setting
    // intact.
    const bool saved = grid_->LayoutFromDataSet();
    grid_->SetLayoutFromDataSet(true);
    try {
        grid_->LayoutChanged();
    } catch (...) {
        grid_->SetLayoutFromDataSet(saved);
        throw;
    }
    grid_->SetLayoutFromDataSet(saved);
    data::TDataLink::LayoutChanged();
}

void TKestGridDataLink::RecordChanged(data::TField* field) {
    TGridStep step;
    grid_->RecordChanged(field);
    modified_ = false;
}

void TKestGridDataLink::UpdateData() {
    TGridStep step;
    inUpdateData_ = true;
    try {
        if (modified_) grid_->UpdateData();
    } catch (...) {
        // A failed write clears the flag too, so the next UpdateData does not send the same edit
        // again.
        modified_ = false;
        inUpdateData_ = false;
        throw;
    }
    modified_ = false;
    inUpdateData_ = false;
}

}  // namespace grid
