/*
 * Carries the rows of sat into l_iotype by filling in a MasterDataKind and handing it to
 * RunMasterDataKind. The description holds both queries, the name match and the callback that
 * fills a target row, so it has to be complete before that last call.
 */
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import::masterdata {

void ImportInOutTypes(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("出入库类型");
    kind.sourceSql = QStringLiteral(R"(
        select a.*
        from sat a
        order by a.satid
    )");
    kind.targetSql = QStringLiteral("select * from  l_iotype ");
    kind.keyName = QStringLiteral("L_IOTYPE");
    kind.keyColumn = QStringLiteral("iotypeid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("name"), {QStringLiteral("satid")}); };
    // The callback is stored inside kind and also refers to it, for CopyFlag, so kind must stay in
    // place: a copy would still point at this local.
    kind.fill = [&m, &kind](MasterDataRun& run) {
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        // The target wants a code and the source has none: the name serves as both.
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("name"));
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        masterdata::CopyFlag(log, kind, run.target, QStringLiteral("ioflag"), run.source, QStringLiteral("isin"));
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
