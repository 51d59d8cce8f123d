// The pictures every grid shares: sizes and hot spots as the grid's hit areas expect them, one
// sort-index font that every grid measures and paints with, and a sheet of them written for a
// person to look at.
#include <QPainter>
#include <gtest/gtest.h>

#include "grid/kest_resources.h"
#include "ledger_grid_fixture.h"
#include "support/fixtures.h"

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
    ASSERT_TRUE(sheet.scaled(sheet.size() * 3).save(testsupport::GrabPath(QStringLiteral("grid_resources_x3.png"))));
    EXPECT_EQ(grid::SortIndexFont().pixelSize(), 8);
    EXPECT_EQ(grid::SortIndexFont().family(), QStringLiteral("Arial"));
}

class SharedSortFont : public LedgerGridTest {
protected:
    void TearDown() override {
        grid::SortIndexFont() = saved;
        LedgerGridTest::TearDown();
    }
    // Two columns sorted, so that titles write the sort positions.
    static void MarkTwo(grid::TVelmDBGrid& g) {
        grid::TKestDBGridOptions o = g.OptionsEx();
        o.Include(grid::TKestDBGridOption::dghMultiSortMarking);
        g.SetOptionsEx(o);
        for (int i = 0; i < 2; ++i) g.Columns()->Items(i)->Title()->SetSortMarker(grid::TKestSortMarker::smDown);
    }
    const QFont saved = grid::SortIndexFont();
};

TEST_F(SharedSortFont, EveryGridSizesAndPaintsTheSortPositionsWithTheOneFont) {
    Open({{QStringLiteral("甲"), 1, 2}}, QSize(420, 120));
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 120);
    AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 120);
    MarkTwo(*grid);
    auto other = std::make_unique<grid::TVelmDBGrid>();
    for (const char* f : {"name", "amount"}) {
        grid::TKestColumn* c = other->Columns()->Add();
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(120);
    }
    other->SetDataSource(source.get());
    MarkTwo(*other);
    ASSERT_EQ(grid->Columns()->Items(1)->Title()->SortIndex(), 2);

    // A larger font shows in both grids at once.
    grid::SortIndexFont().setPixelSize(13);
    const int digits = QFontMetrics(grid::SortIndexFont()).horizontalAdvance(QStringLiteral("2"));
    for (grid::TVelmDBGrid* g : {grid.get(), other.get()})
        EXPECT_EQ(g->Columns()->Items(1)->Title()->SortMarkingWidth(), 16 + digits);

    // Freeing one grid leaves the font to the other, whose title paints its digits with it.
    other.reset();
    const QImage img = Grab();
    const QRect title = grid->CellRect(grid->DataToRawColumn(1), 0).ToQRect();
    const QRect digit(title.right() - digits - 2, title.top(), digits + 2, title.height());
    int top = title.bottom(), bottom = title.top();
    for (int y = digit.top(); y <= digit.bottom(); ++y)
        for (int x = digit.left(); x <= digit.right(); ++x)
            if (IsDark(img.pixelColor(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const int ink = QFontMetrics(grid::SortIndexFont()).tightBoundingRect(QStringLiteral("2")).height();
    EXPECT_NEAR(bottom - top + 1, ink, 1);
}

}  // namespace
}  // namespace gridtest
