#pragma once
// The window a grid floats in when the edit button of a cell holding a data set opens that
// data set in a grid of its own.
#include <QWidget>

namespace grid {

class TKestCustomDBGrid;

// A tool window that belongs to the grid it was opened from: it stays above that grid's
// window and goes when that grid goes. Closing it only hides it, so the next click on the
// same data set shows it again.
class TCustomDockForm : public QWidget {
    Q_OBJECT
public:
    explicit TCustomDockForm(QWidget* owner);
    // The grid it holds; null until one is placed in it.
    TKestCustomDBGrid* Grid() const;
    void PlaceGrid(TKestCustomDBGrid* grid);
};

}  // namespace grid
