#pragma once
// A list of same-sized images that columns show for their key values and titles show beside
// their captions. A grid holds a list by a guarded pointer: a list that is destroyed is
// simply gone from every grid and column that showed it.
#include <QObject>
#include <QPixmap>
#include <vector>

#include "grid/colors.h"

class QPainter;

namespace grid {

class TKestImageList : public QObject {
    Q_OBJECT
public:
    TKestImageList(int width, int height, QObject* parent = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return int(images_.size()); }
    // Adds an image (scaled to the list's size when it differs) and returns its index.
    int Add(const QPixmap& image);
    // What shows through the transparent parts of an image; clNone leaves the canvas.
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor c) { bkColor_ = c; }
    // Draws image `index` with its top-left corner at (x, y); an index outside the list draws
    // nothing.
    void Draw(QPainter& canvas, int x, int y, int index) const;

private:
    int width_;
    int height_;
    TColor bkColor_ = clNone;
    std::vector<QPixmap> images_;
};

}  // namespace grid
