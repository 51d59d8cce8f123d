#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import {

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
    kind.keyText = [&m] { return masterdata::NameOr(m.adoqOld, QStringLiteral("name"), {QStringLiteral("emptypeid")}); };
    kind.fill = [&m] {
        m.adoqNew.FieldByName(QStringLiteral("code"))
            ->SetAsString(QStringLiteral("ET") +
                          QString::number(m.adoqOld.FieldByName(QStringLiteral("emptypeid"))->AsInteger()));
        masterdata::Copy(m.adoqNew, QStringLiteral("name"), m.adoqOld, QStringLiteral("name"));
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import
