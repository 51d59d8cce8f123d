// Editing of the dataset base: the edit buffer, Append/Insert/Edit, Post/Cancel, Delete.
#include <algorithm>

#include "data/dataset.h"

namespace data {

namespace {
bool Editing(TDataSetState s) { return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert; }
}  // namespace

void TDataSet::CheckCanModify() const {
    if (readOnly_) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// Settles a pending edit before the cursor or the rows are touched. The state is tested only after
// deCheckBrowseMode, and modified_ is read only after deUpdateRecord, so a value that a handler
// stores through SetFieldValue still turns the Cancel into a Post.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    if (!Editing(state_)) return;
    DataEvent(TDataEvent::deUpdateRecord, 0);
    // A record nobody changed is not worth a write: leaving it drops it.
    if (modified_)
        Post();
    else
        Cancel();
}

void TDataSet::BeginInsert(int position) {
    CheckActive();
    CheckCanModify();
    CheckBrowseMode();
    // Taken after CheckBrowseMode, because posting or cancelling an earlier edit can move cur_ and
    // resets savedCur_ to -1.
    savedCur_ = cur_;
    insertPos_ = std::clamp(position, 0, int(rows_.size()));
    editBuf_.values.assign(fields_.size(), Variant());
    editBuf_.bookmark = 0;  // given when the record comes to exist, at Post
    assigned_.assign(fields_.size(), false);
    modified_ = false;
    // The new record lives only in editBuf_ until Post. For an append cur_ now equals
    // rows_.size(), so it must not be used to index rows_ while the state is dsInsert.
    cur_ = insertPos_;
    SyncActive();
    state_ = TDataSetState::dsInsert;
    AdjustWindow();
    DataEvent(TDataEvent::deUpdateState, 0);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::Append() {
    BeginInsert(int(rows_.size()));
    eof_ = true;
    bof_ = false;
}

void TDataSet::Insert() {
    BeginInsert(cur_ < 0 ? 0 : cur_);
    eof_ = bof_ = false;
}

// Works on a copy of the current row, so rows_ stays as it was until Post. A second call during an
// edit returns early and keeps the values already set; on an empty dataset the call becomes an
// Append.
void TDataSet::Edit() {
    CheckActive();
    if (Editing(state_)) return;
    CheckCanModify();
    if (rows_.empty()) {
        Append();
        return;
    }
    editBuf_ = rows_[size_t(cur_)];
    assigned_.assign(fields_.size(), false);
    modified_ = false;
    SyncActive();
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange, 0);
}

void TDataSet::Post() {
    CheckActive();
    DataEvent(TDataEvent::deUpdateRecord, 0);
    if (!Editing(state_)) return;
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    const bool inserting = state_ == TDataSetState::dsInsert;
    // Raising here leaves state, buffer and cursor untouched, so the caller can Cancel.
    for (size_t i = 0; i < assigned_.size() && i < fields_.size(); ++i)
        if (assigned_[i]) fields_[i]->CheckFits(editBuf_.values[i]);
    // An insert has no stored row to pass, and for an append cur_ would be out of range, hence the
    // null. The call comes before rows_ and the indexes change, so an exception from it leaves
    // them as they were.
    InternalPost(editBuf_, inserting ? nullptr : &rows_[size_t(cur_)], assigned_, inserting);
    if (inserting) {
        editBuf_.bookmark = ++lastBookmark_;
        // With 3 rows, inserting at 3 leaves positions 0 to 2 valid, so one entry is added.
        // Inserting at 1 shifts rows 1 and 2, and the recorded positions no longer hold.
        if (size_t(insertPos_) == rows_.size()) {
            // An appended record joins the indexes; one put before others moves them all.
            for (auto& [col, index] : locateIndexes_)
                index[LocateHash(editBuf_.values[size_t(col)])].push_back(insertPos_);
            if (bookmarkRowsBuilt_) bookmarkRows_.emplace(editBuf_.bookmark, insertPos_);
        } else {
            RecordsChanged();
            RowsMoved();
        }
        // This moves editBuf_ away, so its bookmark and hash values have to be read before it.
        rows_.insert(rows_.begin() + insertPos_, std::move(editBuf_));
        cur_ = insertPos_;
    } else {
        RecordsChanged();
        rows_[size_t(cur_)] = std::move(editBuf_);
    }
    eof_ = bof_ = false;
    LeaveEditState();
}

void TDataSet::Cancel() {
    CheckActive();
    if (!Editing(state_)) return;
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    InternalCancel();
    if (state_ == TDataSetState::dsInsert) {
        // With 5 rows and the cursor on 4, Append sets cur_ to 5 and Cancel brings it back to 4.
        // With no rows it becomes -1.
        cur_ = rows_.empty() ? -1 : std::clamp(savedCur_, 0, int(rows_.size()) - 1);
        eof_ = bof_ = rows_.empty();
    }
    LeaveEditState();
}

// Common end of Post, Cancel and Delete. The caller must have settled cur_ and finished with
// savedCur_ first; the state is already dsBrowse when the events go out.
void TDataSet::LeaveEditState() {
    editBuf_.values.clear();
    assigned_.clear();
    modified_ = false;
    insertPos_ = -1;
    savedCur_ = -1;
    state_ = TDataSetState::dsBrowse;
    SyncActive();
    AdjustWindow();
    DataEvent(TDataEvent::deUpdateState, 0);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::Delete() {
    CheckActive();
    CheckCanModify();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (rows_.empty()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    DataEvent(TDataEvent::deCheckBrowseMode, 0);
    InternalDelete(rows_[size_t(cur_)]);
    // Read before the erase shrinks rows_. Of 3 rows, deleting row 2 moves cur_ to 1 and sets
    // eof_; deleting row 1 leaves cur_ on the row that slid into its place.
    const bool wasLast = cur_ == int(rows_.size()) - 1;
    rows_.erase(rows_.begin() + cur_);
    RecordsChanged();
    RowsMoved();
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    // Deleting the last record ends a walk that deletes as it goes.
    eof_ = wasLast;
    bof_ = rows_.empty();
    if (state_ == TDataSetState::dsEdit) {
        LeaveEditState();
        return;
    }
    SyncActive();
    AdjustWindow();
    DataEvent(TDataEvent::deDataSetChange, 0);
}

bool TDataSet::Assigned(int fieldIndex) const {
    if (!Editing(state_) || fieldIndex < 0 || fieldIndex >= int(assigned_.size())) return false;
    return assigned_[size_t(fieldIndex)];
}

void TDataSet::SetFieldValue(int fieldIndex, const Variant& v) {
    CheckActive();
    if (!Editing(state_)) throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    TField* field = Fields(fieldIndex);
    if (field->ReadOnly()) throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayLabel()));
    // Coerce runs before the flags are set, so a value it rejects with an exception marks nothing
    // as assigned or modified. CheckFits is applied later, in Post.
    editBuf_.values[size_t(fieldIndex)] = field->Coerce(v);
    assigned_[size_t(fieldIndex)] = true;
    modified_ = true;
    DataEvent(TDataEvent::deFieldChange, reinterpret_cast<intptr_t>(field));
}

}  // namespace data
