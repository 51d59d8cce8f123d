#pragma once
// What the fixed-asset opening's card loop and the writing of one card share.
#include <QString>

#include "import/migration.h"

namespace data {
class TDataSet;
class TADOQuery;
}

namespace import::opening {

// How the log names a card: its code, or "ID " + its id when it has none.
QString FixedAssetCardName(const data::TDataSet& row, const QString& codeColumn, const QString& idColumn);

// The four target rows of the card that the balance query stands on, in one target
// transaction, its first row appended to `cards` (the target's cards, open); false, with a log
// line, for a card the card query does not return or one whose rows the target refuses (rolled
// back alone; a lost connection still ends the run).
bool ImportFixedAssetCard(TMigration& base, data::TADOQuery& balance, data::TADOQuery& cards, const QString& cardSql,
                          int depreciationSubjectId);

}  // namespace import::opening
