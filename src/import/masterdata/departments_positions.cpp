#include "import/masterdata/frame.h"
#include "import/source_partners.h"

namespace import {

void TMigration::ImportDepartments() {
    MasterDataKind kind;
    kind.label = QStringLiteral("部门");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,s.name as shopname
        from department a , shop s
        where a.shopid= s.shopid
        order by a.id
    )");
    kind.targetSql = QStringLiteral("select * from  l_department ");
    kind.keyName = QStringLiteral("L_DEPARTMENT");
    kind.keyColumn = QStringLiteral("departmentid");
    kind.matches = {{QStringLiteral("code"), QStringLiteral("code"), QStringLiteral("代码已存在")},
                    {QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [this] { return masterdata::CodeAndName(adoqOld); };
    kind.leftOut = {masterdata::WithoutSourceBranch(QStringLiteral("department"), QStringLiteral("id"))};
    kind.fill = [this] {
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("code"));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
    };
    // A branch the target lacks fails only this department.
    kind.guardedFill = [this] {
        adoqNew.FieldByName(QStringLiteral("shopid"))
            ->SetAsInteger(partners::RequiredBranch(*this, adoqOld));
    };
    RunMasterDataKind(kind);
}

void TMigration::ImportPositions() {
    MasterDataKind kind;
    kind.label = QStringLiteral("职位资料");
    kind.sourceSql = QStringLiteral(R"(
        select *
        from o_position
        order by id
    )");
    kind.targetSql = QStringLiteral("select * from  o_position ");
    kind.keyName = QStringLiteral("O_POSITION");
    kind.keyColumn = QStringLiteral("id");
    kind.matches = {{QStringLiteral("code"), QStringLiteral("code"), QStringLiteral("编码已存在 ")},
                    {QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在 ")}};
    kind.keyText = [this] { return masterdata::CodeAndName(adoqOld); };
    kind.fill = [this] {
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("code"));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
    };
    RunMasterDataKind(kind);
}

}  // namespace import
