#include "import/masterdata/frame.h"

namespace shell {

void TMigrationBase::ImportInventoryClasses() {
    MasterDataKind kind;
    kind.label = QStringLiteral("存货类型");
    kind.errorLabel = QStringLiteral("存货类别");
    // The target product names these two classes differently; the source keeps the new
    // names, so goods and later runs find them under the target's names.
    kind.beforeOpen = [this] {
        adoSQLServer.Execute(QStringLiteral(" update gcm set name ='折扣' where name ='折扣核算' "));
        adoSQLServer.Execute(QStringLiteral(" update gcm set name ='其他收入' where name = '其他收费项目核算' "));
        return true;
    };
    kind.sourceSql = QStringLiteral(" select a.*,i.fullname as isubfullname, ") +
                     QStringLiteral(" s.fullname as ssubfullname , p.fullname as psubfullname, ") +
                     QStringLiteral(" adj.fullname as adjsubfullname ") + QStringLiteral(" from gcm a ") +
                     QStringLiteral(" left join subject i on a.isubid = i.subid ") +
                     QStringLiteral(" left join subject s on a.ssubid = s.subid ") +
                     QStringLiteral(" left join subject p on a.psubid = p.subid ") +
                     QStringLiteral(" left join subject adj on a.adjsubid = adj.subid ");
    kind.targetSql = QStringLiteral("select * from  l_gcm ");
    kind.keyName = QStringLiteral("L_GCM");
    kind.keyColumn = QStringLiteral("gcmid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [this] { return adoqOld.FieldByName(QStringLiteral("name"))->AsString(); };
    kind.fill = [this] {
        // A class's code is its name.
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("kind"), adoqOld, QStringLiteral("kind"));
    };
    kind.guardedFill = [this] {
        const auto linkSubject = [this](const char* column, const char* fullNameColumn) {
            const data::Variant fullName = adoqOld.FieldByName(QLatin1String(fullNameColumn))->Value();
            if (fullName.IsNull()) return;
            const data::Variant id = GetSubjectIdByFullName(fullName.AsString());
            if (id.AsInteger() != 0) adoqNew.FieldByName(QLatin1String(column))->SetValue(id);
        };
        linkSubject("isubid", "isubfullname");
        linkSubject("ssubid", "ssubfullname");
        linkSubject("csubid", "psubfullname");
        linkSubject("asubid", "adjsubfullname");
    };
    RunMasterDataKind(kind);
}

}  // namespace shell
