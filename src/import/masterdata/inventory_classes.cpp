#include "import/masterdata/frame.h"

namespace import {

void TMigration::ImportInventoryClasses() {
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
         order by a.gcmid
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
    kind.guardedFill = [this, &kind] {
        // The subjects only link the class: one the source lacks, or the target does not
        // hold, is left out, and a line says so.
        const auto linkSubject = [this, &kind](const char* column, const char* keyColumn, const char* fullNameColumn) {
            const data::Variant id = masterdata::LinkOptional(
                *this, kind, [this](const QString& line) { AddLog(line); }, adoqOld, keyColumn, partners::kSubjects,
                adoqOld.FieldByName(QLatin1String(fullNameColumn))->AsString(),
                [this](const QString& name) { return GetSubjectIdByFullName(name); });
            if (id.AsInteger() != 0) adoqNew.FieldByName(QLatin1String(column))->SetValue(id);
        };
        linkSubject("isubid", "isubid", "isubfullname");
        linkSubject("ssubid", "ssubid", "ssubfullname");
        linkSubject("csubid", "psubid", "psubfullname");
        linkSubject("asubid", "adjsubid", "adjsubfullname");
    };
    RunMasterDataKind(kind);
}

}  // namespace import
