#pragma once
// A source statement's rows read a page at a time by an integer key the statement orders
// them by, the next page read on the source session while the rows of the one before are
// carried: the first row is carried after one page, and memory holds a page or two.
#include <QString>
#include <functional>
#include <future>
#include <vector>

#include "data/query.h"

namespace core {

class TMigrationBase;

class KeyPages {
public:
    // sqlOf(condition) is the statement for the rows whose key meets the condition (empty:
    // every row), in the order of the keys. keys: every row's key, distinct and ascending.
    // A page is the rows after the last key of the page before, up to its own last key (the
    // first page open below, the last above), so a row a join repeats stays in its page and a
    // key between two of those read still falls in one.
    KeyPages(TMigrationBase& base, const QString& keyExpr, std::function<QString(const QString&)> sqlOf,
             const std::vector<qint64>& keys, size_t pageSize, size_t firstPage);
    size_t Pages() const { return lastKeys_.size(); }
    // The next page in `rows` (as read ahead, when it was asked); false when every page is read.
    bool OpenNext(data::TADOQuery& rows);
    // The page after the one open, asked of the source session now.
    void AskNext();

private:
    QString PageSql(size_t page) const;

    TMigrationBase& base_;
    QString keyExpr_;
    std::function<QString(const QString&)> sqlOf_;
    std::vector<qint64> lastKeys_;   // per page: its last key
    size_t next_ = 0;                // the page OpenNext opens
    QString aheadSql_;
    std::future<data::QueryResult> ahead_;
};

}  // namespace core
