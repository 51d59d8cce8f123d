#include "import/masterdata/frame.h"
#include "import/source_partners.h"

namespace import {

void TMigration::ImportOperators() {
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
    kind.keyText = [this] { return masterdata::CodeAndName(adoqOld, QStringLiteral("opcode"), QStringLiteral("opname")); };
    // The operator and its employee's representative flag are written together: an
    // employee is marked only for an operator that exists.
    kind.oneTransaction = true;
    kind.fill = [this] {
        masterdata::Copy(adoqNew, QStringLiteral("opcode"), adoqOld, QStringLiteral("opcode"));
        masterdata::Copy(adoqNew, QStringLiteral("opname"), adoqOld, QStringLiteral("opname"));
        // The target product reads the password in the form the source stores it.
        masterdata::Copy(adoqNew, QStringLiteral("oppassword"), adoqOld, QStringLiteral("pass"));
        masterdata::Copy(adoqNew, QStringLiteral("descript"), adoqOld, QStringLiteral("descript"));
    };
    kind.guardedFill = [this, &kind] {
        adoqNew.FieldByName(QStringLiteral("shopid"))->SetAsInteger(partners::RequiredBranch(*this, adoqOld));
        // The employee only links the operator: one the source lacks, or the target does not
        // hold, is left out, and a line says so.
        const data::Variant empId = masterdata::LinkOptional(
            *this, kind, [this](const QString& line) { AddLog(line); }, adoqOld, "empid", partners::kEmployees,
            adoqOld.FieldByName(QStringLiteral("empname"))->AsString(),
            [this](const QString& name) { return GetEmployeeIdByName(name); });
        if (empId.AsInteger() != 0) adoqNew.FieldByName(QStringLiteral("empid"))->SetValue(empId);
    };
    kind.afterPost = [this](MasterDataRun&) {
        const auto empId = masterdata::IdText(adoqNew.FieldByName(QStringLiteral("empid"))->Value());
        if (empId) adoPG.Execute(QStringLiteral("update l_employ set isrep = 1 where empid = ") + *empId);
    };
    RunMasterDataKind(kind);
}

}  // namespace import
