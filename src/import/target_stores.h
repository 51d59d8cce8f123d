#pragma once
// Which target store a bill's store is. The mapping table keeps one store of each name; the
// target may hold stores of that name in several branches, or only in a branch that is not
// the one the source store belongs to. A store is taken from the branch its source store
// belongs to (the bill's own where the source store names none): the one of its name there.
// Where that branch holds none of the name, or several, the bill is refused with a line that
// names the store and the branch, rather than written on another branch's store. The bill
// kinds of the period and the opening bills decide their stores by this one rule.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/variant.h"
#include "import/migration.h"

namespace import {

class TargetStores {
public:
    explicit TargetStores(TMigration& base) : base_(base) {}

    // Whose branch a store is decided in: the bill's own, or the one its source store belongs to.
    enum class Branch { Bill, SourceStore };

    // The store for a mapped store id: the store itself, or another of its name in `branch`
    // (a target branch id; NULL: the bill names no branch the target holds, and the mapped
    // store stays), or empty with the refusal reason. billBranch: `branch` is the bill's own,
    // else the source store's. `name` is the store's source name, as the line names it (empty:
    // the target's name of the mapped store).
    std::optional<qint64> Decide(qint64 mapped, const QString& name, const data::Variant& branch, bool billBranch,
                                 QString& reason) {
        return Decide(mapped, name, branch, billBranch ? Branch::Bill : Branch::SourceStore, reason);
    }
    std::optional<qint64> Decide(qint64 mapped, const QString& name, const data::Variant& branch, Branch whose,
                                 QString& reason);
    // The store for a source store (its id in the source's store list) that maps to `mapped`:
    // decided in the target branch of the source store's own branch, by that branch's name;
    // where the source store names no branch, in `otherwise` (the bill's own branch, or the
    // target branch the source store's branch maps to, as `whoseOtherwise` says). A source store
    // of a branch the target lacks is refused when the mapped store lies in another branch.
    std::optional<qint64> DecideForSourceStore(const data::Variant& sourceStore, qint64 mapped, const QString& name,
                                               const data::Variant& otherwise, QString& reason,
                                               Branch whoseOtherwise = Branch::Bill);
    // The same, for a source store known by the name of its source branch (null: the source
    // store names no branch) and the target branch that name maps to (NULL: the target lacks it).
    std::optional<qint64> DecideInSourceBranch(qint64 mapped, const QString& name, const QString& sourceBranch,
                                               const data::Variant& targetBranch, const data::Variant& otherwise,
                                               QString& reason, Branch whoseOtherwise = Branch::Bill);
    // The target branch of a target store (NULL when the target holds no such store).
    data::Variant BranchOf(qint64 store);

private:
    struct Store {
        QString name;
        data::Variant shopId;
    };
    void Read();
    void ReadSource();
    QString BranchName(const data::Variant& shopId) const;
    void ReadSourceBranches();
    // A source branch known by its name, as the lines name it: a name of blanks by the codes
    // of the source's branches of no name.
    QString SourceBranchText(const QString& name);

    TMigration& base_;
    bool read_ = false;
    QHash<qint64, Store> stores_;
    QHash<QString, QList<qint64>> byName_;
    QHash<qint64, QString> branchNames_;   // as the lines name them
    bool sourceBranchesRead_ = false;
    QStringList namelessSourceBranches_;    // as the lines name them
    bool sourceRead_ = false;
    struct SourceBranch {
        QString name;
        data::Variant target;   // the target branch its name maps to
    };
    QHash<qint64, SourceBranch> sourceStoreBranch_;   // source store id -> its branch
};

}  // namespace import
