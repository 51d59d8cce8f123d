// The key procedure call every import routine makes for a new row.
#include "shell/migration_base.h"

namespace shell {

int TMigrationBase::GetNewKey(const QString& keyName) { return GetNewKeys(keyName, 1).at(0); }

std::vector<int> TMigrationBase::GetNewKeys(const QString& keyName, int count) {
    if (count <= 0) return {};
    if (spGetNewKey.ProcedureName().isEmpty()) {
        spGetNewKey.SetConnection(&adoPG);
        spGetNewKey.SetProcedureName(QStringLiteral("ag_getnewkey"));
        spGetNewKey.AddParameter(QStringLiteral("_tablename"), data::TFieldType::ftString,
                                 data::TParameterDirection::pdInput);
        spGetNewKey.AddParameter(QStringLiteral("_newkey"), data::TFieldType::ftInteger,
                                 data::TParameterDirection::pdOutput);
    }
    spGetNewKey.ParamByName(QStringLiteral("_tablename"))->SetValue(data::Variant(keyName));
    std::vector<int> keys;
    for (const data::Variant& key : spGetNewKey.ExecProcTimes(count, QStringLiteral("_newkey")))
        keys.push_back(key.AsInteger());
    return keys;
}

}  // namespace shell
