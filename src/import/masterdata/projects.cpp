#include "import/masterdata/frame.h"

namespace import {

void TMigration::ImportProjects() {
    MasterDataKind kind;
    kind.label = QStringLiteral("项目");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,s.name as shopname, e.name as empname , t.shortname as clientname
        from j_project a
        left join shop s on a.shopid = s.shopid
        left join employ e on a.empid = e.empid
        left join client t on a.clientid = t.clientid
        order by a.projectid
    )");
    kind.targetSql = QStringLiteral("select * from  al_project ");
    kind.keyName = QStringLiteral("AL_PROJECT");
    kind.keyColumn = QStringLiteral("projectid");
    kind.matches = {{QStringLiteral("code"), QStringLiteral("code"), QStringLiteral("代码已存在")},
                    {QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [this] { return masterdata::CodeAndName(adoqOld); };
    kind.memoryLookups = {QStringLiteral("l_trader"), QStringLiteral("l_employ"), QStringLiteral("d_shop")};
    kind.keysAhead = true;
    kind.fill = [this] {
        // Contract type, job type and job status are ids of lists this tool does not carry
        // over; they are copied as they stand.
        for (const char* column : {"code", "name", "fullname", "contcode", "contamt", "conttpid", "jobtpid",
                                   "jobstatusid", "biddate", "recedate", "bidfindate", "contdate", "sttdate",
                                   "cmpdate", "estdate", "remark", "actdate"})
            masterdata::Copy(adoqNew, QLatin1String(column), adoqOld, QLatin1String(column));
        for (int i = 1; i <= 10; ++i) {
            const QString column = QStringLiteral("userdef") + QString::number(i);
            masterdata::Copy(adoqNew, column, adoqOld, column);
        }
    };
    kind.guardedFill = [this, &kind] {
        // The trader is found by the name traders are written under, the source's short name.
        // Trader, employee and branch only link the project: one the source lacks, or the
        // target does not hold, is left out, and a line says so.
        const auto log = [this](const QString& line) { AddLog(line); };
        const data::Variant traderId = masterdata::LinkOptional(
            *this, kind, log, adoqOld, "clientid", partners::kTraders,
            adoqOld.FieldByName(QStringLiteral("clientname"))->AsString(),
            [this](const QString& name) { return GetTraderIdByName(name); });
        if (traderId.AsInteger() != 0) adoqNew.FieldByName(QStringLiteral("traderid"))->SetValue(traderId);
        const data::Variant empId = masterdata::LinkOptional(
            *this, kind, log, adoqOld, "empid", partners::kEmployees, adoqOld.FieldByName(QStringLiteral("empname"))->AsString(),
            [this](const QString& name) { return GetEmployeeIdByName(name); });
        if (empId.AsInteger() != 0) adoqNew.FieldByName(QStringLiteral("empid"))->SetValue(empId);
        // A branch the source names by a name the target lacks refuses the project, as it
        // refuses every record of that branch ("分支机构(...)不存在!").
        const data::Variant shopId = masterdata::LinkOptional(
            *this, kind, log, adoqOld, "shopid", partners::kBranches, adoqOld.FieldByName(QStringLiteral("shopname"))->AsString(),
            [this](const QString& name) { return data::Variant(GetShopIdByName(name)); });
        if (shopId.AsInteger() != 0) adoqNew.FieldByName(QStringLiteral("shopid"))->SetValue(shopId);
    };
    RunMasterDataKind(kind);
}

}  // namespace import
