#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import {

void ImportInventoryClasses(TMigration& m) {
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
    kind.keyText = [&m] { return masterdata::NameOr(m.adoqOld, QStringLiteral("targetname"), {QStringLiteral("gcmid")}); };
    kind.fill = [&m] {
        // A class's code is its name.
        masterdata::Copy(m.adoqNew, QStringLiteral("code"), m.adoqOld, QStringLiteral("targetname"));
        masterdata::Copy(m.adoqNew, QStringLiteral("name"), m.adoqOld, QStringLiteral("targetname"));
        masterdata::Copy(m.adoqNew, QStringLiteral("kind"), m.adoqOld, QStringLiteral("kind"));
    };
    kind.guardedFill = [&m, &kind] {
        // The subjects only link the class: one the source lacks, or the target does not
        // hold, is left out, and a line says so.
        const auto linkSubject = [&m, &kind](const char* column, const char* keyColumn, const char* fullNameColumn) {
            const data::Variant id = masterdata::LinkOptional(
                m, kind, [&m](const QString& line) { m.AddLog(line); }, m.adoqOld, keyColumn, partners::kSubjects,
                m.adoqOld.FieldByName(QLatin1String(fullNameColumn))->AsString(),
                [&m](const QString& name) { return m.GetSubjectIdByFullName(name); });
            if (id.AsInteger() != 0) m.adoqNew.FieldByName(QLatin1String(column))->SetValue(id);
        };
        linkSubject("isubid", "isubid", "isubfullname");
        linkSubject("ssubid", "ssubid", "ssubfullname");
        linkSubject("csubid", "psubid", "psubfullname");
        linkSubject("asubid", "adjsubid", "adjsubfullname");
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import
