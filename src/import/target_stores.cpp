#include "import/target_stores.h"

#include <QSet>
#include <memory>

#include "import/migration.h"
#include "data/query.h"
#include "data/variant.h"

namespace import {

namespace {

QString WhoseBranch(TargetStores::Branch whose) {
    switch (whose) {
        case TargetStores::Branch::Bill: return QStringLiteral("本单的分支机构");
        case TargetStores::Branch::SourceStore: return QStringLiteral("它在源账套所属的分支机构");
    }
    return QString();
}

// branch: the name of the branch asked for, where the line names it.
QString StoreInBranchesText(const QString& name, TargetStores::Branch whose, const QString& branch = QString()) {
    return QStringLiteral("仓库") + name + QStringLiteral("在目标账套的多个分支机构中都有,") + WhoseBranch(whose) + branch +
           QStringLiteral("中没有或不止一个,整单不能导入!");
}

QString StoreOfAnotherBranchText(const QString& name, const QString& storeBranch, const QString& branch,
                                 TargetStores::Branch whose) {
    return QStringLiteral("仓库") + name + QStringLiteral("在目标账套中只属于分支机构") + storeBranch +
           QLatin1Char(',') + WhoseBranch(whose) + branch + QStringLiteral("中没有,整单不能导入!");
}

// How a line names a branch: by its name; one of no name (NULL or blanks) by its code, else
// by its id, as "(编码S3)" or "(ID 3)", not as its blanks.
QString BranchText(const data::Variant& name, const data::Variant& code, const data::Variant& id) {
    if (!data::EmptyKey(name)) return name.AsString();
    if (!data::EmptyKey(code)) return QStringLiteral("(编码") + code.AsString() + QLatin1Char(')');
    return QStringLiteral("(ID ") + id.AsString() + QLatin1Char(')');
}

bool SameBranch(const data::Variant& a, const data::Variant& b) {
    return !a.IsNull() && !b.IsNull() && a.AsInt64() == b.AsInt64();
}

}  // namespace

void TargetStores::Read() {
    if (read_) return;
    const std::unique_ptr<data::TADOQuery> rows =
        base_.NewTargetQuery(QStringLiteral("select storeid, name, shopid from l_store"), true);
    for (; !rows->Eof(); rows->Next()) {
        const qint64 id = rows->Fields(0)->AsInt64();
        const QString name = rows->Fields(1)->AsString();
        stores_.insert(id, {name, rows->Fields(2)->Value()});
        byName_[name].append(id);
    }
    const std::unique_ptr<data::TADOQuery> branches =
        base_.NewTargetQuery(QStringLiteral("select shopid, name, code from d_shop"), true);
    for (; !branches->Eof(); branches->Next())
        if (!branches->Fields(0)->IsNull()) {
            branchNames_.insert(branches->Fields(0)->AsInt64(),
                                BranchText(branches->Fields(1)->Value(), branches->Fields(2)->Value(),
                                           branches->Fields(0)->Value()));
        }
    read_ = true;
}

void TargetStores::ReadSourceBranches() {
    if (sourceBranchesRead_) return;
    const std::unique_ptr<data::TADOQuery> rows =
        base_.NewSourceQuery(QStringLiteral("select shopid, code, name from shop order by shopid"), true);
    for (; !rows->Eof(); rows->Next())
        if (data::EmptyKey(rows->Fields(2)->Value()))
            namelessSourceBranches_ << BranchText(rows->Fields(2)->Value(), rows->Fields(1)->Value(), rows->Fields(0)->Value());
    sourceBranchesRead_ = true;
}

QString TargetStores::SourceBranchText(const QString& name) {
    if (!data::EmptyKey(name)) return name;
    // Known by its name alone, a branch of none is one of the source's branches of none.
    ReadSourceBranches();
    return namelessSourceBranches_.isEmpty() ? name : namelessSourceBranches_.join(QStringLiteral("或"));
}

void TargetStores::ReadSource() {
    if (sourceRead_) return;
    // Branches are matched by name through the mapping table, as the branch kind matches them.
    // A branch without a name is still the store's branch, one the target cannot hold: the
    // lines name it by its code.
    const std::unique_ptr<data::TADOQuery> rows = base_.NewSourceQuery(
        QStringLiteral("select w.storeid, s.name, ns.shopid, s.code, s.shopid from store w"
                       " inner join shop s on s.shopid = w.shopid left join #shop ns on s.name = ns.name"),
        true);
    for (; !rows->Eof(); rows->Next())
        if (!rows->Fields(0)->IsNull())
            sourceStoreBranch_.insert(rows->Fields(0)->AsInt64(),
                                      {BranchText(rows->Fields(1)->Value(), rows->Fields(3)->Value(), rows->Fields(4)->Value()),
                                       data::EmptyKey(rows->Fields(1)->Value()) ? data::Variant() : rows->Fields(2)->Value()});
    sourceRead_ = true;
}

std::optional<qint64> TargetStores::DecideForSourceStore(const data::Variant& sourceStore, qint64 mapped,
                                                         const QString& name, const data::Variant& otherwise,
                                                         QString& reason, Branch whoseOtherwise) {
    ReadSource();
    const auto branch = sourceStore.IsNull() ? sourceStoreBranch_.cend() : sourceStoreBranch_.constFind(sourceStore.AsInt64());
    if (branch == sourceStoreBranch_.cend()) return DecideInSourceBranch(mapped, name, QString(), {}, otherwise, reason, whoseOtherwise);
    return DecideInSourceBranch(mapped, name, branch->name, branch->target, otherwise, reason, whoseOtherwise);
}

std::optional<qint64> TargetStores::DecideInSourceBranch(qint64 mapped, const QString& name, const QString& branch,
                                                         const data::Variant& targetBranch, const data::Variant& otherwise,
                                                         QString& reason, Branch whoseOtherwise) {
    Read();
    if (branch.isNull()) return Decide(mapped, name, otherwise, whoseOtherwise, reason);
    if (!targetBranch.IsNull()) return Decide(mapped, name, targetBranch, Branch::SourceStore, reason);
    const auto self = stores_.constFind(mapped);
    if (self == stores_.cend() || self->shopId.IsNull()) return mapped;
    // The target lacks the source store's branch: a store of the name in a branch of the target
    // is another branch's store, and the line names that branch, or says the name lies in several.
    QSet<qint64> holding;
    for (qint64 id : byName_.value(self->name)) {
        const data::Variant shop = stores_.value(id).shopId;
        if (!shop.IsNull()) holding.insert(shop.AsInt64());
    }
    const QString& shown = name.isEmpty() ? self->name : name;
    const QString sourceBranch = SourceBranchText(branch);
    reason = holding.size() > 1 ? StoreInBranchesText(shown, Branch::SourceStore, sourceBranch)
                                : StoreOfAnotherBranchText(shown, BranchName(self->shopId), sourceBranch, Branch::SourceStore);
    return std::nullopt;
}

QString TargetStores::BranchName(const data::Variant& shopId) const {
    if (shopId.IsNull()) return QString();
    const auto it = branchNames_.constFind(shopId.AsInt64());
    return it != branchNames_.constEnd() ? *it : QStringLiteral("ID ") + shopId.AsString();
}

data::Variant TargetStores::BranchOf(qint64 store) {
    Read();
    return stores_.value(store).shopId;
}

std::optional<qint64> TargetStores::Decide(qint64 mapped, const QString& name, const data::Variant& branch,
                                           Branch whose, QString& reason) {
    Read();
    const auto self = stores_.constFind(mapped);
    if (self == stores_.cend()) return mapped;
    const QString& shown = name.isEmpty() ? self->name : name;
    const QList<qint64> namesakes = byName_.value(self->name);
    QList<qint64> inBranch;
    QSet<QString> branches;
    for (qint64 id : namesakes) {
        const data::Variant shop = stores_.value(id).shopId;
        branches.insert(shop.AsString());
        if (SameBranch(shop, branch)) inBranch.append(id);
    }
    if (inBranch.size() == 1) return inBranch.first();
    if (branches.size() > 1) {
        reason = StoreInBranchesText(shown, whose);
        return std::nullopt;
    }
    // Every store of the name lies in one branch: it is the store when that branch is the
    // one asked for (or none is asked for, or the store names none), else the bill would be
    // written on another branch's store.
    if (branch.IsNull() || self->shopId.IsNull() || SameBranch(self->shopId, branch)) return mapped;
    reason = StoreOfAnotherBranchText(shown, BranchName(self->shopId), BranchName(branch), whose);
    return std::nullopt;
}

}  // namespace import
