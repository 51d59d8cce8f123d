#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/shared/subject_structure.h"

namespace import {

void ImportCashFlowItems(TMigration& m) {
    int written = 0;

    MasterDataKind kind;
    kind.label = QStringLiteral("现金流量项目");
    kind.beforeOpen = [&m] {
        QString message;
        if (shared::CheckSubjectStructure(m, message)) return true;
        m.AddLog(message);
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
    kind.keyText = [&m] { return masterdata::CodeAndName(m.adoqOld, QStringLiteral("cashid")); };
    // An item without a code could never be found again, and one without a name would be
    // written nameless, or clear the name of the item the target holds: each is refused
    // with a line.
    kind.requiredKeys = {QStringLiteral("cashid"), QStringLiteral("name")};
    // Items are matched by code only, and an item the target holds takes the source's
    // name and flags.
    // Codes compare as names do (TMigrationBase::SourceNameKeys).
    masterdata::SourceNameIndex codes;
    kind.test = [&m, &codes] {
        const std::optional<QString> held = codes.Find(m.adoqOld.FieldByName(QStringLiteral("cashid"))->AsString());
        return held && m.adoqNew.Locate(QStringLiteral("code"), data::Variant(*held)) ? MasterDataRowAction::Edit
                                                                                   : MasterDataRowAction::Append;
    };
    kind.fill = [&m, &kind] {
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        if (m.adoqNew.State() == data::TDataSetState::dsInsert)
            m.adoqNew.FieldByName(QStringLiteral("code"))
                ->SetAsString(m.adoqOld.FieldByName(QStringLiteral("cashid"))->AsString());
        masterdata::Copy(m.adoqNew, QStringLiteral("name"), m.adoqOld, QStringLiteral("name"));
        masterdata::CopyFlag(log, kind, m.adoqNew, QStringLiteral("isin"), m.adoqOld, QStringLiteral("dcflag"));
        masterdata::CopyFlag(log, kind, m.adoqNew, QStringLiteral("isdetail"), m.adoqOld, QStringLiteral("detailflag"));
    };
    kind.afterPost = [&m, &written, &codes](MasterDataRun&) {
        ++written;
        codes.Add(m.adoqNew.FieldByName(QStringLiteral("code"))->AsString());
    };
    // The key register must know the keys drawn here, so that the target product's own
    // allocation carries on after them.
    kind.afterOpen = [&m, &written, &codes]() -> std::function<void()> {
        QStringList held;
        QStringList read;
        for (m.adoqNew.First(); !m.adoqNew.Eof(); m.adoqNew.Next())
            if (!m.adoqNew.FieldByName(QStringLiteral("code"))->IsNull())
                held << m.adoqNew.FieldByName(QStringLiteral("code"))->AsString();
        for (m.adoqOld.First(); !m.adoqOld.Eof(); m.adoqOld.Next()) read << m.adoqOld.FieldByName(QStringLiteral("cashid"))->AsString();
        m.adoqOld.First();
        codes.Load(m, held, read);
        return [&m, &written] {
            if (written > 0)
                m.adoPG.Execute(QStringLiteral(" update as_tablekeys m set maxkey = (select coalesce(max(flowid),0) from "
                                             "al_cashflow ) where upper(m.tablename) = 'AL_CASHFLOW' "));
        };
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import
