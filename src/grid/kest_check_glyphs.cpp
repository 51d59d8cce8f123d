/*
 * Keeps a grid's three check-box pictures and draws the default ones. Every picture, drawn here or
 * set by a caller, passes through Transparent, so the cell's background shows around the tick.
 * Those set later go through Store, which also asks the grid to repaint.
 */
#include "grid/kest_check_glyphs.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

#include "grid/kest_db_grid.h"

namespace grid {

namespace {

// 16 x 16 on white: a tick in the two given colours (outline and body), or nothing.
QPixmap TickPicture(const QColor& outline, const QColor& body, bool withTick) {
    QPixmap pm(16, 16);
    pm.fill(Qt::white);
    if (!withTick) return pm;
    QPainter p(&pm);
    // Smoothed edges would blend with the white, and the blended pixels, no longer matching the
    // key colour, would stay as a pale fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    path.moveTo(2, 8);
    path.lineTo(6, 12);
    path.lineTo(14, 3);
    p.setPen(QPen(outline, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    // Two pixels over four leave one pixel of outline on each side.
    p.setPen(QPen(body, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    return pm;
}

// The colour of the lower-left pixel becomes transparent.
QPixmap Transparent(const QPixmap& source) {
    // A null picture has no lower-left pixel to read.
    if (source.isNull()) return source;
    QPixmap pm = source;
    const QImage img = pm.toImage();
    const QColor key = img.pixelColor(0, img.height() - 1);
    pm.setMask(pm.createMaskFromColor(key, Qt::MaskInColor));
    return pm;
}

}  // namespace

TKestCheckGlyphs::TKestCheckGlyphs(TKestCustomDBGrid* grid) : grid_(grid) {
    checked_ = Transparent(TickPicture(QColor(0, 100, 0), QColor(0, 220, 0), true));
    unchecked_ = Transparent(TickPicture(Qt::white, Qt::white, false));
    gray_ = Transparent(TickPicture(QColor(64, 64, 64), QColor(128, 128, 128), true));
}

void TKestCheckGlyphs::Store(QPixmap& target, const QPixmap& value) {
    target = Transparent(value);
    if (grid_) grid_->InvalidateGrid();
}

void TKestCheckGlyphs::SetChecked(const QPixmap& p) { Store(checked_, p); }
void TKestCheckGlyphs::SetUnchecked(const QPixmap& p) { Store(unchecked_, p); }
void TKestCheckGlyphs::SetGray(const QPixmap& p) { Store(gray_, p); }

// grid_ is not copied: this object's own grid is told to repaint.
void TKestCheckGlyphs::Assign(const TKestCheckGlyphs& source) {
    SetChecked(source.checked_);
    SetUnchecked(source.unchecked_);
    SetGray(source.gray_);
}

}  // namespace grid
