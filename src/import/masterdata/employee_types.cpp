#include "import/masterdata/frame.h"

namespace import {

void TMigration::ImportEmployeeTypes() {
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
    kind.keyText = [this] { return masterdata::NameOr(adoqOld, QStringLiteral("name"), {QStringLiteral("emptypeid")}); };
    kind.fill = [this] {
        adoqNew.FieldByName(QStringLiteral("code"))
            ->SetAsString(QStringLiteral("ET") +
                          QString::number(adoqOld.FieldByName(QStringLiteral("emptypeid"))->AsInteger()));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
    };
    RunMasterDataKind(kind);
}

}  // namespace import
