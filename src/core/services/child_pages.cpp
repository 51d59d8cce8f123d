#include "core/services/child_pages.h"

#include <QStringList>
#include <utility>

#include "core/migration_base.h"

namespace core {

ChildPages::ChildPages(TMigrationBase& base, const QString& parentColumn, SqlOf sqlOf, int pageSize)
    : base_(base), parentColumn_(parentColumn), sqlOf_(std::move(sqlOf)), pageSize_(qMax(1, pageSize)) {}

ChildPages::~ChildPages() = default;

void ChildPages::SetParents(const std::vector<qint64>& ids) {
    parents_.clear();
    parentIndex_.clear();
    // A parent listed twice keeps its first place.
    for (qint64 id : ids) {
        if (parentIndex_.contains(id)) continue;
        parentIndex_.insert(id, parents_.size());
        parents_.push_back(id);
    }
    pageBegin_ = pageEnd_ = 0;
    page_.reset();
    firstRow_.clear();
    ahead_.reset();
}

QString ChildPages::PageSql(size_t begin, size_t end) const {
    qint64 first = parents_[begin];
    qint64 last = first;
    QStringList list;
    for (size_t i = begin; i < end; ++i) {
        first = qMin(first, parents_[i]);
        last = qMax(last, parents_[i]);
        list << QString::number(parents_[i]);
    }
    return sqlOf_(QString::number(first), QString::number(last), list.join(QLatin1Char(',')));
}

data::TADOQuery& ChildPages::Of(qint64 parentId) {
    if (!parentIndex_.contains(parentId)) {
        // Not among the parents given: a page of its own.
        parentIndex_.insert(parentId, parents_.size());
        parents_.push_back(parentId);
    }
    const size_t place = parentIndex_.value(parentId);
    if (!page_ || place < pageBegin_ || place >= pageEnd_) {
        const size_t begin = place;
        // The first page read is a short one, so that the first record need not wait for a
        // whole page; the pages after it are read while the records before them are carried.
        const size_t size = page_ ? size_t(pageSize_) : qMin(size_t(pageSize_), kFirstPage);
        const size_t end = qMin(parents_.size(), begin + size);
        page_.reset();
        firstRow_.clear();
        std::optional<Ahead> ahead = std::exchange(ahead_, std::nullopt);
        if (ahead && ahead->begin == begin && ahead->end == end) {
            page_ = base_.NewSourceQuery(ahead->sql, false);
            page_->OpenFetched(std::move(ahead->rows));
        } else {
            page_ = base_.NewSourceQuery(PageSql(begin, end), true);
        }
        pageBegin_ = begin;
        pageEnd_ = end;
        for (page_->First(); !page_->Eof(); page_->Next()) {
            const data::Variant id = page_->FieldByName(parentColumn_)->Value();
            if (!id.IsNull() && !firstRow_.contains(id.AsInt64())) firstRow_.insert(id.AsInt64(), page_->RecNo());
        }
        // The parents are walked in order: the next page is read while this one is carried.
        if (end < parents_.size()) {
            Ahead next;
            next.begin = end;
            next.end = qMin(parents_.size(), end + size_t(pageSize_));
            next.sql = PageSql(next.begin, next.end);
            next.rows = base_.adoSQLServer.GetSession().QueryAhead(next.sql);
            ahead_ = std::move(next);
        }
    }
    const auto row = firstRow_.constFind(parentId);
    if (row == firstRow_.constEnd()) {
        page_->Last();   // and past it: Eof
    } else {
        page_->SetRecNo(*row);
    }
    return *page_;
}

bool ChildPages::AtChildOf(qint64 parentId) const {
    if (!page_ || page_->Eof()) return false;
    const data::Variant id = page_->FieldByName(parentColumn_)->Value();
    return !id.IsNull() && id.AsInt64() == parentId;
}

int ChildPages::CountOf(qint64 parentId) {
    int count = 0;
    for (data::TADOQuery& q = Of(parentId); AtChildOf(parentId); q.Next()) ++count;
    return count;
}

std::optional<int> ChildPages::CountIfLoaded(qint64 parentId) {
    const auto place = parentIndex_.constFind(parentId);
    if (!page_ || place == parentIndex_.constEnd() || *place < pageBegin_ || *place >= pageEnd_) return std::nullopt;
    return CountOf(parentId);
}

}  // namespace core
