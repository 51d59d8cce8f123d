#include "import/masterdata/frame.h"

namespace shell {

void TMigrationBase::ImportInventoryClasses() {
    MasterDataKind kind;
    kind.label = QStringLiteral("存货类型");
    kind.errorLabel = QStringLiteral("存货类别");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,i.fullname as isubfullname, s.fullname as ssubfullname , p.fullname as psubfullname,
               adj.fullname as adjsubfullname, %1 as targetname
          from gcm a
          left join subject i on a.isubid = i.subid
          left join subject s on a.ssubid = s.subid
          left join subject p on a.psubid = p.subid
          left join subject adj on a.adjsubid = adj.subid
    )").arg(masterdata::InventoryClassNameSql(QStringLiteral("a.name")));
    kind.targetSql = QStringLiteral("select * from  l_gcm ");
    kind.keyName = QStringLiteral("L_GCM");
    kind.keyColumn = QStringLiteral("gcmid");
    // The class is known in the target by its target name.
    kind.matches = {{QStringLiteral("name"), QStringLiteral("targetname"), QStringLiteral("名称已存在")}};
    kind.keyText = [this] { return masterdata::NameOr(adoqOld, QStringLiteral("targetname"), {QStringLiteral("gcmid")}); };
    kind.fill = [this] {
        // A class's code is its name.
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("targetname"));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("targetname"));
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
