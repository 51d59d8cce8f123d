// Settings read from what the grid paints and how it behaves: the red word of negative
// numbers in cells and footers, the title row's height, a grid that leaves the painting to the
// program, the narrowest fitted column, the title margin, taking the focus on a press, the
// check-box glyphs and the program's paint handler.
#include <QApplication>
#include <QPainter>

#include "grid/kest_check_glyphs.h"
#include "grid/kest_columns.h"
#include "ledger_grid_fixture.h"

namespace gridtest {
namespace {

using DS = grid::TKestDisplayStyle;

class PaintedSettings : public LedgerGridTest {
protected:
    QRect Footer(int dataCol) const {
        return grid->CellRect(grid->DataToRawColumn(dataCol), grid->RowCount() - 1).ToQRect();
    }
};

// Red word: a number below zero is written red, its minus left off, in a cell and in the
// footer; a text that only starts with a minus, a number at or above zero, and any number
// with RedWord off stay black.
TEST_F(PaintedSettings, RedWordByFieldTypeAndSignInCellAndFooter) {
    const struct {
        const char* how;
        const char* field;
        double amount;
        bool redWord;
        bool red;
    } cases[] = {
        {"a float below zero", "amount", -12.5, true, true},
        {"a float at zero", "amount", 0, true, false},
        {"a float above zero", "amount", 7.25, true, false},
        {"a text starting with a minus", "name", -12.5, true, false},
        {"a float below zero, red word off", "amount", -12.5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open({{QStringLiteral("-12"), c.amount, 1}});
        grid::TKestColumn* col = AddColumn(QString::fromLatin1(c.field), QStringLiteral("x"), 120);
        col->SetCalcType(grid::TKestCalcType::ctSum);
        col->SetShowCalcValue(true);
        grid->SetFooterRowCount(1);
        grid->SetShowCalcRow(true);
        grid->SetRedWord(c.redWord);
        const QImage img = Grab();
        EXPECT_EQ(CountPixels(img, Cell(0, 0), IsRed) > 0, c.red) << "cell";
        if (QString::fromLatin1(c.field) == QLatin1String("amount")) {
            EXPECT_EQ(CountPixels(img, Footer(0), IsRed) > 0, c.red) << "footer";
        }
        Close();
    }
}

// The title row: one text line by default, TitleLines lines, a fixed TitleHeight, or as many
// bands as the caption has levels with multi-level titles.
TEST_F(PaintedSettings, TitleHeightFollowsHeightLinesAndLevels) {
    Open({{QStringLiteral("a"), 1, 1}});
    AddColumn(QStringLiteral("name"), QStringLiteral("甲|乙|丙"), 80);
    Grab();
    grid->SetTitleLines(0);
    const int one = grid->RowHeights(0);
    grid->SetTitleLines(3);
    const int three = grid->RowHeights(0);
    EXPECT_GT(three, one + 2 * 10) << "three lines of a 12-pixel font";
    grid->SetTitleLines(0);
    grid->SetTitleHeight(50);
    EXPECT_EQ(grid->RowHeights(0), 50 + 2 + 1) << "the height, the border and the row line";
    grid->SetTitleHeight(0);
    EXPECT_LE(std::abs(grid->RowHeights(0) - one), 1) << "one line again";
    grid->SetMultiTitle(true);
    const int levels = grid->RowHeights(0);
    EXPECT_GT(levels, one + 2 * 10) << "three bands";
    grid->Columns()->Items(0)->Title()->SetCaption(QStringLiteral("甲"));
    grid->RefreshTitle();
    EXPECT_LT(grid->RowHeights(0), levels);
}

// With DefaultDrawing off the grid paints no text and no focus rectangle in a data cell: the
// program's handler alone draws there.
TEST_F(PaintedSettings, WithoutDefaultDrawingTheProgramsHandlerPaintsAlone) {
    for (bool defaultDrawing : {true, false}) {
        SCOPED_TRACE(defaultDrawing);
        Open({{QStringLiteral("钢材钢材"), 1, 1}, {QStringLiteral("木料木料"), 2, 2}});
        AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 120);
        grid->SetDefaultDrawing(defaultDrawing);
        int calls = 0;
        grid->OnDrawColumnCell = [&](grid::TKestCustomDBGrid* g, const grid::TRect& r, int, grid::TKestColumn*,
                                     grid::TGridDrawState) {
            ++calls;
            g->Canvas()->fillRect(QRect(r.Left, r.Top, 4, 4), Qt::green);
        };
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->activateWindow();
        grid->setFocus();
        QApplication::processEvents();
        const QImage img = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(calls, 0);
        const QRect text = Cell(0, 1).adjusted(6, 2, -2, -2);
        EXPECT_EQ(CountPixels(img, text, IsDark) > 0, defaultDrawing) << "the cell's text";
        EXPECT_EQ(img.pixelColor(Cell(0, 1).topLeft()), QColor(Qt::green));
        // The focused cell's dotted frame lies on its border.
        const QRect current = Cell(0, 0);
        const QRect border(current.left(), current.bottom(), current.width(), 1);
        EXPECT_EQ(CountPixels(img, border.adjusted(5, 0, 0, 0), IsDark) > 0, defaultDrawing) << "the focus frame";
        Close();
    }
}

// The narrowest the fitted columns get together; the grid takes the focus on a press; the
// program's paint handler runs after the grid painted (it paints over the cells).
TEST_F(PaintedSettings, SettingsTakeEffect) {
    Open({{QStringLiteral("a"), 1, 1}}, QSize(200, 160));
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 60);
    AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 60);
    AddColumn(QStringLiteral("rate"), QStringLiteral("比率"), 60);
    grid->SetAutoFitColWidths(true);
    const auto total = [&] {
        int w = 0;
        for (int i = 0; i < 3; ++i) w += grid->Columns()->Items(i)->Width();
        return w;
    };
    Grab();
    EXPECT_LE(total(), 200);
    grid->SetMinAutoFitWidth(450);
    EXPECT_GE(total(), 440) << "as wide as MinAutoFitWidth, the client being narrower";
    grid->SetMinAutoFitWidth(0);
    EXPECT_LE(total(), 200);
    grid->SetAutoFitColWidths(false);

    int paints = 0;
    grid->OnPaint = [&](grid::TKestCustomDBGrid* g) {
        ++paints;
        g->Canvas()->fillRect(QRect(0, 0, 3, 3), Qt::magenta);
    };
    const QImage img = Grab();
    EXPECT_GT(paints, 0);
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::magenta));
    grid->OnPaint = nullptr;

    // A press on a cell while another control has the focus brings the focus to the grid.
    grid->activateWindow();
    QWidget other(grid.get());
    other.setFocusPolicy(Qt::StrongFocus);
    other.setGeometry(0, 0, 2, 2);
    other.show();
    other.setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(grid->hasFocus());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, Cell(1, 0).center());
    EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Cell(1, 0).center());
}

// A check-box cell draws the box of its state: ticked, empty, or, for a null value (or one of
// neither list), nothing at all; the grid's grey glyph never shows in a cell, whatever it is.
TEST_F(PaintedSettings, ANullCheckBoxCellDrawsNoBoxWhateverTheGlyphs) {
    const struct {
        const char* how;
        std::optional<double> amount;
        bool box;
    } cases[] = {
        {"null", std::nullopt, false},
        {"checked", 1, true},
        {"unchecked", 0, true},
        {"in neither list", 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The cell looked at is on the second row, away from the current cell's marks.
        Open({{QStringLiteral("a"), 1, 1}, {QStringLiteral("b"), c.amount, 1}});
        grid::TKestColumn* column = AddColumn(QStringLiteral("amount"), QStringLiteral("选"), 40, DS::dsCheckBoxes);
        column->SetValueChecked(QStringLiteral("1"));
        column->SetValueUnchecked(QStringLiteral("0"));
        QPixmap magenta(grid->CheckGlyphs()->Gray().size());
        magenta.fill(Qt::magenta);
        {
            // The corner's colour is the transparent one.
            QPainter p(&magenta);
            p.setPen(Qt::white);
            p.drawPoint(0, magenta.height() - 1);
        }
        grid->CheckGlyphs()->SetGray(magenta);
        const QImage img = Grab();
        const QColor background = img.pixelColor(Cell(0, 1).topLeft() + QPoint(1, 1));
        const int drawn = CountPixels(img, Cell(0, 1).adjusted(1, 1, -1, -1), [&](QColor p) { return p != background; });
        EXPECT_EQ(drawn > 0, c.box) << drawn << " pixels drawn";
        EXPECT_EQ(CountPixels(img, Cell(0, 1), [](QColor p) { return p == QColor(Qt::magenta); }), 0);
        Close();
    }
}

}  // namespace
}  // namespace gridtest
