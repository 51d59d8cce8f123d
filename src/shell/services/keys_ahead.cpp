#include "shell/services/keys_ahead.h"

#include <algorithm>

#include "data/errors.h"
#include "data/provider.h"
#include "shell/migration_base.h"

namespace shell {

std::vector<int> KeysAhead(TMigrationBase& base, const QString& keyName, int count) {
    if (count <= 1) return base.GetNewKeys(keyName, count);
    try {
        return base.GetNewKeys(keyName, count);
    } catch (const data::EConnectionLost&) {
        throw;
    } catch (const data::ECallsPartlyDone& e) {
        // The lowest key drawn is the one the current record's own call would have given.
        std::vector<int> drawn;
        for (const std::vector<data::Variant>& call : e.Done())
            if (!call.empty() && !call[0].IsNull()) drawn.push_back(call[0].AsInteger());
        if (!drawn.empty()) return {*std::min_element(drawn.begin(), drawn.end())};
    } catch (const data::Exception&) {
    }
    return base.GetNewKeys(keyName, 1);
}

}  // namespace shell
