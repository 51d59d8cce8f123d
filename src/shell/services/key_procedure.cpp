// The key procedure call every import routine makes for a new row.
#include "shell/migration_base.h"

namespace shell {

int TMigrationBase::GetNewKey(const QString& keyName) { return GetNewKeys(keyName, 1).at(0); }

void TMigrationBase::PrepareKeyProcedure(const QString& keyName) {
    // The empty procedure name marks the first call. Connection and parameters are set up just
    // once, since repeating this would add both parameters again; later calls change only the
    // value of _tablename.
    if (spGetNewKey.ProcedureName().isEmpty()) {
        spGetNewKey.SetConnection(&adoPG);
        spGetNewKey.SetProcedureName(QStringLiteral("ag_getnewkey"));
        spGetNewKey.AddParameter(QStringLiteral("_tablename"), data::TFieldType::ftString,
                                 data::TParameterDirection::pdInput);
        spGetNewKey.AddParameter(QStringLiteral("_newkey"), data::TFieldType::ftInteger,
                                 data::TParameterDirection::pdOutput);
    }
    spGetNewKey.ParamByName(QStringLiteral("_tablename"))->SetValue(data::Variant(keyName));
}

std::vector<int> TMigrationBase::GetNewKeys(const QString& keyName, int count) {
    // Returns before the procedure is touched, so a count of zero draws no key.
    if (count <= 0) return {};
    PrepareKeyProcedure(keyName);
    std::vector<int> keys;
    for (const data::Variant& key : spGetNewKey.ExecProcTimes(count, QStringLiteral("_newkey")))
        keys.push_back(key.AsInteger());
    return keys;
}

std::future<std::vector<int>> TMigrationBase::GetNewKeysAside(const QString& keyName, int count) {
    PrepareKeyProcedure(keyName);
    std::future<std::vector<data::Variant>> drawn = spGetNewKey.ExecProcTimesAside(count, QStringLiteral("_newkey"));
    // A deferred task starts no thread: the conversion to int runs inside the caller's get(),
    // which also rethrows a failure held by drawn. The lambda is mutable because get() changes the
    // future it owns.
    return std::async(std::launch::deferred, [drawn = std::move(drawn)]() mutable {
        std::vector<int> keys;
        for (const data::Variant& key : drawn.get()) keys.push_back(key.AsInteger());
        return keys;
    });
}

}  // namespace shell
