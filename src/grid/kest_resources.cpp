/*
 * Paints the grid's small images with QPainter at run time instead of loading them from files.
 * Each accessor keeps its result in a function-local static, filled on the first call and handed
 * out by reference afterwards. That delay matters: a QPixmap can be made only once the GUI
 * application object exists, so the image and cursor accessors must not be called during static
 * initialisation.
 */
#include "grid/kest_resources.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace grid {

namespace {

constexpr int kGlyph = 16;
constexpr int kCursor = 32;

QPixmap Blank(int size) {
    QPixmap p(size, size);
    // A new QPixmap holds undefined pixels; without the fill they would show around the drawing.
    p.fill(Qt::transparent);
    return p;
}

// A filled arrow with a white rim, so it reads on light and dark cells alike.
QPixmap Arrow(const QPolygon& shape) {
    QPixmap pix = Blank(kCursor);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(shape);
    return pix;
}

QPixmap DrawGlyph(TEditButtonGlyph glyph) {
    QPixmap pix = Blank(kGlyph);
    QPainter p(&pix);
    p.setPen(Qt::black);
    // A one-pixel pen makes drawRect reach one pixel past the rectangle's size: this outline
    // covers pixels 2 to 13, while fillRect covers 2 to 12.
    const QRect box(2, 2, 11, 11);
    switch (glyph) {
    case TEditButtonGlyph::Calendar:
        p.drawRect(box);
        p.fillRect(QRect(3, 3, 10, 3), QColor(0x80, 0, 0));
        for (int y = 7; y < 13; y += 2)
            for (int x = 4; x < 13; x += 2) p.drawPoint(x, y);
        break;
    case TEditButtonGlyph::Calculator:
        p.drawRect(QRect(3, 1, 9, 13));
        p.fillRect(QRect(5, 3, 6, 3), QColor(0, 0x80, 0));
        for (int y = 8; y < 14; y += 2)
            for (int x = 5; x < 11; x += 2) p.drawPoint(x, y);
        break;
    case TEditButtonGlyph::PickList:
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(4, 6), QPoint(11, 6), QPoint(7, 10)}));
        break;
    case TEditButtonGlyph::Checked:
        // Filled before it is outlined, or the fill would cover the top and left edges.
        p.fillRect(box, Qt::white);
        p.drawRect(box);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygon({QPoint(4, 7), QPoint(7, 10), QPoint(11, 4)}));
        break;
    case TEditButtonGlyph::Unchecked:
        p.fillRect(box, Qt::white);
        p.drawRect(box);
        break;
    case TEditButtonGlyph::Gray:
        p.fillRect(box, QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(box);
        break;
    case TEditButtonGlyph::Memo:
        p.drawRect(QRect(3, 1, 10, 13));
        for (int y = 4; y < 13; y += 3) p.drawLine(5, y, 11, y);
        break;
    case TEditButtonGlyph::Graphic:
        p.drawRect(QRect(1, 3, 13, 10));
        p.setBrush(QColor(0, 0x80, 0));
        p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 7), QPoint(9, 10), QPoint(11, 8), QPoint(13, 12)}));
        break;
    }
    return pix;
}

}  // namespace

QFont& SortIndexFont() {
    static QFont font = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(8);
        return f;
    }();
    return font;
}

const QPixmap& EditButtonImage(TEditButtonGlyph glyph) {
    static const std::array<QPixmap, 8> glyphs = [] {
        std::array<QPixmap, 8> g;
        // The enum value is the array index, so the 8 here and in the array type must match the
        // number of enumerators. A new one also needs a case in DrawGlyph, or its image stays
        // transparent.
        for (int i = 0; i < 8; ++i) g[size_t(i)] = DrawGlyph(TEditButtonGlyph(i));
        return g;
    }();
    return glyphs[size_t(glyph)];
}

// The hot spot (15, 19) repeats the polygon's lowest vertex; the two have to move together.
const QCursor& ColSelectCursor() {
    // A short arrow pointing down into the column, its tip on the hot spot.
    static const QCursor c(Arrow(QPolygon({QPoint(13, 8), QPoint(17, 8), QPoint(17, 14), QPoint(20, 14),
                                           QPoint(15, 19), QPoint(10, 14), QPoint(13, 14)})),
                           15, 19);
    return c;
}

const QCursor& RowSelectCursor() {
    // A short arrow pointing right along the record.
    static const QCursor c(Arrow(QPolygon({QPoint(8, 14), QPoint(14, 14), QPoint(14, 11), QPoint(19, 16),
                                           QPoint(14, 21), QPoint(14, 18), QPoint(8, 18)})),
                           19, 16);
    return c;
}

const QCursor& CheckBoxCursor() {
    static const QCursor c = [] {
        QPixmap pix = Blank(kCursor);
        QPainter p(&pix);
        p.setPen(QPen(Qt::white, 3));
        // The same tick is drawn twice, 3 wide in white and then 1 wide in black, which leaves a
        // white rim on both sides.
        p.drawPolyline(QPolygon({QPoint(9, 14), QPoint(14, 18), QPoint(22, 8)}));
        p.setPen(QPen(Qt::black, 1));
        p.drawPolyline(QPolygon({QPoint(9, 14), QPoint(14, 18), QPoint(22, 8)}));
        return QCursor(pix, 14, 18);
    }();
    return c;
}

const QCursor& MemoCursor() {
    static const QCursor c = [] {
        QPixmap pix = Blank(kCursor);
        QPainter p(&pix);
        p.fillRect(QRect(10, 8, 12, 16), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(QRect(10, 8, 12, 16));
        for (int y = 11; y < 23; y += 3) p.drawLine(12, y, 20, y);
        // The outline spans 10 to 22 across and 8 to 24 down, so (16, 16) is the middle of the
        // page.
        return QCursor(pix, 16, 16);
    }();
    return c;
}

}  // namespace grid
