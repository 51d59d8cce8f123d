#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import::masterdata {

void ImportProjects(TMigration& m) {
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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::CodeAndName(source); };
    kind.memoryLookups = {QStringLiteral("l_trader"), QStringLiteral("l_employ"), QStringLiteral("d_shop")};
    kind.keysAhead = true;
    kind.fill = [&m](MasterDataRun& run) {
        // Contract type, job type and job status are ids of lists this tool does not carry
        // over; they are copied as they stand.
        for (const char* column : {"code", "name", "fullname", "contcode", "contamt", "conttpid", "jobtpid",
                                   "jobstatusid", "biddate", "recedate", "bidfindate", "contdate", "sttdate",
                                   "cmpdate", "estdate", "remark", "actdate"})
            masterdata::Copy(run.target, QLatin1String(column), run.source, QLatin1String(column));
        for (int i = 1; i <= 10; ++i) {
            const QString column = QStringLiteral("userdef") + QString::number(i);
            masterdata::Copy(run.target, column, run.source, column);
        }
    };
    kind.guardedFill = [&m, &kind](MasterDataRun& run) {
        // The trader is found by the name traders are written under, the source's short name.
        // Trader, employee and branch only link the project: one the source lacks, or the
        // target does not hold, is left out, and a line says so.
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        const data::Variant traderId = masterdata::LinkOptional(
            m, kind, log, run.source, "clientid", import::kTraders,
            run.source.FieldByName(QStringLiteral("clientname"))->AsString(),
            [&m](const QString& name) { return m.GetTraderIdByName(name); });
        if (traderId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("traderid"))->SetValue(traderId);
        const data::Variant empId = masterdata::LinkOptional(
            m, kind, log, run.source, "empid", import::kEmployees, run.source.FieldByName(QStringLiteral("empname"))->AsString(),
            [&m](const QString& name) { return m.GetEmployeeIdByName(name); });
        if (empId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("empid"))->SetValue(empId);
        // A branch the source names by a name the target lacks refuses the project, as it
        // refuses every record of that branch ("分支机构(...)不存在!").
        const data::Variant shopId = masterdata::LinkOptional(
            m, kind, log, run.source, "shopid", import::kBranches, run.source.FieldByName(QStringLiteral("shopname"))->AsString(),
            [&m](const QString& name) { return data::Variant(m.GetShopIdByName(name)); });
        if (shopId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("shopid"))->SetValue(shopId);
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
