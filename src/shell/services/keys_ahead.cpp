#include "shell/services/keys_ahead.h"

#include "data/errors.h"
#include "shell/migration_base.h"

namespace shell {

std::vector<int> KeysAhead(TMigrationBase& base, const QString& keyName, int count) {
    if (count <= 1) return base.GetNewKeys(keyName, count);
    try {
        return base.GetNewKeys(keyName, count);
    } catch (const data::Exception&) {
        return base.GetNewKeys(keyName, 1);
    }
}

}  // namespace shell
