#pragma once
// The child rows of the records of a source cursor (a goods' units, a trader's addresses, a
// bill's lines), read for a page of parents at a time by one query ordered by parent
// instead of one query per parent, so that the source is asked a few times per kind and
// memory holds one page, whatever the size of the account set.
#include <QHash>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "data/query.h"

namespace core {

class TMigrationBase;

class ChildPages {
public:
    // sqlOf(first, last, list) selects the children of a page of parents, ordered by parent
    // and then in the children's own order: first and last are the smallest and largest id
    // of the page, list its ids joined by commas (all decimal texts). A statement may select
    // by the range when the parents are dense (every record of a table), by the list when
    // they are a selection (the bills of a period), so that a page never reads the children
    // of parents outside it. parentColumn is the result column that holds the parent id.
    using SqlOf = std::function<QString(const QString& first, const QString& last, const QString& list)>;
    ChildPages(TMigrationBase& base, const QString& parentColumn, SqlOf sqlOf, int pageSize = 1000);
    ~ChildPages();
    // The parent ids in the order the parent cursor walks them.
    void SetParents(const std::vector<qint64>& ids);
    // The page query standing on the first child of the parent; past its children (another
    // parent's child or Eof) when it has none. Loads the page of the parent when needed.
    data::TADOQuery& Of(qint64 parentId);
    // Whether the query stands on a child of the parent.
    bool AtChildOf(qint64 parentId) const;
    // How many children the parent has (the query is left past them).
    int CountOf(qint64 parentId);
    // The same, but only when the parent's page is the one in memory: nullopt, and nothing
    // read, otherwise (for looking ahead without reading pages back and forth).
    std::optional<int> CountIfLoaded(qint64 parentId);

private:
    TMigrationBase& base_;
    QString parentColumn_;
    SqlOf sqlOf_;
    int pageSize_;
    std::vector<qint64> parents_;
    QHash<qint64, size_t> parentIndex_;   // parent id -> place in parents_
    size_t pageBegin_ = 0;
    size_t pageEnd_ = 0;                  // parents_[pageBegin_, pageEnd_) are in the page
    std::unique_ptr<data::TADOQuery> page_;
    QHash<qint64, int> firstRow_;         // parent id -> RecNo of its first child in the page
    // The page after the one in memory, read ahead on the source session while the records
    // of this one are carried.
    struct Ahead {
        size_t begin = 0;
        size_t end = 0;
        QString sql;
        std::future<data::QueryResult> rows;
    };
    std::optional<Ahead> ahead_;
    static constexpr size_t kFirstPage = 50;

    QString PageSql(size_t begin, size_t end) const;
};

}  // namespace core
