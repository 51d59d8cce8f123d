#include "import/masterdata/frame.h"

namespace import {

void TMigration::ImportCashFlowItems() {
    int written = 0;

    MasterDataKind kind;
    kind.label = QStringLiteral("现金流量项目");
    kind.beforeOpen = [this] {
        QString message;
        if (CheckSubjectStructure(message)) return true;
        AddLog(message);
        return false;
    };
    kind.sourceSql = QStringLiteral(R"(
        select a.*
        from flow a
        order by a.cashid
    )");
    kind.targetSql = QStringLiteral("select * from  AL_CashFlow ");
    kind.keyName = QStringLiteral("AL_CASHFLOW");
    kind.keyColumn = QStringLiteral("flowid");
    kind.keyText = [this] { return masterdata::CodeAndName(adoqOld, QStringLiteral("cashid")); };
    // An item without a code could never be found again, and one without a name would be
    // written nameless, or clear the name of the item the target holds: each is refused
    // with a line.
    kind.requiredKeys = {QStringLiteral("cashid"), QStringLiteral("name")};
    // Items are matched by code only, and an item the target holds takes the source's
    // name and flags.
    // Codes compare as names do (TMigrationBase::SourceNameKeys).
    masterdata::SourceNameIndex codes;
    kind.test = [this, &codes] {
        const std::optional<QString> held = codes.Find(adoqOld.FieldByName(QStringLiteral("cashid"))->AsString());
        return held && adoqNew.Locate(QStringLiteral("code"), data::Variant(*held)) ? MasterDataRowAction::Edit
                                                                                   : MasterDataRowAction::Append;
    };
    kind.fill = [this, &kind] {
        const auto log = [this](const QString& line) { AddLog(line); };
        if (adoqNew.State() == data::TDataSetState::dsInsert)
            adoqNew.FieldByName(QStringLiteral("code"))
                ->SetAsString(adoqOld.FieldByName(QStringLiteral("cashid"))->AsString());
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::CopyFlag(log, kind, adoqNew, QStringLiteral("isin"), adoqOld, QStringLiteral("dcflag"));
        masterdata::CopyFlag(log, kind, adoqNew, QStringLiteral("isdetail"), adoqOld, QStringLiteral("detailflag"));
    };
    kind.afterPost = [this, &written, &codes](MasterDataRun&) {
        ++written;
        codes.Add(adoqNew.FieldByName(QStringLiteral("code"))->AsString());
    };
    // The key register must know the keys drawn here, so that the target product's own
    // allocation carries on after them.
    kind.afterOpen = [this, &written, &codes]() -> std::function<void()> {
        QStringList held;
        QStringList read;
        for (adoqNew.First(); !adoqNew.Eof(); adoqNew.Next())
            if (!adoqNew.FieldByName(QStringLiteral("code"))->IsNull())
                held << adoqNew.FieldByName(QStringLiteral("code"))->AsString();
        for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next()) read << adoqOld.FieldByName(QStringLiteral("cashid"))->AsString();
        adoqOld.First();
        codes.Load(*this, held, read);
        return [this, &written] {
            if (written > 0)
                adoPG.Execute(QStringLiteral(" update as_tablekeys m set maxkey = (select coalesce(max(flowid),0) from "
                                             "al_cashflow ) where upper(m.tablename) = 'AL_CASHFLOW' "));
        };
    };
    RunMasterDataKind(kind);
}

}  // namespace import
