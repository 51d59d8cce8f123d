// The key procedure call every import routine makes for a new row.
#include "data/errors.h"
#include "core/migration_base.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace core {

namespace {

// A key is a whole number from 1 to the largest int. The procedure answering NULL, zero, a
// negative number, a fraction, a text or a number past int gives no key: a row written under
// it would take id 0, clash with the next such row or fail on a conversion that names no
// key. It fails as a failing procedure does, naming the key name and the answer.
int CheckedKey(const QString& keyName, const data::Variant& key) {
    std::optional<int> checked;
    if (!key.IsNull()) {
        try {
            const double n = key.AsFloat();
            if (n >= 1 && n <= double(std::numeric_limits<int>::max()) && n == std::floor(n)) checked = int(n);
        } catch (const data::Exception&) {
        }
    }
    if (!checked)
        throw data::EDatabaseError(QStringLiteral("ag_getnewkey(") + keyName + QStringLiteral(")返回的新键无效: ") +
                                   (key.IsNull() ? QStringLiteral("NULL") : key.AsString()));
    return *checked;
}

}  // namespace

int TMigrationBase::GetNewKey(const QString& keyName) { return GetNewKeys(keyName, 1).at(0); }

void TMigrationBase::PrepareKeyProcedure(const QString& keyName) {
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
    if (count <= 0) return {};
    PrepareKeyProcedure(keyName);
    std::vector<int> keys;
    for (const data::Variant& key : spGetNewKey.ExecProcTimes(count, QStringLiteral("_newkey")))
        keys.push_back(CheckedKey(keyName, key));
    return keys;
}

// The procedure promises a key no row holds and no earlier call returned, nothing more: so
// a chunk's calls may be made on several sessions at once, each committing by itself, where
// one after another they would queue on the key register's row. Sorted, the chunk's keys are
// then the very keys that many calls one after another give while nothing else draws under
// the name, and still ascend in the order handed out when something does.
std::future<std::vector<int>> TMigrationBase::GetNewKeysAside(const QString& keyName, int count) {
    PrepareKeyProcedure(keyName);
    std::future<std::vector<data::Variant>> drawn =
        spGetNewKey.ExecProcTimesAside(count, QStringLiteral("_newkey"), keySessions);
    return std::async(std::launch::deferred, [drawn = std::move(drawn), keyName]() mutable {
        std::vector<int> keys;
        for (const data::Variant& key : drawn.get()) keys.push_back(CheckedKey(keyName, key));
        std::sort(keys.begin(), keys.end());
        return keys;
    });
}

}  // namespace core
