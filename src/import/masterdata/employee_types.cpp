/*
 * Carries the source's employee types into l_emptype, matched by name and given a code built from
 * their source id. ImportEmployees links to these types by name, so they have to be in the target
 * before it runs.
 */
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import::masterdata {

void ImportEmployeeTypes(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("员工类别");
    kind.sourceSql = QStringLiteral(R"(
        select a.*
        from emptype a
        order by a.emptypeid
    )");
    kind.targetSql = QStringLiteral("select * from  l_emptype ");
    kind.keyName = QStringLiteral("L_EMPTYPE");
    kind.keyColumn = QStringLiteral("emptypeid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("name"), {QStringLiteral("emptypeid")}); };
    kind.fill = [&m](MasterDataRun& run) {
        // Source type 7 gets the code "ET7"; distinct source ids therefore give distinct codes
        // within a run.
        run.target.FieldByName(QStringLiteral("code"))
            ->SetAsString(QStringLiteral("ET") +
                          QString::number(run.source.FieldByName(QStringLiteral("emptypeid"))->AsInteger()));
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
