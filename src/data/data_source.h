#pragma once
// The data source connects a dataset to data-aware controls; a data link is a control's
// end of that connection, with a window of BufferCount records and an ActiveRecord.
#include <vector>

#include "data/dataset.h"

namespace data {

class TDataLink;

class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    TDataSetState State() const;
    // Puts the dataset into edit state when it is in browse state (AutoEdit).
    void Edit();

    void AddDataLink(TDataLink* link);
    void RemoveDataLink(TDataLink* link);
    // Called by the dataset; passes the event to every link.
    void NotifyDataLinks(TDataEvent event, intptr_t info);
    // Called by the dataset right before it destroys its fields, whatever its state and even
    // with its controls disabled: every link lets go of the fields it holds.
    void NotifyFieldsFreeing();
    // The largest BufferCount any link asks for; the dataset keeps that many records.
    int MaxBufferCount() const;

private:
    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    std::vector<TDataLink*> links_;
};

class TDataLink {
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* ds);
    TDataSet* DataSet() const;
    bool Active() const;                 // data source set, enabled, dataset open
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }

    // The record window this link sees: BufferCount records around the dataset's cursor,
    // moved as little as possible when the cursor moves. DataSetScrolled(distance) reports
    // how many rows it moved (0 when the cursor moved inside it).
    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int n);
    int ActiveRecord() const;            // window row of the cursor (or the row set below)
    int CursorRecord() const;            // window row of the cursor, whatever row the fields read
    // What a step that reads other rows (SetActiveRecord) gives back at its end: the record the
    // fields read before it, in the same data set; the cursor's record when the cursor moved
    // meanwhile (the program's handler moved it); nothing in another data set.
    struct TActiveRow {
        const TDataSet* dataSet = nullptr;  // compared, never used
        int index = 0;
        int cursor = 0;
    };
    TActiveRow SaveActive() const;
    void RestoreActive(const TActiveRow& saved);
    void SetActiveRecord(int windowRow); // field reads go to that window row
    int RecordCount() const;             // records in the window

    bool Edit();                         // asks the data source to edit; true when editing
    void UpdateRecord();                 // asks the link to write pending control edits (UpdateData)
    int MoveBy(int distance);
    bool Bof() const;
    bool Eof() const;

    // Called by the data source.
    void DataEvent(TDataEvent event, intptr_t info);
    // The data set is about to destroy its fields: a link that keeps field pointers (or whose
    // control does) drops them here. Comes even while the link is inactive or the data set's
    // controls are disabled, as the fields die then too.
    virtual void FieldsFreeing() {}

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** /*field*/) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    virtual void UpdateData() {}

private:
    void UpdateState();
    int UpdateRange();                   // keeps the cursor in this link's window; returns the move

    TDataSource* dataSource_ = nullptr;
    int first_ = 0;                      // record (view index) at window row 0
    int bufferCount_ = 1;
    bool editing_ = false;
    bool readOnly_ = false;
    bool active_ = false;
    bool updating_ = false;
};

}  // namespace data
