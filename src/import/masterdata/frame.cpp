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
        adoqOld.Close();
        adoqNew.Close();
        throw;
    }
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

void TMigrationBase::RunMasterDataRow(const MasterDataKind& kind, int& count) {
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
    if (kind.oneTransaction) adoPG.BeginTrans();
    try {
        if (kind.guardedFill) kind.guardedFill();
        adoqNew.Post();
        posted = true;
        if (kind.afterPost) kind.afterPost();
        if (kind.oneTransaction) adoPG.CommitTrans();
        ++count;
    } catch (const data::Exception& e) {
        DiscardMasterDataRow(posted);
        AddLog(QStringLiteral("导入") + (kind.errorLabel.isEmpty() ? kind.label : kind.errorLabel) +
               QLatin1Char('(') + kind.keyText() + QStringLiteral(")发生错误:") + e.Message());
    } catch (...) {
        DiscardMasterDataRow(posted);
        throw;
    }
}

void TMigrationBase::DiscardMasterDataRow(bool posted) {
    const data::TDataSetState state = adoqNew.State();
    if (state == data::TDataSetState::dsInsert || state == data::TDataSetState::dsEdit) adoqNew.Cancel();
    if (!adoPG.InTransaction()) return;
    adoPG.RollbackTrans();
    // The rolled-back row is still among the rows in memory; reload them so that the
    // existence tests see what the target really holds.
    if (posted) {
        adoqNew.Close();
        adoqNew.Open();
    }
}

}  // namespace shell
