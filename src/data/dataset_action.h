#pragma once
// A data-set action: one of the standard commands on a data set (first, prior, next, last,
// insert, delete, edit, post, cancel) that a menu item or a button runs, and whose Enabled
// follows what the data set allows now. The action works on the data source it is given,
// or, without one, on whichever data source its target offers (a grid offers its own).
#include "data/data_source.h"

namespace data {

class TDataSetAction {
public:
    enum class TKind { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };

    explicit TDataSetAction(TKind kind, TDataSource* source = nullptr) : kind_(kind), source_(source) {}

    TKind Kind() const { return kind_; }
    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source) { source_ = source; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }

    // A target it works on: its own data source, or, without one, any data source, as long as
    // there is a data set behind it.
    bool HandlesTarget(const TDataSource* target) const;
    // Runs the command on the target's data set.
    void ExecuteTarget(TDataSource* target);
    // Sets Enabled by what the target's data set allows now.
    void UpdateTarget(TDataSource* target);

private:
    TKind kind_;
    TDataSource* source_;
    bool enabled_ = true;
};

// A data link's part: the action runs (or is updated) on the link's data source when it
// handles that; true when it did.
bool ExecuteAction(const TDataLink& link, TDataSetAction& action);
bool UpdateAction(const TDataLink& link, TDataSetAction& action);

}  // namespace data
