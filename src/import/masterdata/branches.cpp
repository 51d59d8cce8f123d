/*
 * Carries the source's branches into d_shop by describing them as a MasterDataKind and handing
 * that to RunMasterDataKind. Departments, employees and cash or bank accounts look up their branch
 * in the target, so branches have to be imported before them.
 */
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import::masterdata {

void ImportBranches(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("分支机构");
    // The source's branch 0 is not read.
    kind.sourceSql = QStringLiteral(R"(
        select a.*
        from shop a
        where a.shopid <> 0
        order by a.shopid
    )");
    kind.targetSql = QStringLiteral("select * from  d_shop ");
    kind.keyName = QStringLiteral("D_SHOP");
    kind.keyColumn = QStringLiteral("shopid");
    kind.matches = {{QStringLiteral("code"), QStringLiteral("code"), QStringLiteral("代码已存在")},
                    {QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [](const data::TDataSet& source) { return masterdata::CodeAndName(source); };
    // The lambda holds m by reference, which is sound as the kind lives no longer than this call.
    kind.fill = [&m](MasterDataRun& run) {
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("code"));
        // Imported branches go to the top level, after the branches the target holds.
        run.target.FieldByName(QStringLiteral("lcode"))
            ->SetAsString(m.NextCode(QStringLiteral("d_shop"), QStringLiteral("lcode"), QString()));
        // These columns have the same name on both sides; one whose names differ needs its own
        // Copy.
        for (const char* column : {"name", "bank", "bankaccno", "taxno", "address", "phone"})
            masterdata::Copy(run.target, QLatin1String(column), run.source, QLatin1String(column));
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
