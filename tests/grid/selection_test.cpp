// Selecting records, cell rectangles and whole columns of a multi-select grid with keys and
// mouse drags, and deleting the selected records.
#include <QTimerEvent>

#include "grid/kest_resources.h"
#include "selection_grid_fixture.h"

namespace gridtest {
namespace {

using O = grid::TDBGridOption;
using ST = grid::TKestDBGridSelectionType;

class Selecting : public SelectionGridTest {
protected:
    void OpenMulti(bool rowSelect, bool indicator, int records = 8) {
        Open(Names(records), QSize(420, 260));
        grid::TDBGridOptions o = grid->Options();
        o.Include(O::dgMultiSelect);
        o.Set(O::dgRowSelect, rowSelect);
        o.Set(O::dgIndicator, indicator);
        grid->SetOptions(o);
        QApplication::processEvents();
    }
    std::vector<int> Rows() const {
        std::vector<int> rows;
        for (int i = 0; i < grid->SelectedRows().Count(); ++i) rows.push_back(grid->SelectedRows().Items(i));
        return rows;
    }
    QStringList RecordNames() const {
        QStringList names;
        for (list->First(); !list->Eof(); list->Next()) names << list->FieldByName(QStringLiteral("basename"))->AsString();
        return names;
    }
    // Whether the cell of data column c on record b counts as selected.
    bool Cell(int c, int b) const { return grid->GridSelection().DataCellSelected(c, b); }
};

TEST_F(Selecting, ShiftArrowsSelectRecordsAndStepBackUnselects) {
    OpenMulti(true, false);
    QTest::keyClick(Viewport(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Viewport(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Rows(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstRecordBookmarks);
    QTest::keyClick(Viewport(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Rows(), (std::vector<int>{1, 2}));
    // A plain move clears the selection.
    QTest::keyClick(Viewport(), Qt::Key_Down);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstNon);
}

TEST_F(Selecting, IndicatorClicksAndDragsSelectRecords) {
    OpenMulti(false, true);
    QTest::mouseMove(Viewport(), CellCenter(0, 2));
    EXPECT_EQ(Viewport()->cursor().hotSpot(), grid::RowSelectCursor().hotSpot());
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(0, 2));
    EXPECT_EQ(Rows(), std::vector<int>{2});
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(0, 4));
    EXPECT_EQ(Rows(), (std::vector<int>{2, 4}));
    // Ctrl+click on a selected record unselects it.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(0, 2));
    EXPECT_EQ(Rows(), std::vector<int>{4});
    // A drag down the indicator selects the records passed over, and only those.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCenter(0, 1));
    QTest::mouseMove(Viewport(), CellCenter(0, 2));
    QTest::mouseMove(Viewport(), CellCenter(0, 3));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCenter(0, 3));
    EXPECT_EQ(Rows(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid->GridMouseState(), grid::TKestDBGridState::dgsNormal);
}

TEST_F(Selecting, CtrlDeleteRemovesEverySelectedRecordAndNoOther) {
    OpenMulti(true, false);
    grid::TDBGridOptions o = grid->Options();
    o.Exclude(O::dgConfirmDelete);
    grid->SetOptions(o);
    grid->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopDelete});
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(1, 2));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(1, 5));
    ASSERT_EQ(Rows(), (std::vector<int>{2, 5}));
    QTest::keyClick(Viewport(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(RecordNames(), (QStringList{QStringLiteral("资料1"), QStringLiteral("资料3"), QStringLiteral("资料4"),
                                    QStringLiteral("资料6"), QStringLiteral("资料7"), QStringLiteral("资料8")}));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstNon);
}

TEST_F(Selecting, ShiftKeysAndADragStretchACellRectangle) {
    OpenMulti(false, false);
    QTest::keyClick(Viewport(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Viewport(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstRectangle);
    EXPECT_TRUE(Cell(0, 1) && Cell(1, 1) && Cell(0, 2) && Cell(1, 2));
    EXPECT_FALSE(Cell(0, 3));

    // A press starts a new rectangle; dragging stretches it.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCenter(0, 3));
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstNon);  // one cell is no selection
    QTest::mouseMove(Viewport(), CellCenter(0, 4));
    QTest::mouseMove(Viewport(), CellCenter(1, 5));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCenter(1, 5));
    ASSERT_EQ(grid->GridSelection().SelectionType(), ST::gstRectangle);
    EXPECT_EQ(grid->GridSelection().Rect().TopRow(), 3);
    EXPECT_EQ(grid->GridSelection().Rect().BottomRow(), 5);
    EXPECT_EQ(grid->GridSelection().Rect().LeftCol(), 0);
    EXPECT_EQ(grid->GridSelection().Rect().RightCol(), 1);
    EXPECT_FALSE(Cell(0, 2));
    ASSERT_TRUE(grid->grab().save(QStringLiteral("/tmp/grid_rectangle_selection.png")));
}

TEST_F(Selecting, ColumnsAreSelectedAtTheLowestBandOfTheirTitles) {
    OpenMulti(false, false);
    const auto band = [&](int col) {
        const grid::TRect r = grid->CellRect(col, 0);
        return QPoint(r.Left + r.Width() / 2, r.Bottom - 2);
    };
    QTest::mouseMove(Viewport(), band(1));
    EXPECT_EQ(Viewport()->cursor().pixmap().cacheKey(), grid::ColSelectCursor().pixmap().cacheKey());
    // Above the band a press is a title press.
    QTest::mouseMove(Viewport(), band(1) - QPoint(0, 8));
    EXPECT_NE(Viewport()->cursor().pixmap().cacheKey(), grid::ColSelectCursor().pixmap().cacheKey());
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, band(1));
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstColumns);
    EXPECT_TRUE(Cell(1, 1) && Cell(1, 8));
    EXPECT_FALSE(Cell(0, 1));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, band(0));
    EXPECT_TRUE(Cell(0, 1) && Cell(1, 1));
    // Ctrl+click takes a column out again.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, band(1));
    EXPECT_TRUE(Cell(0, 1));
    EXPECT_FALSE(Cell(1, 1));
}


TEST_F(Selecting, BelowTheRecordsTheTimerKeepsSelectingFasterTheFartherOut) {
    OpenMulti(false, true, 40);
    const grid::TRect data = grid->DataRect();
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCenter(0, 1));
    // Ten pixels below the last record: a record a tick, every 200 - 15 x 10 ms.
    QTest::mouseMove(Viewport(), QPoint(5, data.Bottom + 9));
    EXPECT_TRUE(grid->AutoScrolling());
    EXPECT_EQ(grid->AutoScrollInterval(), 50);
    const size_t before = Rows().size();
    QTimerEvent tick(grid->AutoScrollTimerId());
    QApplication::sendEvent(grid.get(), &tick);
    QApplication::sendEvent(grid.get(), &tick);
    EXPECT_EQ(Rows().size(), before + 2);
    EXPECT_EQ(Rows().front(), 1);
    EXPECT_EQ(Rows().back(), list->RecNo());
    // Thirty pixels out: five records a tick and no waiting.
    QTest::mouseMove(Viewport(), QPoint(5, data.Bottom + 29));
    EXPECT_EQ(grid->AutoScrollInterval(), 0);
    // Back over the records' cells the timer stops.
    QTest::mouseMove(Viewport(), CellCenter(1, 3));
    EXPECT_FALSE(grid->AutoScrolling());
    QTest::mouseMove(Viewport(), QPoint(5, data.Bottom + 9));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(5, data.Bottom + 9));
    EXPECT_FALSE(grid->AutoScrolling());
}

TEST(SelectionColumns, ShiftExtendsFromTheAnchorAndShrinksWhatTheLastExtensionTook) {
    grid::TVelmDBGrid g;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) g.Columns()->Add()->SetFieldName(QString::fromLatin1(name));
    g.Columns()->Items(1)->SetVisible(false);  // B
    grid::TKestDBGridSelectionCols& cols = g.GridSelection().Columns();
    const auto selected = [&] {
        QString names;
        for (grid::TKestColumn* c : cols) names += c->FieldName();
        return names;
    };
    const auto col = [&](int i) { return g.Columns()->Items(i); };
    cols.Select(col(2), false);
    cols.SelectShift(col(4), false);
    EXPECT_EQ(selected(), QStringLiteral("CDE"));
    cols.SelectShift(col(3), false);
    EXPECT_EQ(selected(), QStringLiteral("CD"));
    // Past the anchor: D goes, A comes; the hidden B is never added.
    cols.SelectShift(col(0), false);
    EXPECT_EQ(selected(), QStringLiteral("AC"));
    EXPECT_EQ(g.GridSelection().SelectionType(), ST::gstColumns);

    // An anchor a Ctrl click just unselected makes an extension by anchor unselect the range.
    cols.Select(col(3), false);
    cols.SelectShift(col(5), false);
    cols.InvertSelect(col(4));
    EXPECT_EQ(selected(), QStringLiteral("DF"));
    cols.SelectShift(col(5), true);
    EXPECT_EQ(selected(), QStringLiteral("D"));
}

}  // namespace
}  // namespace gridtest
