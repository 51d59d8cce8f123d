/*
 * Small steps for writing one target row at a time: copying a value across, dropping a failed row
 * and rereading the rows.
 */
#include "import/shared/kind_steps.h"

#include "data/dataset.h"
#include "data/field.h"

namespace import::shared {

QString BannerTail() { return QString(53, QLatin1Char('-')); }

void Copy(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
          const QString& sourceColumn) {
    target.FieldByName(targetColumn)->SetValue(source.FieldByName(sourceColumn)->Value());
}

void DiscardTargetRow(TMigration& base, data::TDataSet& target) {
    const data::TDataSetState state = target.State();
    // Only a row still being inserted or edited is cancelled; the rollback below runs in either
    // case.
    if (state == data::TDataSetState::dsInsert || state == data::TDataSetState::dsEdit) target.Cancel();
    base.adoPG.RollbackIfOpen();
}

void ReloadTargetRows(data::TDataSet& target) {
    target.Close();
    target.Open();
}

}  // namespace import::shared
