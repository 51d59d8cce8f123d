#include "import/masterdata/frame.h"

#include <utility>

namespace shell {

namespace masterdata {

QString BannerTail() { return QString(53, QLatin1Char('-')); }

QString CodeAndName(const data::TDataSet& source, const QString& codeColumn, const QString& nameColumn) {
    return source.FieldByName(codeColumn)->AsString() + QLatin1Char(' ') + source.FieldByName(nameColumn)->AsString();
}

void Copy(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
          const QString& sourceColumn) {
    target.FieldByName(targetColumn)->SetValue(source.FieldByName(sourceColumn)->Value());
}

void CopyFlag(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
              const QString& sourceColumn) {
    target.FieldByName(targetColumn)->SetAsInteger(data::FlagFromText(source.FieldByName(sourceColumn)->Value()));
}

std::optional<QString> IdText(const data::Variant& id) {
    if (id.IsNull()) return std::nullopt;
    // Ids arrive as floats; "12" and not "12.0" or a quoted text goes into the statement.
    return QString::number(id.AsInt64());
}

ChildPages::ChildPages(TMigrationBase& base, const QString& parentColumn, SqlOf sqlOf, int pageSize)
    : base_(base), parentColumn_(parentColumn), sqlOf_(std::move(sqlOf)), pageSize_(qMax(1, pageSize)) {}

void ChildPages::SetParents(const std::vector<qint64>& ids) {
    parents_ = ids;
    parentIndex_.clear();
    for (size_t i = 0; i < parents_.size(); ++i) parentIndex_.insert(parents_[i], i);
    pageBegin_ = pageEnd_ = 0;
    page_.reset();
    firstRow_.clear();
}

data::TADOQuery& ChildPages::Of(qint64 parentId) {
    if (!parentIndex_.contains(parentId)) {
        // Not among the parents given: a page of its own.
        parentIndex_.insert(parentId, parents_.size());
        parents_.push_back(parentId);
    }
    const auto place = parentIndex_.constFind(parentId);
    if (!page_ || *place < pageBegin_ || *place >= pageEnd_) {
        pageBegin_ = *place;
        pageEnd_ = qMin(parents_.size(), pageBegin_ + size_t(pageSize_));
        qint64 first = parents_[pageBegin_];
        qint64 last = first;
        for (size_t i = pageBegin_; i < pageEnd_; ++i) {
            first = qMin(first, parents_[i]);
            last = qMax(last, parents_[i]);
        }
        page_.reset();
        page_ = base_.NewSourceQuery(sqlOf_(QString::number(first), QString::number(last)), true);
        firstRow_.clear();
        for (page_->First(); !page_->Eof(); page_->Next()) {
            const data::Variant id = page_->FieldByName(parentColumn_)->Value();
            if (!id.IsNull() && !firstRow_.contains(id.AsInt64())) firstRow_.insert(id.AsInt64(), page_->RecNo());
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

QString InventoryClassNameSql(const QString& column) {
    return QStringLiteral(" case when ") + column + QStringLiteral(" = '折扣核算' then '折扣' when ") + column +
           QStringLiteral(" = '其他收费项目核算' then '其他收入' else ") + column + QStringLiteral(" end ");
}

}  // namespace masterdata

void TMigrationBase::RunMasterDataKind(const MasterDataKind& kind) {
    const QString endBanner = QStringLiteral("导入") + (kind.endLabel.isEmpty() ? kind.label : kind.endLabel) +
                              QStringLiteral("结束") + masterdata::BannerTail();
    AddLog((kind.startBanner.isEmpty() ? QStringLiteral("导入") + kind.label + QStringLiteral("开始") : kind.startBanner) +
           masterdata::BannerTail());
    if (kind.beforeOpen && !kind.beforeOpen()) {
        AddLog(endBanner);
        AddLog(QString());
        return;
    }

    std::function<void()> restore;
    AnswerLookupsFromMemory(kind.memoryLookups);
    try {
        adoqOld.SetSQL(kind.sourceSql);
        adoqOld.Open();
        adoqNew.SetSQL(kind.targetSql);
        adoqNew.Open();
        if (kind.afterOpen) restore = kind.afterOpen();

        int count = 0;
        for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next()) RunMasterDataRow(kind, count);

        if (restore) std::exchange(restore, nullptr)();
        AddLog(QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("记录!"));
        AddLog(endBanner);
        AddLog(QString());
    } catch (...) {
        // The error ends the run; the setting a kind switched must not stay switched.
        if (restore) {
            try {
                restore();
            } catch (const data::Exception&) {
            }
        }
        AnswerLookupsFromMemory({});
        adoqOld.Close();
        adoqNew.Close();
        throw;
    }
    AnswerLookupsFromMemory({});
    adoqOld.Close();
    adoqNew.Close();
}

MasterDataRowAction TMigrationBase::TestMasterDataMatches(const MasterDataKind& kind) {
    for (const MasterDataMatch& m : kind.matches) {
        if (adoqNew.Locate(m.targetColumn, data::Variant(adoqOld.FieldByName(m.sourceColumn)->AsString()))) {
            AddLog(QStringLiteral("导入") + kind.label + QLatin1Char('(') + kind.keyText() +
                   QStringLiteral(")发生错误:") + m.reason);
            return MasterDataRowAction::Skip;
        }
    }
    return MasterDataRowAction::Append;
}

bool TMigrationBase::RefuseNullMasterDataKey(const MasterDataKind& kind) {
    // A NULL key is searched as "" and never found, so every run would write the record again.
    std::vector<QString> keys = kind.requiredKeys;
    for (const MasterDataMatch& m : kind.matches) keys.push_back(m.sourceColumn);
    for (const QString& key : keys) {
        if (!adoqOld.FieldByName(key)->IsNull()) continue;
        AddLog(QStringLiteral("导入") + kind.label + QLatin1Char('(') + kind.keyText() + QStringLiteral(")发生错误:") +
               key + QStringLiteral("为空,不能导入!"));
        return true;
    }
    return false;
}

void TMigrationBase::RunMasterDataRow(const MasterDataKind& kind, int& count) {
    if (RefuseNullMasterDataKey(kind)) return;
    const MasterDataRowAction action = kind.test ? kind.test() : TestMasterDataMatches(kind);
    if (action == MasterDataRowAction::Skip) return;
    if (action == MasterDataRowAction::Append) {
        adoqNew.Append();
        adoqNew.FieldByName(kind.keyColumn)->SetValue(GetNewKey(kind.keyName));
    } else {
        adoqNew.Edit();
    }
    if (kind.fill) kind.fill();

    // The per-row handler: from here on a failure costs this record only.
    bool posted = false;
    // The record's rows go to the target together and are answered at the commit (or at
    // the first step that waits for the target).
    if (kind.oneTransaction) adoPG.BeginTrans(true);
    try {
        if (kind.guardedFill) kind.guardedFill();
        adoqNew.Post();
        posted = true;
        if (kind.afterPost) kind.afterPost();
        if (kind.oneTransaction) adoPG.CommitTrans();
        ++count;
    } catch (const data::Exception& e) {
        DiscardTargetRow();
        AddLog(QStringLiteral("导入") + (kind.errorLabel.isEmpty() ? kind.label : kind.errorLabel) +
               QLatin1Char('(') + kind.keyText() + QStringLiteral(")发生错误:") + e.Message());
        // Every later record would fail the same way: the run ends here, once.
        if (ConnectionLost(e)) throw;
        if (posted && kind.oneTransaction) ReloadTargetRows();
    } catch (...) {
        DiscardTargetRow();
        throw;
    }
}

void TMigrationBase::DiscardTargetRow() {
    const data::TDataSetState state = adoqNew.State();
    if (state == data::TDataSetState::dsInsert || state == data::TDataSetState::dsEdit) adoqNew.Cancel();
    adoPG.RollbackIfOpen();
}

void TMigrationBase::ReloadTargetRows() {
    // A rolled-back row is still among the rows in memory; reload them so that the
    // existence tests see what the target really holds.
    adoqNew.Close();
    adoqNew.Open();
}

}  // namespace shell
