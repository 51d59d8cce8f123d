/*
 * Runs dataset commands on the source behind a data link and works out whether each command is
 * enabled. ExecuteAction and UpdateAction both ask HandlesTarget first, then pass the same source
 * on. Executing does not consult enabled_, which UpdateTarget sets from the dataset's state.
 */
#include "data/dataset_action.h"

#include "data/dataset.h"

namespace data {

namespace {

bool Editing(const TDataSet& ds) {
    return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

}  // namespace

// With source_ null, any source that has a dataset is accepted. ExecuteTarget and UpdateTarget
// dereference without testing, so this must have returned true first.
bool TDataSetAction::HandlesTarget(const TDataSource* target) const {
    if (!target || !target->DataSet()) return false;
    return !source_ || target == source_;
}

void TDataSetAction::ExecuteTarget(TDataSource* target) {
    TDataSet* ds = target->DataSet();
    switch (kind_) {
    case TKind::First: ds->First(); break;
    case TKind::Prior: ds->Prior(); break;
    case TKind::Next: ds->Next(); break;
    case TKind::Last: ds->Last(); break;
    case TKind::Insert: ds->Insert(); break;
    case TKind::Delete: ds->Delete(); break;
    case TKind::Edit: ds->Edit(); break;
    case TKind::Post: ds->Post(); break;
    case TKind::Cancel: ds->Cancel(); break;
    }
}

void TDataSetAction::UpdateTarget(TDataSource* target) {
    const TDataSet& ds = *target->DataSet();
    const bool open = ds.Active();
    switch (kind_) {
    case TKind::First:
    case TKind::Prior: enabled_ = open && !ds.Bof(); break;
    // Stepping onto record 3 of 3 leaves Eof false, so Next stays enabled until one more step is
    // tried.
    case TKind::Next:
    case TKind::Last: enabled_ = open && !ds.Eof(); break;
    case TKind::Insert: enabled_ = open && ds.CanModify(); break;
    case TKind::Delete: enabled_ = open && !ds.IsEmpty() && ds.CanModify(); break;
    // An empty dataset still qualifies, because Edit appends there.
    case TKind::Edit: enabled_ = open && ds.CanModify() && !Editing(ds); break;
    case TKind::Post:
    case TKind::Cancel: enabled_ = open && Editing(ds); break;
    }
}

bool ExecuteAction(const TDataLink& link, TDataSetAction& action) {
    if (!action.HandlesTarget(link.DataSource())) return false;
    action.ExecuteTarget(link.DataSource());
    return true;
}

bool UpdateAction(const TDataLink& link, TDataSetAction& action) {
    if (!action.HandlesTarget(link.DataSource())) return false;
    action.UpdateTarget(link.DataSource());
    return true;
}

}  // namespace data
