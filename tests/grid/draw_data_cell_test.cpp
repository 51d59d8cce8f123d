// The field-level drawing hook: a grid over its data set's own fields lets the program draw
// each data cell by field; a grid whose columns the program set up draws by column only.
#include <QApplication>
#include <QPainter>
#include <map>

#include "ledger_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

struct DrawnCell {
    QRect rect;
    data::TField* field = nullptr;
    QString text;  // what the field read while its cell was drawn
    int count = 0;
};

class DrawDataCell : public LedgerGridTest {
protected:
    void SetUp() override {
        LedgerGridTest::SetUp();
        Open({{QStringLiteral("甲"), 1.5, {}}, {QStringLiteral("乙"), -2, 30}, {QStringLiteral("丙"), {}, 40}});
        ledger->FieldByName(QStringLiteral("name"))->SetDisplayWidth(10);  // every default column in view
        grid->OnDrawDataCell = [this](grid::TKestCustomDBGrid* sender, const grid::TRect& r, data::TField* f,
                                      grid::TGridDrawState) {
            EXPECT_EQ(sender, grid.get());
            DrawnCell& d = drawn[{r.Left, r.Top}];
            d.rect = r.ToQRect();
            d.field = f;
            d.text = f ? f->AsString() : QString();
            ++d.count;
            if (paintOver && f == Amount()) sender->Canvas()->fillRect(r.ToQRect(), Qt::magenta);
        };
        grid->OnDrawColumnCell = [this](grid::TKestCustomDBGrid*, const grid::TRect&, int, grid::TKestColumn*,
                                        grid::TGridDrawState) { ++columnCells; };
    }
    // One paint of the shown grid, with the hooks' records taken from that paint alone.
    QImage PaintOnce() {
        if (!grid->isVisible()) {
            grid->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        }
        grid->clearFocus();
        QApplication::processEvents();
        drawn.clear();
        columnCells = 0;
        return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::map<std::pair<int, int>, DrawnCell> drawn;
    int columnCells = 0;
    bool paintOver = false;
};

TEST_F(DrawDataCell, DefaultColumnsGetTheHookOncePerDataCellWithItsRectangleAndField) {
    grid->SetDataSource(source.get());
    ASSERT_EQ(grid->Columns()->State(), grid::TDBGridColumnsState::csDefault);
    ASSERT_EQ(grid->Columns()->Count(), 3);
    PaintOnce();

    const QStringList values[] = {{QStringLiteral("甲"), QStringLiteral("1.5"), QString()},
                                  {QStringLiteral("乙"), QStringLiteral("-2"), QStringLiteral("30")},
                                  {QStringLiteral("丙"), QString(), QStringLiteral("40")}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(QStringLiteral("row %1 col %2").arg(row).arg(col).toStdString());
            const QRect cell = Cell(col, row);
            const auto it = drawn.find({cell.left(), cell.top()});
            ASSERT_NE(it, drawn.end());
            EXPECT_EQ(it->second.count, 1);
            EXPECT_EQ(it->second.rect, cell);
            EXPECT_EQ(it->second.field, ledger->Fields(col));
            EXPECT_EQ(it->second.text, values[row][col]);
        }
    EXPECT_EQ(drawn.size(), 9u);  // no title, filler or empty row calls it
    EXPECT_EQ(columnCells, 9);    // the column-level hook keeps coming as well
}

TEST_F(DrawDataCell, WhatTheHookDrawsShowsInTheCell) {
    grid->SetDataSource(source.get());
    paintOver = true;
    const QImage img = PaintOnce();
    img.save(testsupport::GrabPath(QStringLiteral("grid_draw_data_cell.png")));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect amount = Cell(1, row);
        EXPECT_EQ(CountPixels(img, amount, [](QColor c) { return c == QColor(Qt::magenta); }),
                  amount.width() * amount.height());
        const QRect name = Cell(0, row);
        EXPECT_EQ(CountPixels(img, name, [](QColor c) { return c == QColor(Qt::magenta); }), 0);
    }
}

TEST_F(DrawDataCell, CustomisedColumnsDrawByColumnOnly) {
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
    AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 80);
    ASSERT_EQ(grid->Columns()->State(), grid::TDBGridColumnsState::csCustomized);
    PaintOnce();
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(columnCells, 6);
}

}  // namespace
}  // namespace gridtest
