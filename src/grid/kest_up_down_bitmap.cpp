// The up-down picture of spinner cells: two arrow buttons, one above the other, drawn by the
// style as a scroll bar's line buttons look, so that the cell's button matches the platform.
#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include "grid/kest_db_grid.h"

namespace grid {

namespace {

void PaintArrowButton(QPainter& p, QStyle* style, const QRect& r, QStyle::PrimitiveElement arrow) {
    QStyleOptionButton button;
    button.rect = r;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = QApplication::palette();
    style->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p);
    QStyleOption glyph;
    glyph.rect = r.adjusted(2, 1, -2, -1);
    glyph.state = QStyle::State_Enabled;
    glyph.palette = button.palette;
    style->drawPrimitive(arrow, &glyph, &p);
}

}  // namespace

const QPixmap& TKestCustomDBGrid::UpDownBitmap() {
    if (upDownBitmap_ && upDownBitmap_->height() != DefaultRowHeight()) upDownBitmap_.reset();
    if (!upDownBitmap_) {
        const int w = std::max(vertScrollBarWidth_, 1);
        const int h = std::max(DefaultRowHeight(), 1);
        upDownBitmap_ = std::make_unique<QPixmap>(w, h);
        upDownBitmap_->fill(ColorToQColor(clBtnFace));
        QPainter p(upDownBitmap_.get());
        const int upper = h / 2;
        PaintArrowButton(p, style(), QRect(0, 0, w, upper), QStyle::PE_IndicatorArrowUp);
        PaintArrowButton(p, style(), QRect(0, upper, w, h - upper), QStyle::PE_IndicatorArrowDown);
    }
    return *upDownBitmap_;
}

}  // namespace grid
