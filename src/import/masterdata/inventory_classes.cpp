/*
 * Brings inventory classes from gcm into l_gcm, together with their links to subjects. The source
 * query computes a target name for each class, and that one value serves for matching, for
 * messages and for the written code and name. Subjects are looked up in the target by full name,
 * so they have to be there before this runs, or the classes go in without those links.
 */
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import::masterdata {

void ImportInventoryClasses(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("存货类型");
    kind.errorLabel = QStringLiteral("存货类别");
    // The subject table is joined four times, so each full name needs its own alias. Left joins
    // keep a class whose subject is missing. The name expression replaces %1.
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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("targetname"), {QStringLiteral("gcmid")}); };
    kind.fill = [&m](MasterDataRun& run) {
        // A class's code is its name.
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("targetname"));
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("targetname"));
        masterdata::Copy(run.target, QStringLiteral("kind"), run.source, QStringLiteral("kind"));
    };
    kind.guardedFill = [&m, &kind](MasterDataRun& run) {
        // The subjects only link the class: one the source lacks, or the target does not
        // hold, is left out, and a line says so.
        const auto linkSubject = [&m, &kind, &run](const char* column, const char* keyColumn, const char* fullNameColumn) {
            // The lookup goes by full name because the source's subid is a key of the source
            // database and says nothing about ids in the target.
            const data::Variant id = masterdata::LinkOptional(
                m, kind, [&m](const QString& line) { m.AddLog(line); }, run.source, keyColumn, import::kSubjects,
                run.source.FieldByName(QLatin1String(fullNameColumn))->AsString(),
                [&m](const QString& name) { return m.GetSubjectIdByFullName(name); });
            // With 0 the column is not touched at all, so no link to a subject 0 is written.
            if (id.AsInteger() != 0) run.target.FieldByName(QLatin1String(column))->SetValue(id);
        };
        linkSubject("isubid", "isubid", "isubfullname");
        linkSubject("ssubid", "ssubid", "ssubfullname");
        // The target column comes first and the source column second; here they differ, as psubid
        // feeds csubid and, below, adjsubid feeds asubid.
        linkSubject("csubid", "psubid", "psubfullname");
        linkSubject("asubid", "adjsubid", "adjsubfullname");
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
