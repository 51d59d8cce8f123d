#pragma once
// The dataset base: an ordered list of records held in memory, a cursor, the platform's
// states (inactive, browse, edit, insert), navigation, field access, search, editing and
// the notifications that data sources pass on to data links (grids).
//
// Subclasses supply the rows (InternalOpen) and persist changes (InternalPost,
// InternalDelete): the in-memory client dataset keeps them only here, a query writes
// them to its database.
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/field.h"
#include "data/variant.h"

namespace data {

class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a dataset tells its data sources (and they their data links).
enum class TDataEvent {
    deFieldChange,      // a field of the edit buffer changed (info = TField*)
    deRecordChange,     // the current record's values changed (info = TField* or nullptr)
    deDataSetChange,    // the set of records or their order changed
    deDataSetScroll,    // the record window moved (info = distance in records)
    deLayoutChange,     // fields were added or removed
    deUpdateRecord,     // controls should write pending edits into the fields
    deUpdateState,      // State() changed
    deCheckBrowseMode,  // the dataset is about to leave the record
    deFocusControl,
};

// Names one record of a data set for as long as the record lives: given when the record
// comes to exist (loaded, or posted from an insert), kept through edits and through inserts
// and deletes around it, and never given again by that data set. 0 names no record.
using TBookmark = quint64;

struct Record {
    std::vector<Variant> values;
    TBookmark bookmark = 0;
};

class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // --- life cycle -------------------------------------------------------------------
    void Open();
    void Close();              // discards a pending append/edit
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool v) { v ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // --- navigation -------------------------------------------------------------------
    // Moving off a record that is being edited or inserted posts it first.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);  // returns the distance actually moved
    bool Eof() const;          // true after Next past the last record, or when empty
    bool Bof() const;          // true after First, or Prior past the first record
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;   // records held (a pending insert not counted)
    int RecNo() const;         // 1-based position of the current record; 0 when empty or inserting
    // Whether RecNo tells the position of a record among all records; a data set that only
    // knows its neighbours says no, and a grid's bar then shows first, middle or last.
    virtual bool IsSequenced() const { return true; }
    void SetRecNo(int recNo);

    // --- bookmarks ------------------------------------------------------------------
    // The bookmark of the record the fields read now (ActiveRecord's while a link paints);
    // 0 when there is none: a closed or empty data set, or a record being inserted.
    TBookmark GetBookmark() const;
    // Makes the bookmark's record current; a pending edit is posted first. Raises when the
    // record is gone.
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    // Orders two bookmarks as their records stand in the data set (-1, 0, 1). Bookmarks that
    // name no record come before every record, among themselves in the order they were given.
    int CompareBookmarks(TBookmark a, TBookmark b) const;

    // --- fields ---------------------------------------------------------------------
    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int index) const;
    TField* FieldByName(const QString& name) const;  // case-insensitive; unknown name raises EDatabaseError
    TField* FindField(const QString& name) const;    // case-insensitive; nullptr when unknown;
                                                     // the first of fields named alike
    // A field the program defines (a lookup field): kept across Close and Open, added after
    // the fields the data set builds itself. Its record slot holds nothing of the source.
    void AddLookupField(const FieldDef& def, const LookupDef& lookup);
    // Moves the field at `from` to position `to` (values move with it).
    void MoveField(int from, int to);
    // A lookup field's value on the record the fields read now.
    Variant LookupFieldValue(const TField& field) const;

    // --- search -----------------------------------------------------------------------
    // Exact match of one field's value (text compared case-sensitively, the whole value);
    // on a hit the record becomes current and true is returned, otherwise the cursor stays.
    // Searches the records posted since Open as well as the loaded ones. A column searched
    // once keeps an index of its values, so that a walk that searches per record does not
    // scan every record each time.
    bool Locate(const QString& fieldName, const Variant& value);
    // As a user searches: the first record whose text starts with `text` (partialKey) or
    // equals it, with letter case ignored when caseInsensitive.
    bool Locate(const QString& fieldName, const QString& text, bool caseInsensitive, bool partialKey);
    // The value of resultField on the first record whose keyField equals keyValue, without
    // moving the cursor; Null when there is none.
    Variant Lookup(const QString& keyField, const Variant& keyValue, const QString& resultField) const;

    // --- editing ------------------------------------------------------------------------
    void Append();   // new record at the end, state dsInsert
    void Insert();   // new record before the current one, state dsInsert
    void Edit();     // current record into dsEdit (no-op when already editing; appends when empty)
    void Post();     // writes the edit buffer (InternalPost) and returns to dsBrowse;
                     // when InternalPost raises, the state and buffer stay as they were
    void Cancel();   // discards the edit buffer, returns to dsBrowse
    void Delete();   // removes the current record (InternalDelete)
    // Raises on a closed dataset; otherwise a pending edit is posted (or, unchanged, dropped).
    void CheckBrowseMode();
    // Whether the column was assigned since Append/Insert/Edit (an assigned NULL counts).
    bool Assigned(int fieldIndex) const;
    bool Modified() const { return modified_; }
    // Before any change: when true, Edit/Append/Insert/Delete raise.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool CanModify() const { return !readOnly_; }

    // Switch off/on data-link notifications around a bulk walk.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- record window for data links (grids) -----------------------------------------
    // The dataset keeps a window of BufferCount() consecutive records around the cursor;
    // a data link reads record i of the window by setting ActiveRecord(i). Field reads
    // then return that record until ActiveRecord is set back. Moving the cursor keeps it
    // inside the window, scrolling the window as little as possible.
    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int n);
    int BufferFirst() const { return bufferFirst_; }        // record index (0-based) of window row 0
    int WindowRecordCount() const;                          // records in the window (<= BufferCount)
    int ActiveRecord() const { return activeIndex_ - bufferFirst_; }  // window row read by the fields
    void SetActiveRecord(int windowRow) { activeIndex_ = bufferFirst_ + windowRow; }
    int CurrentWindowRow() const;                           // window row of the cursor

    // Records as the links see them: the held records plus a pending insert at its place.
    int ViewRecordCount() const;
    int CursorIndex() const { return cur_; }                // 0-based in that view; -1 when empty
    // The record (0-based in the view) the fields read; data links with their own windows
    // set it through here. Moving the cursor resets it to the cursor.
    int ActiveIndex() const { return activeIndex_; }
    void SetActiveIndex(int index) { activeIndex_ = index; }
    // Re-reads the largest BufferCount of the attached data sources' links.
    void BufferCountChanged();
    // The window start that keeps `cursor` inside a window of `size` rows over `count`
    // records, moved as little as possible from `first` and filled when it can be.
    static int FitWindow(int first, int size, int cursor, int count);

    // Values of the record the fields read now (edit buffer, or ActiveRecord's record).
    const Variant& ActiveValue(int fieldIndex) const;
    // Into the edit buffer, converted to the field's type (TField::Coerce); notifies.
    void SetFieldValue(int fieldIndex, const Variant& v);

    // --- data sources ---------------------------------------------------------------------
    void AttachDataSource(TDataSource* ds);
    void DetachDataSource(TDataSource* ds);
    void DataEvent(TDataEvent event, intptr_t info);

protected:
    // Builds the fields (AddField) and loads the rows (LoadRow). Called by Open.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Persists a posted record. `inserting` tells append/insert from edit; `old` is the
    // record before the edit (nullptr when inserting); `assigned` marks the columns set
    // since Append/Insert/Edit. Raising leaves the dataset in its edit state.
    virtual void InternalPost(const Record& newValues, const Record* old, const std::vector<bool>& assigned,
                              bool inserting) = 0;
    virtual void InternalDelete(const Record& record) = 0;
    virtual void InternalCancel() {}

    void AddField(const FieldDef& def);
    void ClearFields();
    void LoadRow(Record row);            // appends a loaded row (during InternalOpen)
    // Drops every record of the open dataset, keeping its fields: what Close and Open would
    // leave of a statement that reads no rows, without reading it again.
    void DropRows();
    void CheckActive() const;
    // Changes whenever fields are added, removed or moved, so that what a subclass derives
    // from the fields (statement texts, say) can tell it is out of date.
    quint64 FieldLayoutVersion() const { return layoutVersion_; }

private:
    void SetState(TDataSetState s);
    void MoveTo(int index);              // moves the cursor (posting is the caller's), notifies
    int AdjustWindow();                  // returns how far the window moved
    void SyncActive() { activeIndex_ = cur_ < 0 ? 0 : cur_; }
    void CheckCanModify() const;
    void BeginInsert(int position);
    void LeaveEditState();               // edit buffer dropped, browse state, notifications
    void ClearData();
    const Record& ViewRecord(int index) const;
    // Locate's index of a column: record indexes (ascending) by the hash of their value.
    // Appended records join it; any other change of the records drops it.
    using LocateIndex = std::unordered_map<size_t, std::vector<int>>;
    static size_t LocateHash(const Variant& v);
    const LocateIndex& IndexOf(int col);
    void RecordsChanged() { locateIndexes_.clear(); }
    std::unordered_map<int, LocateIndex> locateIndexes_;

    std::vector<std::unique_ptr<TField>> fields_;
    // Every destruction of the fields goes through here: the attached links hear of it first.
    void FreeFields();
    // Every change of fields_ goes through here: the name index is rebuilt on the next lookup.
    void FieldsChanged();
    // Field indexes (ascending) by the hash of their name with letter case folded: a program
    // that sets a record's values by name looks up many names per record.
    using NameIndex = std::unordered_map<size_t, std::vector<int>>;
    static size_t FoldedNameHash(QStringView name);
    mutable NameIndex nameIndex_;
    mutable bool nameIndexBuilt_ = false;
    // The names asked for, each with the field it found (or none), spelled exactly as asked:
    // a walk that copies a record field by field asks for the same few dozen names per
    // record. A name is found by where its text lies (a literal's text lies in one place for
    // good) and checked against a copy of the text, else by the hash of its text; neither
    // table ever pushes a name out, and both start again when too many names were asked.
    struct NameSlot {
        const QChar* text = nullptr;   // where the text lay when asked; nullptr: slot free
        qsizetype size = 0;
        size_t hash = 0;
        TField* field = nullptr;
        char16_t copy[24];
    };
    struct NameSlots {
        std::vector<NameSlot> byText;   // direct-mapped by the text's address
        std::vector<NameSlot> byHash;   // open addressing by the hash of the text
        size_t names = 0;               // in byHash
    };
    mutable std::unique_ptr<NameSlots> nameSlots_;
    TField* FindFieldByIndex(const QString& name) const;
    quint64 layoutVersion_ = 0;
    std::vector<std::pair<FieldDef, LookupDef>> lookupDefs_;
    void AddLookup(const std::pair<FieldDef, LookupDef>& def);
    std::vector<Record> rows_;
    // Where each record stands, by its bookmark; rebuilt on demand after records came or went.
    int RowOfBookmark(TBookmark bookmark) const;
    void RowsMoved() { bookmarkRowsBuilt_ = false; }
    TBookmark lastBookmark_ = 0;
    mutable std::unordered_map<TBookmark, int> bookmarkRows_;
    mutable bool bookmarkRowsBuilt_ = false;
    int cur_ = -1;                       // 0-based cursor in the view; -1 when empty
    bool eof_ = true;
    bool bof_ = true;
    TDataSetState state_ = TDataSetState::dsInactive;
    Record editBuf_;
    std::vector<bool> assigned_;
    bool modified_ = false;
    int insertPos_ = -1;                 // where a pending insert goes
    int savedCur_ = -1;                  // cursor before Append/Insert, for Cancel
    bool readOnly_ = false;
    int disableCount_ = 0;
    bool layoutMissed_ = false;          // fields were rebuilt while controls were disabled
    int bufferCount_ = 1;
    int bufferFirst_ = 0;
    int activeIndex_ = 0;                // record the fields read (view index)
    std::vector<TDataSource*> sources_;
    friend class TField;
};

}  // namespace data
