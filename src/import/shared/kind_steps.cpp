#include "import/shared/kind_steps.h"

#include "data/dataset.h"
#include "data/field.h"

namespace import::shared {

QString BannerTail() { return QString(53, QLatin1Char('-')); }

void Copy(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
          const QString& sourceColumn) {
    target.FieldByName(targetColumn)->SetValue(source.FieldByName(sourceColumn)->Value());
}

void DiscardTargetRow(TMigration& base) {
    const data::TDataSetState state = base.adoqNew.State();
    if (state == data::TDataSetState::dsInsert || state == data::TDataSetState::dsEdit) base.adoqNew.Cancel();
    base.adoPG.RollbackIfOpen();
}

void ReloadTargetRows(TMigration& base) {
    base.adoqNew.Close();
    base.adoqNew.Open();
}

}  // namespace import::shared
