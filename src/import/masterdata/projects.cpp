#include "import/masterdata/frame.h"

namespace shell {

void TMigrationBase::ImportProjects() {
    MasterDataKind kind;
    kind.label = QStringLiteral("项目");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,s.name as shopname, e.name as empname , t.name as clientname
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
    kind.guardedFill = [this] {
        const QString clientName = adoqOld.FieldByName(QStringLiteral("clientname"))->AsString();
        if (!clientName.isEmpty())
            adoqNew.FieldByName(QStringLiteral("traderid"))->SetValue(GetTraderIdByName(clientName));
        const QString empName = adoqOld.FieldByName(QStringLiteral("empname"))->AsString();
        if (!empName.isEmpty()) adoqNew.FieldByName(QStringLiteral("empid"))->SetValue(GetEmployeeIdByName(empName));
        const QString shopName = adoqOld.FieldByName(QStringLiteral("shopname"))->AsString();
        if (!shopName.isEmpty()) adoqNew.FieldByName(QStringLiteral("shopid"))->SetAsInteger(GetShopIdByName(shopName));
    };
    RunMasterDataKind(kind);
}

}  // namespace shell
