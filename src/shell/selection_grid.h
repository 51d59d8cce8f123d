#pragma once
// One selection list on the options page: a "选择" check-box column and the name column.
#include <QString>

#include "data/data_source.h"

class QWidget;

namespace shell {

QWidget* CreateSelectionGrid(QWidget* parent, data::TDataSource* source, const QString& nameField,
                             const QString& nameTitle);

}  // namespace shell
