#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/source_partners.h"

namespace import::masterdata {

void ImportOperators(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("操作员");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,s.name as shopname,e.name as empname
        from operator a
        left join shop s on a.shopid = s.shopid
        left join employ e on a.empid = e.empid
        order by opid
    )");
    kind.targetSql = QStringLiteral("select * from  m_operator  ");
    kind.keyName = QStringLiteral("M_OPERATOR");
    kind.keyColumn = QStringLiteral("opid");
    kind.matches = {{QStringLiteral("opcode"), QStringLiteral("opcode"), QStringLiteral("编码已存在")},
                    {QStringLiteral("opname"), QStringLiteral("opname"), QStringLiteral("名称已存在")}};
    kind.keyText = [](const data::TDataSet& source) { return masterdata::CodeAndName(source, QStringLiteral("opcode"), QStringLiteral("opname")); };
    // The operator and its employee's representative flag are written together: an
    // employee is marked only for an operator that exists.
    kind.oneTransaction = true;
    kind.fill = [&m](MasterDataRun& run) {
        masterdata::Copy(run.target, QStringLiteral("opcode"), run.source, QStringLiteral("opcode"));
        masterdata::Copy(run.target, QStringLiteral("opname"), run.source, QStringLiteral("opname"));
        // The target product reads the password in the form the source stores it.
        masterdata::Copy(run.target, QStringLiteral("oppassword"), run.source, QStringLiteral("pass"));
        masterdata::Copy(run.target, QStringLiteral("descript"), run.source, QStringLiteral("descript"));
    };
    kind.guardedFill = [&m, &kind](MasterDataRun& run) {
        run.target.FieldByName(QStringLiteral("shopid"))->SetAsInteger(import::RequiredBranch(m, run.source));
        // The employee only links the operator: one the source lacks, or the target does not
        // hold, is left out, and a line says so.
        const data::Variant empId = masterdata::LinkOptional(
            m, kind, [&m](const QString& line) { m.AddLog(line); }, run.source, "empid", import::kEmployees,
            run.source.FieldByName(QStringLiteral("empname"))->AsString(),
            [&m](const QString& name) { return m.GetEmployeeIdByName(name); });
        if (empId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("empid"))->SetValue(empId);
    };
    kind.afterPost = [&m](MasterDataRun& run) {
        const auto empId = masterdata::IdText(run.target.FieldByName(QStringLiteral("empid"))->Value());
        if (empId) m.adoPG.Execute(QStringLiteral("update l_employ set isrep = 1 where empid = ") + *empId);
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
