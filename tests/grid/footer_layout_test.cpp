// The footer row sits inside the client area at the bottom of the grid, at every height:
// one pitch high without full drawing, between 0.8 and 1.8 pitches with it, and no room
// that could show another record is left to the filler row.
#include <cmath>

#include "selection_grid_fixture.h"

namespace gridtest {
namespace {

struct FooterCase {
    int records;
    bool fullDraw;
    friend void PrintTo(const FooterCase& c, std::ostream* os) {
        *os << c.records << " records, " << (c.fullDraw ? "full drawing" : "plain");
    }
};

class FooterLayout : public SelectionGridTest, public ::testing::WithParamInterface<FooterCase> {
protected:
    // Top of a row in the viewport, its grid lines counted (rows are not scrolled here).
    int RowTop(int row) const {
        int y = 0;
        for (int r = 0; r < row; ++r) y += grid->RowHeights(r) + grid->GridLineWidth();
        return y;
    }
};

TEST_P(FooterLayout, InsideTheClientAreaFromOneToThreePitchesAboveTheLeast) {
    const FooterCase c = GetParam();
    Open(Names(c.records), QSize(320, 200));
    grid::TKestDBGridOptions ox = grid->OptionsEx();
    ox.Set(grid::TKestDBGridOption::dghFullDraw, c.fullDraw);
    grid->SetOptionsEx(ox);
    grid->SetShowCalcRow(true);
    const int pitch = grid->DefaultRowHeight() + grid->GridLineWidth();
    const int least = int(std::ceil(0.8 * pitch)), most = int(std::floor(1.8 * pitch));
    const int title = grid->RowHeights(0) + grid->GridLineWidth();
    const int lowest = title + pitch + (c.fullDraw ? least : pitch) + grid->GridLineWidth();
    const int frame = grid->height() - grid->ClientHeight();
    for (int height = lowest; height <= lowest + 3 * pitch; ++height) {
        SCOPED_TRACE(height);
        grid->resize(320, height + frame);
        ASSERT_EQ(grid->ClientHeight(), height);
        const int footer = grid->RowCount() - grid->FooterRowCount();
        const int share = grid->RowHeights(footer);
        EXPECT_EQ(RowTop(footer) + share, height);  // ends at the bottom edge, not below it
        if (c.fullDraw) {
            EXPECT_GE(share, least);
            EXPECT_LE(share, most);
        } else {
            EXPECT_EQ(share, pitch);
        }
        const int dataRows = grid->DataRowCount();
        EXPECT_EQ(grid->VisibleDataRowCount(), dataRows);
        EXPECT_EQ(grid->DataLink()->RecordCount(), std::min(std::max(c.records, 0), dataRows));
        // A record that could have shown is not hidden behind the filler.
        const int filler = grid->RowHeights(footer - 1);
        if (c.records > dataRows) {
            EXPECT_LT(filler + share - (c.fullDraw ? least : pitch), pitch);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FooterLayout,
                         ::testing::Values(FooterCase{40, true}, FooterCase{40, false}, FooterCase{3, true},
                                           FooterCase{0, true}, FooterCase{0, false}));

// The case of the report: a row pitch of 19 and viewports of 234 to 260 pixels.
TEST_F(SelectionGridTest, TheFooterOfAFullGridStaysInsideAtTheReportedHeights) {
    Open(Names(40), QSize(320, 200));
    grid->SetShowCalcRow(true);
    const int frame = grid->height() - grid->ClientHeight();
    const int pitch = grid->DefaultRowHeight() + grid->GridLineWidth();
    for (int height = 234; height <= 260; ++height) {
        SCOPED_TRACE(height);
        grid->resize(320, height + frame);
        const int footer = grid->RowCount() - 1;
        EXPECT_EQ(grid->CellRect(1, footer).Bottom, height);
        EXPECT_LE(grid->RowHeights(footer), 1.8 * pitch);
        EXPECT_EQ(grid->VisibleRowCount(), grid->RowCount() - 1);  // every row below the title whole
    }
}

}  // namespace
}  // namespace gridtest
