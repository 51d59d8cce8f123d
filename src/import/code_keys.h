#pragma once
// Bill codes as the target's billcode column compares them, for the bill kinds and the opening
// bills alike: a char(n) column ignores trailing blanks in "=", so two codes that differ only
// there are one code in the target and must be one code in the run's sets too.
#include <QString>

#include "import/migration.h"

namespace import {

// Whether the target's column is char(n): its "=" ignores trailing blanks, as varchar's does not.
bool TargetColumnPadded(TMigration& base, const QString& table, const QString& column);
// The code as the column's "=" sees it: without its trailing blanks where the column is padded.
QString Key(const QString& code, bool padded);

}  // namespace import
