/*
 * Passes a dataset's events on to the links of the controls and keeps, for each link, its own
 * window over the records. The dataset calls the source, the source calls DataEvent on its links
 * one after another, and a link turns the event into one of its virtual handlers, after moving its
 * window where the event calls for it. In the other direction a link asks the dataset for edits
 * and moves. Handlers may detach links while an event goes round, so the list is copied before an
 * event is sent along it.
 */
#include "data/data_source.h"

#include <algorithm>

namespace data {

namespace {
template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

// --- TDataSource ------------------------------------------------------------------------

TDataSource::TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    // SetDataSource(nullptr) takes the link out of links_, so the loop needs a copy.
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) {
        TDataSet* old = dataSet_;
        // Cleared before the dataset is told, so that what runs during the detaching already finds
        // no dataset here; the links then go inactive before the new one comes in.
        dataSet_ = nullptr;
        old->DetachDataSource(this);
        NotifyDataLinks(TDataEvent::deUpdateState, 0);
    }
    dataSet_ = ds;
    if (ds) {
        ds->AttachDataSource(this);
        NotifyDataLinks(TDataEvent::deUpdateState, 0);
    }
}

void TDataSource::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    NotifyDataLinks(TDataEvent::deUpdateState, 0);
}

TDataSetState TDataSource::State() const {
    // A disabled source reports an inactive state, which is how disabling it makes the links
    // inactive though the dataset stays open.
    return dataSet_ && enabled_ ? dataSet_->State() : TDataSetState::dsInactive;
}

void TDataSource::Edit() {
    if (State() == TDataSetState::dsBrowse) dataSet_->Edit();
}

void TDataSource::AddDataLink(TDataLink* link) {
    if (!Contains(links_, link)) links_.push_back(link);
    // The new link may want a longer window than the others, so the dataset works out its buffer
    // count again.
    if (dataSet_) dataSet_->BufferCountChanged();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    if (dataSet_) dataSet_->BufferCountChanged();
}

void TDataSource::NotifyDataLinks(TDataEvent event, intptr_t info) {
    // A link may leave (or a control be destroyed) while the event goes round.
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links)
        if (Contains(links_, l)) l->DataEvent(event, info);
}

void TDataSource::NotifyFieldsFreeing() {
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links)
        if (Contains(links_, l)) l->FieldsFreeing();
}

int TDataSource::MaxBufferCount() const {
    int n = 0;
    for (const TDataLink* l : links_) n = std::max(n, l->BufferCount());
    return n;
}

// --- TDataLink ----------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    if (dataSource_) dataSource_->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* ds) {
    if (ds == dataSource_) return;
    // The data set this link leaves reads its current record again, whatever row the link
    // had its fields read last (a control given another source from a handler of its paint).
    if (TDataSet* old = DataSet(); old && old->Active()) old->SetActiveIndex(std::max(old->CursorIndex(), 0));
    if (dataSource_) dataSource_->RemoveDataLink(this);
    dataSource_ = ds;
    first_ = 0;
    if (ds) ds->AddDataLink(this);
    UpdateState();
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

// Also while the data source or its data set tells the links one by one that it changed: a
// link told later is no longer active once its data set is gone or closed, whatever a link
// told before makes the program do meanwhile.
bool TDataLink::Active() const {
    const TDataSet* ds = active_ ? DataSet() : nullptr;
    return ds && ds->Active();
}

void TDataLink::SetBufferCount(int n) {
    n = std::max(1, n);
    if (n == bufferCount_) return;
    bufferCount_ = n;
    if (TDataSet* ds = DataSet()) ds->BufferCountChanged();
    if (Active()) UpdateRange();
}

int TDataLink::UpdateRange() {
    const TDataSet* ds = DataSet();
    const int old = first_;
    // With 5 rows from record 0 and the cursor moved to 6 of 20 records, the window starts at 2
    // and the result is 2.
    first_ = ds ? TDataSet::FitWindow(first_, bufferCount_, ds->CursorIndex(), ds->ViewRecordCount()) : 0;
    return first_ - old;
}

int TDataLink::ActiveRecord() const {
    if (!Active()) return 0;
    return DataSet()->ActiveIndex() - first_;
}

int TDataLink::CursorRecord() const {
    if (!Active()) return 0;
    return std::max(DataSet()->CursorIndex(), 0) - first_;
}

TDataLink::TActiveRow TDataLink::SaveActive() const {
    if (!Active()) return {};
    return {DataSet(), DataSet()->ActiveIndex(), DataSet()->CursorIndex()};
}

void TDataLink::RestoreActive(const TActiveRow& saved) {
    TDataSet* ds = Active() ? DataSet() : nullptr;
    if (!ds || ds != saved.dataSet) return;
    ds->SetActiveIndex(ds->CursorIndex() == saved.cursor ? saved.index : std::max(ds->CursorIndex(), 0));
}

void TDataLink::SetActiveRecord(int windowRow) {
    if (Active()) DataSet()->SetActiveIndex(first_ + windowRow);
}

int TDataLink::RecordCount() const {
    if (!Active()) return 0;
    // Three records in a window of ten give 3; an insert in progress counts as a record, as
    // ViewRecordCount includes it.
    return std::clamp(DataSet()->ViewRecordCount() - first_, 0, bufferCount_);
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_) dataSource_->Edit();
    // editing_ changes only in UpdateState, so the answer tells whether the new state has reached
    // this link, not whether the source was asked to edit.
    return editing_;
}

void TDataLink::UpdateRecord() {
    // While the control writes its own edits, the field changes that follow must not make it
    // reload from the record; DataEvent checks this flag. It is cleared on an exception too, or
    // the link would ignore field changes from then on.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

int TDataLink::MoveBy(int distance) { return Active() ? DataSet()->MoveBy(distance) : 0; }
bool TDataLink::Bof() const { return !Active() || DataSet()->Bof(); }
bool TDataLink::Eof() const { return !Active() || DataSet()->Eof(); }

void TDataLink::UpdateState() {
    const bool active = dataSource_ && dataSource_->State() != TDataSetState::dsInactive;
    if (active != active_) {
        active_ = active;
        first_ = 0;
        if (active) UpdateRange();
        ActiveChanged();
    }
    // Read again, since ActiveChanged may have opened or closed the dataset.
    const TDataSetState s = dataSource_ ? dataSource_->State() : TDataSetState::dsInactive;
    const bool editing = (s == TDataSetState::dsEdit || s == TDataSetState::dsInsert) && !readOnly_;
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
    // Handled before the active_ test, because this event is the one that can make an inactive
    // link active.
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    if (!active_) return;
    switch (event) {
        case TDataEvent::deFieldChange:
        case TDataEvent::deRecordChange:
            // info carries a pointer here: a TField for these two events, the address of a TField
            // pointer for deFocusControl.
            if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
            break;
        case TDataEvent::deDataSetChange:
            UpdateRange();
            DataSetChanged();
            break;
        case TDataEvent::deDataSetScroll:
            // The dataset's own window may move differently from this link's.
            DataSetScrolled(UpdateRange());
            break;
        case TDataEvent::deLayoutChange:
            UpdateRange();
            LayoutChanged();
            break;
        case TDataEvent::deUpdateRecord:
            UpdateRecord();
            break;
        case TDataEvent::deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case TDataEvent::deFocusControl:
            FocusControl(reinterpret_cast<TField**>(info));
            break;
        case TDataEvent::deUpdateState:
            break;
    }
}

}  // namespace data
