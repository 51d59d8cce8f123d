// The pictures every grid shares: sizes and hot spots as the grid's hit areas expect them, one
// object per process, and a sheet of them written for a person to look at.
#include <QPainter>
#include <gtest/gtest.h>

#include "grid/kest_resources.h"

namespace gridtest {
namespace {

TEST(GridResources, CursorsGlyphsAndSortFontHaveTheirSizes) {
    struct CursorCase {
        const char* name;
        const QCursor& cursor;
        QPoint hotSpot;
    };
    const CursorCase cursors[] = {{"column select", grid::ColSelectCursor(), {15, 19}},
                                  {"row select", grid::RowSelectCursor(), {19, 16}},
                                  {"check box", grid::CheckBoxCursor(), {14, 18}},
                                  {"memo", grid::MemoCursor(), {16, 16}}};
    QImage sheet(4 * 36 + 8 * 20, 36, QImage::Format_ARGB32);
    sheet.fill(Qt::lightGray);
    QPainter p(&sheet);
    int x = 0;
    for (const CursorCase& c : cursors) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cursor.pixmap().size(), QSize(32, 32));
        EXPECT_EQ(c.cursor.hotSpot(), c.hotSpot);
        // The hot spot lies on the drawn picture, not on empty space.
        const QImage img = c.cursor.pixmap().toImage();
        bool near = false;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) near = near || qAlpha(img.pixel(c.hotSpot + QPoint(dx, dy))) > 0;
        EXPECT_TRUE(near);
        p.drawPixmap(x + 2, 2, c.cursor.pixmap());
        x += 36;
    }
    for (int g = 0; g < 8; ++g) {
        const QPixmap& glyph = grid::EditButtonImage(grid::TEditButtonGlyph(g));
        EXPECT_EQ(glyph.size(), QSize(16, 16));
        const QImage img = glyph.toImage();
        int drawn = 0;
        for (int py = 0; py < 16; ++py)
            for (int px = 0; px < 16; ++px) drawn += qAlpha(img.pixel(px, py)) > 0;
        EXPECT_GT(drawn, 10) << "glyph " << g;
        p.drawPixmap(x + 2, 10, glyph);
        x += 20;
    }
    p.end();
    ASSERT_TRUE(sheet.scaled(sheet.size() * 3).save(QStringLiteral("/tmp/grid_resources_x3.png")));
    // One of each per process.
    EXPECT_EQ(&grid::ColSelectCursor(), &grid::ColSelectCursor());
    EXPECT_EQ(&grid::SortIndexFont(), &grid::SortIndexFont());
    EXPECT_EQ(grid::SortIndexFont().pixelSize(), 8);
    EXPECT_EQ(grid::SortIndexFont().family(), QStringLiteral("Arial"));
}

}  // namespace
}  // namespace gridtest
