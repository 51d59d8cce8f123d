// Rows, heights and the vertical bar follow the record count and the grid's height.
#include <QFontMetrics>
#include <QScrollBar>
#include <utility>

#include "selection_grid_fixture.h"

namespace gridtest {
namespace {

struct SizeCase {
    int records;
    int height;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.records << " records, " << c.height << "px"; }
};

class RowCountFollows : public SelectionGridTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RowCountFollows, RecordCountAndHeight) {
    const SizeCase c = GetParam();
    Open(Names(c.records), QSize(320, c.height));
    const int pitch = grid->DefaultRowHeight() + 1;
    const int titleExtent = grid->RowHeights(0) + 1;
    const int client = grid->ClientHeight();
    // Rows that fit whole below the title; the last grid line may touch the bottom edge.
    const int fit = (client + 1 - titleExtent) / pitch;
    const int leftover = client - (titleExtent + fit * pitch);
    // When the rows fill the client area exactly, the last one gives way to the filler and the
    // footer, whose grid lines need the room.
    const int dataRows = std::min(c.records, leftover == 0 || leftover == -1 ? fit - 1 : fit);
    const int rowCount = 1 + dataRows + 2;
    if (c.records == 0) {
        EXPECT_EQ(grid->RowCount(), 4);  // title, one empty data row, filler, footer
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), grid->verticalScrollBar()->minimum());
        return;
    }
    EXPECT_EQ(grid->RowCount(), rowCount);
    EXPECT_EQ(grid->DataRowCount(), dataRows);
    EXPECT_EQ(grid->DataLink()->RecordCount(), dataRows);
    EXPECT_EQ(grid->VisibleDataRowCount(), dataRows);
    const grid::TScrollInfo info = grid->GetScrollInfo();
    EXPECT_EQ(info.nMin, 1);
    EXPECT_EQ(info.nPage, dataRows);
    EXPECT_EQ(info.nMax, c.records + dataRows - 1);
    EXPECT_EQ(info.nPos, 1);
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), c.records);
}

INSTANTIATE_TEST_SUITE_P(Table, RowCountFollows,
                         ::testing::Values(SizeCase{0, 200}, SizeCase{3, 200}, SizeCase{3, 400},
                                           SizeCase{40, 160}, SizeCase{40, 300}, SizeCase{40, 249},
                                           SizeCase{40, 250}));

TEST_F(SelectionGridTest, RowHeightsComeFromTheFontsAndTheTitleRowFromTitleHeight) {
    Open(Names(3));
    const QFontMetrics cells(grid->font());
    EXPECT_EQ(grid->DefaultRowHeight(), cells.height() + 3 + 1);
    const QFontMetrics titles(grid->TitleFont());
    EXPECT_EQ(grid->RowHeights(0), 16 + 2 + titles.leading() + 1);
    EXPECT_EQ(grid->ColWidth(0), 55);
    EXPECT_EQ(grid->ColWidth(1), 225);
    EXPECT_EQ(grid->FixedCols(), 0);
}

// With rows fitted to the text a row height set between whole lines holds whole lines: up to
// half a line more is dropped, more than half gives one line more, less than a line is one.
TEST_F(SelectionGridTest, RowsFittedToTheTextHoldWholeLines) {
    Open(Names(3));
    using OX = grid::TKestDBGridOption;
    const int line = QFontMetrics(grid->font()).height();
    const int base = grid->DefaultRowHeight() - line;
    const struct {
        const char* how;
        double lines;
        int fitted;
    } rows[] = {{"1.4 lines", 1.4, 1}, {"1.6 lines", 1.6, 2}, {"0.4 lines", 0.4, 1}, {"2.3 lines", 2.3, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        grid::TKestDBGridOptions ox = grid->OptionsEx();
        ox.Exclude(OX::dghFitRowHeightToText);
        grid->SetOptionsEx(ox);
        grid->SetRowLines(0);
        grid->SetRowHeight(base + int(row.lines * line + 0.5));
        ox.Include(OX::dghFitRowHeightToText);
        grid->SetOptionsEx(ox);
        EXPECT_EQ(grid->DefaultRowHeight(), row.fitted * line + base);
    }
}

TEST_F(SelectionGridTest, GrowingTheGridShowsMoreRecordsAndMovesTheBarPage) {
    Open(Names(40), QSize(320, 160));
    const int before = grid->VisibleDataRowCount();
    grid->resize(320, 400);
    QApplication::processEvents();
    EXPECT_GT(grid->VisibleDataRowCount(), before);
    EXPECT_EQ(grid->GetScrollInfo().nPage, grid->VisibleDataRowCount());
    EXPECT_EQ(grid->DataLink()->RecordCount(), grid->VisibleDataRowCount());
}

TEST_F(SelectionGridTest, TheVerticalBarFollowsTheRecordAndItsThumbMovesThereOnce) {
    Open(Names(40), QSize(320, 200));
    list->SetRecNo(17);
    EXPECT_EQ(grid->GetScrollInfo().nPos, 17);
    EXPECT_EQ(grid->Row(), grid->TitleOffset() + grid->DataLink()->ActiveRecord());

    QScrollBar* bar = grid->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(2);
    bar->setSliderDown(false);
    EXPECT_EQ(list->RecNo(), 2);
    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    bar->setSliderDown(false);
    EXPECT_EQ(list->RecNo(), 30);
    EXPECT_EQ(grid->GetScrollInfo().nPos, 30);

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(list->RecNo(), 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // to the record below the last visible one
    EXPECT_EQ(list->RecNo(), grid->VisibleDataRowCount() + 1);

    // A bar the program hides has an empty range; shown again it follows the records.
    grid->VertScrollBar()->SetVisible(false);
    EXPECT_EQ(bar->maximum(), bar->minimum());
    grid->VertScrollBar()->SetVisible(true);
    EXPECT_GT(bar->maximum(), bar->minimum());
    EXPECT_EQ(grid->GetScrollInfo().nPos, list->RecNo());
}

TEST_F(SelectionGridTest, HidingAColumnAtRunTimeTakesEffectAtOnce) {
    Open(Names(3));
    grid->Columns()->Items(1)->SetWidth(150);
    EXPECT_EQ(grid->ColWidth(1), 150);
    grid->Columns()->Items(0)->SetVisible(false);
    EXPECT_EQ(grid->ColWidth(0), -1);
    EXPECT_EQ(grid->FixedCols(), 1);  // a hidden first column counts as fixed
    grid->Columns()->Items(0)->SetVisible(true);
    EXPECT_EQ(grid->ColWidth(0), 55);
    EXPECT_EQ(grid->FixedCols(), 0);
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

TEST_F(SelectionGridTest, TheHorizontalBarScrollsByWholeColumns) {
    Open(Names(3), QSize(200, 200));
    QScrollBar* bar = grid->horizontalScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 1);
    bar->setValue(1);
    EXPECT_EQ(grid->LeftCol(), 1);
    EXPECT_TRUE(grid->CellRect(0, 1).IsEmpty());
    EXPECT_EQ(grid->CellRect(1, 1).Left, 0);
    // Moving to the first column brings it back into view.
    QTest::keyClick(Viewport(), Qt::Key_Right);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    QTest::keyClick(Viewport(), Qt::Key_Home);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(grid->LeftCol(), 0);
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

// Reopening a list during a bulk load (controls disabled) rebuilds its fields: the grid must
// bind its columns to the new fields, never keep reading the destroyed ones.
TEST_F(SelectionGridTest, ReopeningTheDataSetWithControlsDisabledRebindsTheColumns) {
    Open(Names(3));
    list->DisableControls();
    list->Close();
    list->AddFieldDef(QStringLiteral("extra"), data::TFieldType::ftString, 10);
    list->CreateDataSet();
    list->Append();
    list->FieldByName(QStringLiteral("selected"))->SetAsBoolean(true);
    list->FieldByName(QStringLiteral("basename"))->SetAsString(QStringLiteral("新资料"));
    list->Post();
    list->EnableControls();
    EXPECT_EQ(grid->Columns()->Items(0)->Field(), list->FieldByName(QStringLiteral("selected")));
    EXPECT_EQ(grid->Columns()->Items(1)->Field(), list->FieldByName(QStringLiteral("basename")));
    EXPECT_EQ(grid->Columns()->Items(1)->DisplayText(), QStringLiteral("新资料"));
    EXPECT_EQ(grid->DataLink()->RecordCount(), 1);
    grid->viewport()->grab();  // paints every cell through the columns
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

// A grid whose view goes back to the left edge, and is painted at once, whenever its top row
// moves, as a platform grid may do while the rows are counted again.
class SnappingGrid : public grid::TVelmDBGrid {
public:
    bool snap = false;

protected:
    void TopLeftChanged() override {
        TVelmDBGrid::TopLeftChanged();
        if (!std::exchange(snap, false)) return;
        SetLeftCol(FixedCols());
        viewport()->repaint();
    }
};

TEST(RowSelectLayout, KeepsTheViewScrolledSidewaysAndPaintsNothingMeanwhile) {
    const auto list = MakeSelectionList(Names(40));
    data::TDataSource source(list.get());
    SnappingGrid g;
    for (const char* f : {"selected", "basename"}) {
        grid::TKestColumn* c = g.Columns()->Add();
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(150);
    }
    g.SetOptions(g.Options() | grid::TDBGridOptions{grid::TDBGridOption::dgRowSelect});
    g.SetDataSource(&source);
    g.resize(200, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    int paints = 0;
    g.OnPaint = [&](auto*) { ++paints; };
    g.horizontalScrollBar()->setValue(1);
    ASSERT_EQ(g.LeftCol(), 1);
    // The layout puts the first data row back on top, which moves the view.
    g.SetTopRow(g.FixedRows() + 1);
    g.snap = true;
    g.SetTitleHeight(20);
    EXPECT_FALSE(g.snap) << "the top row did not move";
    EXPECT_EQ(g.LeftCol(), 1);
    EXPECT_EQ(paints, 0);
    g.viewport()->repaint();
    EXPECT_EQ(paints, 1) << "painting resumes after the layout";
}

}  // namespace
}  // namespace gridtest
