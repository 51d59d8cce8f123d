#include "import/masterdata/frame.h"

namespace import {

void TMigration::ImportInOutTypes() {
    MasterDataKind kind;
    kind.label = QStringLiteral("出入库类型");
    kind.sourceSql = QStringLiteral(R"(
        select a.*
        from sat a
        order by a.satid
    )");
    kind.targetSql = QStringLiteral("select * from  l_iotype ");
    kind.keyName = QStringLiteral("L_IOTYPE");
    kind.keyColumn = QStringLiteral("iotypeid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [this] { return masterdata::NameOr(adoqOld, QStringLiteral("name"), {QStringLiteral("satid")}); };
    kind.fill = [this, &kind] {
        const auto log = [this](const QString& line) { AddLog(line); };
        // The target wants a code and the source has none: the name serves as both.
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::CopyFlag(log, kind, adoqNew, QStringLiteral("ioflag"), adoqOld, QStringLiteral("isin"));
    };
    RunMasterDataKind(kind);
}

}  // namespace import
