#pragma once
// The grid the forms place: the data grid with its properties published, no behaviour added.
#include "grid/kest_db_grid.h"

namespace grid {

class TVelmDBGrid : public TKestCustomDBGrid {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVelmDBGrid(QWidget* parent = nullptr) : TKestCustomDBGrid(parent) {}
};

}  // namespace grid
