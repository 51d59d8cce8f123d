// The key procedure call every import routine makes for a new row.
#include "shell/migration_base.h"

namespace shell {

int TMigrationBase::GetNewKey(const QString& keyName) {
    if (spGetNewKey.ProcedureName().isEmpty()) {
        spGetNewKey.SetConnection(&adoPG);
        spGetNewKey.SetProcedureName(QStringLiteral("ag_getnewkey"));
        spGetNewKey.AddParameter(QStringLiteral("_tablename"), data::TFieldType::ftString,
                                 data::TParameterDirection::pdInput);
        spGetNewKey.AddParameter(QStringLiteral("_newkey"), data::TFieldType::ftInteger,
                                 data::TParameterDirection::pdOutput);
    }
    spGetNewKey.ParamByName(QStringLiteral("_tablename"))->SetValue(data::Variant(keyName));
    spGetNewKey.ExecProc();
    return spGetNewKey.ParamByName(QStringLiteral("_newkey"))->Value().AsInteger();
}

}  // namespace shell
