// The dataset base: life cycle, navigation, fields, search, the record window and the
// notifications. Editing is in dataset_edit.cpp.
#include "data/dataset.h"

#include <algorithm>

#include "data/data_source.h"

namespace data {

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
    // The subclass is gone already, so only the base's part of Close can run here.
    if (Active()) {
        state_ = TDataSetState::dsInactive;
        ClearData();
        DataEvent(TDataEvent::deUpdateState, 0);
        FreeFields();
    }
    // SetDataSet(nullptr) calls DetachDataSource, which shortens sources_, so the loop walks a
    // copy.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources) s->SetDataSet(nullptr);
}

// --- life cycle -------------------------------------------------------------------------

void TDataSet::Open() {
    // An open dataset is left as it is; reading again takes a Close first. InternalOpen below adds
    // the fields and may load rows, starting from none of either; the state is still inactive
    // then, so AddField sends no layout event for a half-built dataset.
    if (Active()) return;
    FreeFields();
    ClearData();
    try {
        InternalOpen();
    } catch (...) {
        ClearData();
        FreeFields();
        throw;
    }
    // Lookup fields come behind the fields InternalOpen added, so those keep their column numbers;
    // rows already loaded are widened with empty values to match.
    for (const auto& def : lookupDefs_) AddLookup(def);
    for (Record& r : rows_) r.values.resize(fields_.size());
    RecordsChanged();
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    bufferFirst_ = 0;
    AdjustWindow();
    SyncActive();
    // Last, because the links react at once and read cursor, window and rows.
    SetState(TDataSetState::dsBrowse);
}

void TDataSet::Close() {
    if (!Active()) return;
    // A pending edit is dropped, never posted: closing is no decision to keep it.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) InternalCancel();
    // The state changes first, so that anything called from here on finds the dataset closed. The
    // links hear of it while the fields still exist, and only then are the fields destroyed.
    state_ = TDataSetState::dsInactive;
    InternalClose();
    ClearData();
    DataEvent(TDataEvent::deUpdateState, 0);
    FreeFields();
}

void TDataSet::FreeFields() {
    if (!fields_.empty()) {
        const std::vector<TDataSource*> sources = sources_;
        for (TDataSource* s : sources)
            if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->NotifyFieldsFreeing();
    }
    fields_.clear();
    FieldsChanged();
}

void TDataSet::ClearData() {
    rows_.clear();
    RecordsChanged();
    RowsMoved();
    editBuf_.values.clear();
    assigned_.clear();
    modified_ = false;
    cur_ = -1;
    insertPos_ = -1;
    savedCur_ = -1;
    eof_ = bof_ = true;
    bufferFirst_ = 0;
    activeIndex_ = 0;
}

void TDataSet::DropRows() {
    CheckActive();
    // ClearData empties the edit buffer, so a pending edit is cancelled first. The fields stay:
    // the dataset is open and empty afterwards.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Cancel();
    ClearData();
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::LoadRow(Record row) {
    // The fields must be there already, as the row is cut or filled up to one value per field.
    // ClearData does not reset the bookmark counter, so a bookmark from before a reopen matches
    // none of the rows loaded later.
    row.values.resize(fields_.size());
    row.bookmark = ++lastBookmark_;
    rows_.push_back(std::move(row));
    RecordsChanged();
    RowsMoved();
}

// --- navigation -------------------------------------------------------------------------

void TDataSet::First() {
    CheckBrowseMode();
    // The flags first: the links that hear of the move read them.
    bof_ = true;
    eof_ = rows_.empty();
    if (!rows_.empty()) MoveTo(0);
}

void TDataSet::Last() {
    CheckBrowseMode();
    eof_ = true;
    bof_ = rows_.empty();
    if (!rows_.empty()) MoveTo(int(rows_.size()) - 1);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// Moves as far as the rows allow and returns the distance really moved; an end flag goes up when
// the way was cut short. At index 7 of 0 to 9, MoveBy(5) goes to 9, returns 2 and sets eof_.
// Reaching 9 exactly with MoveBy(2) leaves eof_ down, so a loop with Next still handles the last
// row before Eof ends it.
int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
    eof_ = bof_ = false;
    const int count = int(rows_.size());
    const int target = std::clamp(cur_ + distance, 0, std::max(count - 1, 0));
    const int moved = count == 0 ? 0 : target - cur_;
    if (moved != distance) (distance > 0 ? eof_ : bof_) = true;
    if (moved != 0) MoveTo(target);
    return moved;
}

bool TDataSet::Eof() const { return !Active() || eof_; }
bool TDataSet::Bof() const { return !Active() || bof_; }
int TDataSet::RecordCount() const { return int(rows_.size()); }

int TDataSet::RecNo() const {
    if (!Active() || state_ == TDataSetState::dsInsert || cur_ < 0) return 0;
    return cur_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    if (rows_.empty()) return;
    const int target = std::clamp(recNo - 1, 0, int(rows_.size()) - 1);
    MoveTo(target);
    eof_ = bof_ = false;
}

void TDataSet::MoveTo(int index) {
    // No scroll event for a move to the same row, but the field reads go back to the cursor in
    // case a link had set another row.
    if (index == cur_) {
        SyncActive();
        return;
    }
    cur_ = index;
    SyncActive();
    const int distance = AdjustWindow();
    DataEvent(TDataEvent::deDataSetScroll, distance);
}

// --- bookmarks --------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    // This is the record the fields read, which a link may have set to another row than the
    // cursor's.
    if (!Active() || activeIndex_ < 0 || activeIndex_ >= ViewRecordCount()) return 0;
    return ViewRecord(activeIndex_).bookmark;  // a pending insert's buffer has none yet
}

int TDataSet::RowOfBookmark(TBookmark bookmark) const {
    if (bookmark == 0) return -1;
    if (!bookmarkRowsBuilt_) {
        bookmarkRows_.clear();
        for (size_t i = 0; i < rows_.size(); ++i) bookmarkRows_.emplace(rows_[i].bookmark, int(i));
        bookmarkRowsBuilt_ = true;
    }
    const auto it = bookmarkRows_.find(bookmark);
    return it == bookmarkRows_.end() ? -1 : it->second;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const { return Active() && RowOfBookmark(bookmark) >= 0; }

void TDataSet::GotoBookmark(TBookmark bookmark) {
    CheckBrowseMode();
    const int row = RowOfBookmark(bookmark);
    if (row < 0) throw EDatabaseError(QStringLiteral("Record not found"));
    MoveTo(row);
    eof_ = bof_ = false;
}

// The order is that of the rows, not of the numbers: bookmark 9 on row 0 comes before bookmark 4
// on row 3. A bookmark without a row sorts before one with a row; two without fall back to their
// numbers, which keeps the order definite.
int TDataSet::CompareBookmarks(TBookmark a, TBookmark b) const {
    const int ra = Active() ? RowOfBookmark(a) : -1;
    const int rb = Active() ? RowOfBookmark(b) : -1;
    if (ra < 0 && rb < 0) return a < b ? -1 : (a > b ? 1 : 0);
    if (ra < 0) return -1;
    if (rb < 0) return 1;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// --- fields -----------------------------------------------------------------------------

TField* TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fields_[size_t(index)].get();
}

void TDataSet::FieldsChanged() {
    // Both name tables lead to fields by position or pointer, so they must go with any change to
    // the fields; a stale entry would lead to the wrong field or a destroyed one.
    nameIndex_.clear();
    nameIndexBuilt_ = false;
    nameSlots_.reset();
    ++layoutVersion_;
}

// Equal names under QString::compare(..., Qt::CaseInsensitive) hash alike: that compare folds
// each code point, and so does this.
size_t TDataSet::FoldedNameHash(QStringView name) {
    size_t h = 14695981039346656037ull;
    const auto mix = [&h](char32_t c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // ASCII letters are folded without Qt's tables: "ID" and "Id" both mix in i and d.
        if (c < 0x80) {
            mix(c >= u'A' && c <= u'Z' ? char32_t(c + 32) : char32_t(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            mix(QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[i + 1].unicode())));
            ++i;
        } else {
            mix(QChar::toCaseFolded(char32_t(c)));
        }
    }
    return h;
}

namespace {
constexpr size_t kTextSlots = 256;          // a power of two
constexpr size_t kFirstHashSlots = 128;     // a power of two
constexpr size_t kMostNames = 2048;         // a program that makes up names: start again
}  // namespace

// Looks in three stages: by the address of the name's text, by a hash of its letters, and at last
// by FindFieldByIndex, which folds case. The first two keep exact spellings, so "Id" and "ID" get
// entries of their own that lead to the same field. A name that matches no field is kept as well,
// with a null pointer, so asking again is cheap.
TField* TDataSet::FindField(const QString& name) const {
    const qsizetype size = name.size();
    if (size > qsizetype(std::size(NameSlot{}.copy))) return FindFieldByIndex(name);
    const char16_t* text = reinterpret_cast<const char16_t*>(name.constData());
    const auto same = [&](const NameSlot& slot) {
        return slot.text && slot.size == size && std::equal(text, text + size, slot.copy);
    };
    if (!nameSlots_) {
        nameSlots_ = std::make_unique<NameSlots>();
        nameSlots_->byText.resize(kTextSlots);
        nameSlots_->byHash.resize(kFirstHashSlots);
    }
    NameSlots& table = *nameSlots_;
    // The text's place only says where to look: its letters decide.
    NameSlot& byText = table.byText[((quintptr(text) >> 1) * 0x9E3779B97F4A7C15ull >> 32) & (kTextSlots - 1)];
    // The same address may meanwhile hold another name, so the letters are compared too; the
    // stored pointer itself is only compared, not read through.
    if (byText.text == name.constData() && same(byText)) return byText.field;

    size_t h = 14695981039346656037ull ^ size_t(size);
    for (qsizetype i = 0; i < size; ++i) h = (h ^ text[i]) * 1099511628211ull;
    // Sizes are powers of two, so a mask gives the slot. From there the search goes on slot by
    // slot, round the end, until it meets the name or a free slot; at least half the slots stay
    // free, so it does end.
    size_t mask = table.byHash.size() - 1;
    size_t at = (h ^ (h >> 29)) & mask;
    while (table.byHash[at].text && !(table.byHash[at].hash == h && same(table.byHash[at]))) at = (at + 1) & mask;
    NameSlot* found = &table.byHash[at];
    if (!found->text) {
        if (table.names >= kMostNames) {
            table.byText.assign(kTextSlots, NameSlot());
            table.byHash.assign(kFirstHashSlots, NameSlot());
            table.names = 0;
        } else if ((table.names + 1) * 2 > table.byHash.size()) {
            // In a table of 128 the 65th name comes here, as 65 * 2 is over 128, and the size goes
            // to 256. The slot depends on the mask, so each entry is placed anew from its stored
            // hash.
            std::vector<NameSlot> old(table.byHash.size() * 2);
            old.swap(table.byHash);
            const size_t grown = table.byHash.size() - 1;
            for (const NameSlot& s : old) {
                if (!s.text) continue;
                size_t to = (s.hash ^ (s.hash >> 29)) & grown;
                while (table.byHash[to].text) to = (to + 1) & grown;
                table.byHash[to] = s;
            }
        }
        // The table may have been emptied or doubled, so the free slot found above no longer
        // counts.
        mask = table.byHash.size() - 1;
        at = (h ^ (h >> 29)) & mask;
        while (table.byHash[at].text) at = (at + 1) & mask;
        found = &table.byHash[at];
        // In this table the pointer only marks the slot as used; comparisons go to the copy, since
        // the caller's text may be gone by the next look-up.
        found->text = name.constData();
        found->size = size;
        found->hash = h;
        found->field = FindFieldByIndex(name);
        std::copy(text, text + size, found->copy);
        ++table.names;
    }
    byText = *found;
    // The entry may have been made from another string with the same letters; this slot must carry
    // the address just asked for.
    byText.text = name.constData();
    return found->field;
}

TField* TDataSet::FindFieldByIndex(const QString& name) const {
    if (!nameIndexBuilt_) {
        for (size_t i = 0; i < fields_.size(); ++i) nameIndex_[FoldedNameHash(fields_[i]->FieldName())].push_back(int(i));
        nameIndexBuilt_ = true;
    }
    const auto candidates = nameIndex_.find(FoldedNameHash(name));
    if (candidates == nameIndex_.end()) return nullptr;
    // Positions were added in field order, so of two fields whose names differ only in case the
    // first wins, even when the second is spelled exactly as asked.
    for (int i : candidates->second) {
        TField* f = fields_[size_t(i)].get();
        // Callers mostly spell a name as the field does: no need to fold it then.
        if (f->FieldName() == name || f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f;
    }
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

void TDataSet::AddField(const FieldDef& def) {
    if (def.type == TFieldType::ftDataSet) fields_.push_back(std::make_unique<TDataSetField>(this, def, FieldCount()));
    else fields_.push_back(std::make_unique<TField>(this, def, FieldCount()));
    FieldsChanged();
    if (Active()) DataEvent(TDataEvent::deLayoutChange, 0);
}

void TDataSet::AddLookup(const std::pair<FieldDef, LookupDef>& def) {
    auto field = std::make_unique<TField>(this, def.first, FieldCount());
    field->kind_ = TFieldKind::fkLookup;
    field->lookup_ = def.second;
    fields_.push_back(std::move(field));
    FieldsChanged();
}

void TDataSet::AddLookupField(const FieldDef& def, const LookupDef& lookup) {
    // Remembered, because Close destroys the fields and each Open adds the lookups again from this
    // list.
    lookupDefs_.emplace_back(def, lookup);
    lookupDefs_.back().first.baseTable.clear();  // never written
    if (!Active()) return;
    AddLookup(lookupDefs_.back());
    for (Record& r : rows_) r.values.resize(fields_.size());
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        editBuf_.values.resize(fields_.size());
        assigned_.resize(fields_.size(), false);
    }
    DataEvent(TDataEvent::deLayoutChange, 0);
}

void TDataSet::MoveField(int from, int to) {
    const int n = FieldCount();
    if (from < 0 || from >= n) return;
    to = std::clamp(to, 0, n - 1);
    if (from == to) return;
    // Of fields A B C D, moving 1 to 3 gives A C D B and moving 3 to 1 gives A D B C; the fields
    // between shift by one. The same turn is applied to the rows and the edit buffer, so each
    // value stays with its field.
    auto move = [from, to](auto& v) {
        if (from < to) std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    move(fields_);
    for (Record& r : rows_) move(r.values);
    if (editBuf_.values.size() == size_t(n)) move(editBuf_.values);
    if (assigned_.size() == size_t(n)) {
        std::vector<bool>& a = assigned_;
        std::vector<char> bits(a.begin(), a.end());
        move(bits);
        a.assign(bits.begin(), bits.end());
    }
    for (int i = 0; i < n; ++i) fields_[size_t(i)]->index_ = i;
    FieldsChanged();
    RecordsChanged();
    if (Active()) DataEvent(TDataEvent::deLayoutChange, 0);
}

Variant TDataSet::LookupFieldValue(const TField& field) const {
    const TDataSet* source = field.LookupDataSet();
    const TField* key = FindField(field.KeyFields());
    if (!source || !key || !source->Active()) return Variant();
    const Variant k = key->Value();
    if (k.IsNull()) return Variant();
    return source->Lookup(field.LookupKeyFields(), k, field.LookupResultField());
}

// Goes through the stored rows from the top and takes the first match, without moving the cursor.
// A key that the column's type cannot hold gives null, like one not found. A pending edit is not
// seen, as its values are in the edit buffer.
Variant TDataSet::Lookup(const QString& keyField, const Variant& keyValue, const QString& resultField) const {
    const TField* key = FindField(keyField);
    const TField* result = FindField(resultField);
    if (!Active() || !key || !result || keyValue.IsNull()) return Variant();
    Variant wanted;
    try {
        wanted = key->Coerce(keyValue);
    } catch (const Exception&) {
        return Variant();
    }
    const int col = key->Index();
    for (const Record& r : rows_)
        if (r.values[size_t(col)] == wanted) return r.values[size_t(result->Index())];
    return Variant();
}

void TDataSet::ClearFields() {
    FreeFields();
    if (Active()) DataEvent(TDataEvent::deLayoutChange, 0);
}

// --- search -----------------------------------------------------------------------------

// Equal values (Variant::operator==) hash alike: numbers by their float value, whatever
// their type.
size_t TDataSet::LocateHash(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Null:
        return 0;
    case Variant::Type::Bool:
    case Variant::Type::Int:
    case Variant::Type::Float:
    case Variant::Type::Decimal:
        return std::hash<double>()(v.AsFloat());
    case Variant::Type::Bytes:
        return qHash(v.AsBytes());
    case Variant::Type::String:
        return qHash(v.AsString());
    case Variant::Type::DateTime:
        return qHash(v.AsDateTime().toMSecsSinceEpoch());
    }
    return 0;
}

bool TDataSet::Locate(const QString& fieldName, const Variant& value) {
    CheckActive();
    CheckBrowseMode();
    const TField* field = FieldByName(fieldName);
    Variant wanted;
    try {
        // In the field's own type, so that 5 finds "5" in a text column and "5" finds 5.
        wanted = field->Coerce(value);
    } catch (const Exception&) {
        return false;  // a value the column cannot hold matches no record
    }
    const int col = field->Index();
    const LocateIndex& index = IndexOf(col);
    // The index lists row numbers in ascending order, so the topmost match is taken; the values
    // are compared as well, because different ones may share a hash.
    const auto candidates = index.find(LocateHash(wanted));
    if (candidates == index.end()) return false;
    for (int i : candidates->second) {
        if (rows_[size_t(i)].values[size_t(col)] == wanted) {
            MoveTo(i);
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

bool TDataSet::Locate(const QString& fieldName, const QString& text, bool caseInsensitive, bool partialKey) {
    CheckActive();
    CheckBrowseMode();
    const int col = FieldByName(fieldName)->Index();
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A plain scan, as the hash index serves only whole values. With partialKey "Ber" finds
    // "Berlin", and with caseInsensitive "ber" does too. Null values are passed over, so an empty
    // text does not find them.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Variant& v = rows_[i].values[size_t(col)];
        if (v.IsNull()) continue;
        const QString s = v.AsString();
        if (partialKey ? s.startsWith(text, cs) : s.compare(text, cs) == 0) {
            MoveTo(int(i));
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

const TDataSet::LocateIndex& TDataSet::IndexOf(int col) {
    auto it = locateIndexes_.find(col);
    if (it != locateIndexes_.end()) return it->second;
    LocateIndex& index = locateIndexes_[col];
    for (size_t i = 0; i < rows_.size(); ++i) index[LocateHash(rows_[i].values[size_t(col)])].push_back(int(i));
    return index;
}

// --- record window ----------------------------------------------------------------------

int TDataSet::ViewRecordCount() const {
    return int(rows_.size()) + (state_ == TDataSetState::dsInsert ? 1 : 0);
}

// A pending insert shows as a row of its own. With insertPos_ 2, view row 2 is the edit buffer and
// view row 3 is rows_[2]; earlier rows keep their numbers. The index is not checked, so the caller
// must keep it in range.
const Record& TDataSet::ViewRecord(int index) const {
    if (state_ == TDataSetState::dsInsert) {
        if (index == insertPos_) return editBuf_;
        if (index > insertPos_) return rows_[size_t(index - 1)];
    }
    return rows_[size_t(index)];
}

// The first clamp moves the window just far enough to hold the cursor, the second step keeps it
// from running past the last record. Size 5, first 0 and cursor 7 of 20 give 3; size 5, first 4
// and cursor 5 of 6 give 1, so that all five rows are filled. Without a cursor the window starts
// at 0.
int TDataSet::FitWindow(int first, int size, int cursor, int count) {
    if (cursor < 0 || size < 1) return 0;
    int f = std::clamp(first, cursor - size + 1, cursor);
    f = std::min(f, std::max(0, count - size));
    return std::max(f, 0);
}

int TDataSet::AdjustWindow() {
    const int old = bufferFirst_;
    bufferFirst_ = FitWindow(bufferFirst_, bufferCount_, cur_, ViewRecordCount());
    return bufferFirst_ - old;
}

void TDataSet::SetBufferCount(int n) {
    bufferCount_ = std::max(1, n);
    AdjustWindow();
}

void TDataSet::BufferCountChanged() {
    int n = 1;
    for (const TDataSource* s : sources_) n = std::max(n, s->MaxBufferCount());
    SetBufferCount(n);
}

int TDataSet::WindowRecordCount() const {
    if (!Active()) return 0;
    return std::clamp(ViewRecordCount() - bufferFirst_, 0, bufferCount_);
}

int TDataSet::CurrentWindowRow() const { return std::max(cur_, 0) - bufferFirst_; }

const Variant& TDataSet::ActiveValue(int fieldIndex) const {
    static const Variant null;
    if (!Active() || fieldIndex < 0 || fieldIndex >= FieldCount()) return null;
    const bool editing = state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert;
    // Only the row being edited shows the edit buffer; a control that reads other rows gets their
    // stored values.
    if (editing && activeIndex_ == cur_) return editBuf_.values[size_t(fieldIndex)];
    if (activeIndex_ < 0 || activeIndex_ >= ViewRecordCount()) return null;
    return ViewRecord(activeIndex_).values[size_t(fieldIndex)];
}

// --- notifications ----------------------------------------------------------------------

void TDataSet::SetState(TDataSetState s) {
    if (state_ == s) return;
    state_ = s;
    DataEvent(TDataEvent::deUpdateState, 0);
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
    // Calls may be nested: the events go out when the count is back at 0, and one call too many is
    // ignored.
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    // The links missed everything meanwhile: let them catch up on state and records, and on
    // the fields when the data set was closed or its fields rebuilt (controls may still
    // hold the fields that were destroyed).
    const bool layout = layoutMissed_;
    layoutMissed_ = false;
    DataEvent(TDataEvent::deUpdateState, 0);
    if (layout && Active()) DataEvent(TDataEvent::deLayoutChange, 0);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::AttachDataSource(TDataSource* ds) {
    if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end()) sources_.push_back(ds);
    BufferCountChanged();
}

// A data set taken from a source (the program put another in its place, maybe from a handler
// of a control painting it) reads its current record again: no control of that source gives
// it back any more.
void TDataSet::DetachDataSource(TDataSource* ds) {
    SyncActive();
    sources_.erase(std::remove(sources_.begin(), sources_.end(), ds), sources_.end());
    BufferCountChanged();
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
    if (disableCount_ > 0) {
        if (event == TDataEvent::deLayoutChange || (event == TDataEvent::deUpdateState && !Active()))
            layoutMissed_ = true;
        return;
    }
    if (sources_.empty()) return;
    // Handlers may attach or detach sources; one added meanwhile does not get this event, and one
    // taken away is passed over.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->NotifyDataLinks(event, info);
}

}  // namespace data
