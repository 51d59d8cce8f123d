// The grid as constructed, its option sets, and the errors of its properties.
#include "grid/grid_errors.h"
#include "grid/velm_db_grid.h"
#include "selection_grid_fixture.h"

namespace gridtest {
namespace {

// The option sets are compared as whole integers, so a single member added to or dropped from a
// default set fails here.
TEST(GridDefaults, AreThoseTheFormRelievesOn) {
    grid::TVelmDBGrid g;
    EXPECT_EQ(g.Options().ToInt(), 3317u);
    EXPECT_EQ(g.OptionsEx().ToInt(), 50273u);
    EXPECT_EQ(g.AllowedOperations().ToInt(), 15u);
    EXPECT_EQ(g.RowDoubleColor(), 15724519);
    // A TColor keeps red in its lowest byte: 15724519 is 0xEFEFE7, so red is 0xE7 = 231 and green
    // and blue are 0xEF = 239.
    EXPECT_EQ(grid::ColorToQColor(g.RowDoubleColor()), QColor(231, 239, 239));
    EXPECT_EQ(g.FooterColor(), 14543080);
    EXPECT_EQ(g.EditButtonShortCut(), 0x8028);
    EXPECT_EQ(g.EditButtonShortCut(), grid::ShortCut(grid::vk::VK_DOWN, {grid::TShiftStateItem::ssAlt}));
    EXPECT_EQ(g.FooterRowCount(), 1);
    EXPECT_EQ(g.IndicatorOffset(), 0);
    EXPECT_EQ(g.TitleOffset(), 1);
    EXPECT_EQ(g.Columns()->State(), grid::TDBGridColumnsState::csDefault);
}

TEST(GridProperties, RefuseAnIndicatorNarrowerThanTwoAndNegativeFrozenCounts) {
    grid::TVelmDBGrid g;
    try {
        g.SetIndicatorBarWidth(1);
        // Without this, a setter that ignored the value silently would pass, since the width would
        // still read 11.
        ADD_FAILURE() << "accepted";
    } catch (const grid::EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Indicator bar width cannot less than 2"));
    }
    EXPECT_EQ(g.IndicatorBarWidth(), 11);
    // Unlike the width, a negative count must not throw: an exception here would fail the test.
    g.SetFrozenColCount(-1);
    EXPECT_EQ(g.FrozenColCount(), 0);
}

TEST_F(SelectionGridTest, TheIndicatorColumnShiftsRawColumnsAndMarksTheCurrentRecord) {
    Open(Names(3));
    grid->SetOptions(grid->Options() | grid::TDBGridOptions{grid::TDBGridOption::dgIndicator});
    EXPECT_EQ(grid->IndicatorOffset(), 1);
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->ColWidth(0), 11);
    EXPECT_EQ(grid->FixedCols(), 1);
    // Plain subtraction of the offset would give -1 for the indicator, so callers cannot recognise
    // it by a negative result. The other direction adds the offset: 1 + 1 = 2.
    EXPECT_EQ(grid->RawToDataColumn(0), 0);
    EXPECT_EQ(grid->DataToRawColumn(1), 2);
    // A click on the check cell still ticks the record of its row.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(1, 2));
    // Row 2 of the grid is the second record, as row 0 holds the titles and RecNo counts from 1.
    EXPECT_EQ(list->RecNo(), 2);
    EXPECT_TRUE(Selected()->AsBoolean());
    list->Cancel();
}

TEST_F(SelectionGridTest, WithoutTitlesTheFirstRowIsData) {
    Open(Names(3));
    grid::TDBGridOptions o = grid->Options();
    o.Exclude(grid::TDBGridOption::dgTitles);
    grid->SetOptions(o);
    EXPECT_EQ(grid->TitleOffset(), 0);
    EXPECT_EQ(grid->FixedRows(), 0);
    // With neither titles nor indicator, cell (0, 0) is already the check cell of the first
    // record.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(0, 0));
    EXPECT_EQ(list->RecNo(), 1);
    EXPECT_TRUE(Selected()->AsBoolean());
    list->Cancel();
}

}  // namespace
}  // namespace gridtest
