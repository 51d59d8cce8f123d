/*
 * Brings each pixmap to one fixed size as it is added, so drawing needs only an index and a
 * corner.
 */
#include "grid/kest_image_list.h"

#include <QPainter>

namespace grid {

TKestImageList::TKestImageList(int width, int height, QObject* parent)
    : QObject(parent), width_(width), height_(height) {}

int TKestImageList::Add(const QPixmap& image) {
    // Proportions are not kept: in a 16x16 list, a 32x16 image is squeezed to half its width.
    images_.push_back(image.size() == QSize(width_, height_)
                          ? image
                          : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

void TKestImageList::Draw(QPainter& canvas, int x, int y, int index) const {
    if (index < 0 || index >= Count()) return;
    // Filled before the image, which it would otherwise cover.
    if (bkColor_ != clNone) canvas.fillRect(QRect(x, y, width_, height_), ColorToQColor(bkColor_));
    canvas.drawPixmap(x, y, images_[size_t(index)]);
}

}  // namespace grid
