#pragma once
// The gate of every import that writes chart-of-accounts data: the subjects, the cash-flow
// items, and the ledger, fixed-asset and cash-flow openings.
#include <QString>

#include "import/migration.h"

namespace import::shared {

// False with the reason in `message` when the two account sets' subject structures or
// accounting systems do not fit.
bool CheckSubjectStructure(TMigration& base, QString& message);

}  // namespace import::shared
