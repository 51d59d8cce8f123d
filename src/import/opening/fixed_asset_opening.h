#pragma once
// What the fixed-asset opening's card loop and the writing of one card share.
#include <QString>

namespace data {
class TDataSet;
}

namespace import::opening {

// How the log names a card: its code, or "ID " + its id when it has none.
QString FixedAssetCardName(const data::TDataSet& row, const QString& codeColumn, const QString& idColumn);

}  // namespace import::opening
