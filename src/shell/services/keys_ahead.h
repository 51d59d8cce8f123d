#pragma once
// Keys drawn for the records ahead of the current one.
#include <QString>
#include <vector>

namespace shell {

class TMigrationBase;

// `count` keys under the key name, the calls sent together (the keys as many single calls
// give). The calls go as one: when one of them fails none has drawn a key, and the current
// record (the first of the count) draws its own by a single call, which raises the failure
// only if it fails itself, as it would have without drawing ahead.
std::vector<int> KeysAhead(TMigrationBase& base, const QString& keyName, int count);

}  // namespace shell
