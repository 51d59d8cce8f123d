#pragma once
// Steps the master-data and the opening kinds take alike: their banners, a plain column copy,
// and the target row of a record that failed.
#include <QString>

#include "import/migration.h"

namespace data {
class TDataSet;
}

namespace import::shared {

// 53 hyphens: the tail of every banner.
QString BannerTail();
// Plain copy of a source column into a target column: NULL stays NULL.
void Copy(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
          const QString& sourceColumn);
// A failed record: its pending row in `target` cancelled, the target transaction rolled back.
void DiscardTargetRow(TMigration& base, data::TDataSet& target);
// The kind's target rows closed and opened again, after a rolled-back row: the row is still
// among the rows in memory, and the existence tests must see what the target really holds.
void ReloadTargetRows(data::TDataSet& target);

}  // namespace import::shared
