#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/shared/subject_structure.h"

namespace import::masterdata {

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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::CodeAndName(source, QStringLiteral("cashid")); };
    // An item without a code could never be found again, and one without a name would be
    // written nameless, or clear the name of the item the target holds: each is refused
    // with a line.
    kind.requiredKeys = {QStringLiteral("cashid"), QStringLiteral("name")};
    // Items are matched by code only, and an item the target holds takes the source's
    // name and flags.
    // Codes compare as names do (TMigrationBase::SourceNameKeys).
    masterdata::SourceNameIndex codes;
    kind.test = [&m, &codes](MasterDataRun& run) {
        const std::optional<QString> held = codes.Find(run.source.FieldByName(QStringLiteral("cashid"))->AsString());
        return held && run.target.Locate(QStringLiteral("code"), data::Variant(*held)) ? MasterDataRowAction::Edit
                                                                                   : MasterDataRowAction::Append;
    };
    kind.fill = [&m, &kind](MasterDataRun& run) {
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        if (run.target.State() == data::TDataSetState::dsInsert)
            run.target.FieldByName(QStringLiteral("code"))
                ->SetAsString(run.source.FieldByName(QStringLiteral("cashid"))->AsString());
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        masterdata::CopyFlag(log, kind, run.target, QStringLiteral("isin"), run.source, QStringLiteral("dcflag"));
        masterdata::CopyFlag(log, kind, run.target, QStringLiteral("isdetail"), run.source, QStringLiteral("detailflag"));
    };
    kind.afterPost = [&m, &written, &codes](MasterDataRun& run) {
        ++written;
        codes.Add(run.target.FieldByName(QStringLiteral("code"))->AsString());
    };
    // The key register must know the keys drawn here, so that the target product's own
    // allocation carries on after them.
    kind.afterOpen = [&m, &written, &codes](MasterDataRun& run) -> std::function<void()> {
        QStringList held;
        QStringList read;
        for (run.target.First(); !run.target.Eof(); run.target.Next())
            if (!run.target.FieldByName(QStringLiteral("code"))->IsNull())
                held << run.target.FieldByName(QStringLiteral("code"))->AsString();
        for (run.source.First(); !run.source.Eof(); run.source.Next()) read << run.source.FieldByName(QStringLiteral("cashid"))->AsString();
        run.source.First();
        codes.Load(m, held, read);
        return [&m, &written] {
            if (written > 0)
                m.adoPG.Execute(QStringLiteral(" update as_tablekeys m set maxkey = (select coalesce(max(flowid),0) from "
                                             "al_cashflow ) where upper(m.tablename) = 'AL_CASHFLOW' "));
        };
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
