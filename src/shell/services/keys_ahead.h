#pragma once
// Keys drawn for the records ahead of the current one.
#include <QString>
#include <vector>

namespace shell {

class TMigrationBase;

// `count` keys under the key name, ascending, the calls sent together (the keys as many
// single calls give when nobody else draws). Each call may be a transaction of its own, so
// when one of them fails others may have drawn their keys, which are then used up: the
// current record (the first of the count) takes the lowest of them, the key its own single
// call would have given. When none is known to have gone through, it draws its own by a
// single call, which raises the failure only if it fails itself, as it would have without
// drawing ahead. A lost connection is raised at once.
std::vector<int> KeysAhead(TMigrationBase& base, const QString& keyName, int count);

}  // namespace shell
