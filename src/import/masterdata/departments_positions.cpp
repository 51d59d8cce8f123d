/*
 * Carries departments and positions into the target, each as its own MasterDataKind run by
 * RunMasterDataKind. Departments need their branch in the target first. Employees find both by
 * name, so both imports belong before ImportEmployees; otherwise employees are written without
 * those links.
 */
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/source_partners.h"

namespace import::masterdata {

void ImportDepartments(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("部门");
    // The inner join drops departments whose shopid matches no shop; leftOut below accounts for
    // them.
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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::CodeAndName(source); };
    // The key column is the source's id here, not the target's departmentid.
    kind.leftOut = {masterdata::WithoutSourceBranch(QStringLiteral("department"), QStringLiteral("id"))};
    kind.fill = [&m](MasterDataRun& run) {
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("code"));
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
    };
    // A branch the target lacks fails only this department.
    kind.guardedFill = [&m](MasterDataRun& run) {
        // shopid is set here and not in fill because RequiredBranch can refuse the row.
        run.target.FieldByName(QStringLiteral("shopid"))
            ->SetAsInteger(import::RequiredBranch(m, run.source));
    };
    RunMasterDataKind(m, kind);
}

// Positions carry no branch, so this kind has neither a leftOut entry nor a guardedFill. The table
// is called o_position on both sides: sourceSql reads the source's, targetSql the target's.
void ImportPositions(TMigration& m) {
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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::CodeAndName(source); };
    kind.fill = [&m](MasterDataRun& run) {
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("code"));
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
