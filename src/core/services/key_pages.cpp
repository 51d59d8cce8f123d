/*
 * Keeps only the last key of each page and turns a page number into a key range for the caller's
 * statement. OpenNext advances the page number, so an AskNext after it reads the following page
 * ahead.
 */
#include "core/services/key_pages.h"

#include <QStringList>
#include <utility>

#include "core/migration_base.h"

namespace core {

KeyPages::KeyPages(TMigrationBase& base, const QString& keyExpr, std::function<QString(const QString&)> sqlOf,
                   const std::vector<qint64>& keys, size_t pageSize, size_t firstPage)
    : base_(base), keyExpr_(keyExpr), sqlOf_(std::move(sqlOf)) {
    pageSize = qMax<size_t>(1, pageSize);
    // The first page may be shorter: 10 keys with pageSize 4 and firstPage 2 end pages at the 2nd,
    // 6th and 10th key.
    for (size_t end = qMax<size_t>(1, qMin(firstPage, pageSize)); !keys.empty(); end += pageSize) {
        lastKeys_.push_back(keys[qMin(end, keys.size()) - 1]);
        if (end >= keys.size()) break;
    }
}

QString KeyPages::PageSql(size_t page) const {
    QStringList condition;
    if (page > 0) condition << keyExpr_ + QStringLiteral(" > ") + QString::number(lastKeys_[page - 1]);
    if (page + 1 < lastKeys_.size()) condition << keyExpr_ + QStringLiteral(" <= ") + QString::number(lastKeys_[page]);
    return sqlOf_(condition.join(QStringLiteral(" and ")));
}

void KeyPages::AskNext() {
    if (next_ >= lastKeys_.size() || ahead_.valid()) return;
    aheadSql_ = PageSql(next_);
    ahead_ = base_.adoSQLServer.GetSession().QueryAhead(aheadSql_);
}

bool KeyPages::OpenNext(data::TADOQuery& rows) {
    if (next_ >= lastKeys_.size()) return false;
    if (ahead_.valid()) {
        rows.SetSQL(aheadSql_);
        // The exchange leaves ahead_ invalid, without which AskNext would never ask again.
        rows.OpenFetched(std::exchange(ahead_, {}));
    } else {
        rows.SetSQL(PageSql(next_));
        rows.Open();
    }
    ++next_;
    return true;
}

}  // namespace core
