// What the user does to columns with the mouse: sizing them at their title borders (frozen
// ones included), sizing rows at the indicator, moving a column by its title, pressing title
// buttons and cycling sort markers; and what a width change does to the columns.
#include <QScrollBar>

#include "selection_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

using grid::TKestColumn;
using grid::TKestSortMarker;
using O = grid::TDBGridOption;
using OX = grid::TKestDBGridOption;

class ColumnMechanics : public SelectionGridTest {
protected:
    // The point on the title row right at the right border of a column.
    QPoint TitleBorder(int rawCol) const {
        const grid::TRect r = grid->CellRect(rawCol, 0);
        return QPoint(r.Right, r.Top + r.Height() / 2);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(Viewport(), Qt::LeftButton, mods, from);
        // In steps, as a hand moves a mouse.
        const QPoint mid = (from + to) / 2;
        QTest::mouseMove(Viewport(), mid);
        QTest::mouseMove(Viewport(), to);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, mods, to);
    }
    TKestColumn* Column(int i) const { return grid->Columns()->Items(i); }
    QStringList FieldOrder() const {
        QStringList names;
        for (int i = 0; i < grid->Columns()->Count(); ++i) names << Column(i)->FieldName();
        return names;
    }
    void SetOptionsEx(OX member, bool on) {
        grid::TKestDBGridOptions o = grid->OptionsEx();
        o.Set(member, on);
        grid->SetOptionsEx(o);
    }
    void SetOptions(O member, bool on) {
        grid::TDBGridOptions o = grid->Options();
        o.Set(member, on);
        grid->SetOptions(o);
    }
};

struct SizingCase {
    const char* name;
    int dx;       // how far the border is dragged
    int expected; // the name column's width afterwards
};

class BorderDrag : public ColumnMechanics, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(BorderDrag, SetsTheColumnWidthAndWritesItIntoTheColumn) {
    const SizingCase c = GetParam();
    Open(Names(3), QSize(420, 200));
    const QPoint border = TitleBorder(kNameCol);
    Drag(border, border + QPoint(c.dx, 0));
    EXPECT_EQ(grid->ColWidths(kNameCol), c.expected);
    EXPECT_EQ(Column(kNameCol)->Width(), c.expected);
    EXPECT_EQ(Column(kCheckCol)->Width(), 55);
    // Sizing is no click: the record and the ticks stay as they were.
    EXPECT_EQ(SelectedValues(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(grid->GridState(), grid::TGridState::gsNormal);
}

INSTANTIATE_TEST_SUITE_P(Table, BorderDrag,
                         ::testing::Values(SizingCase{"wider", 80, 305}, SizingCase{"narrower", -100, 125},
                                           // The line stops one pixel right of the column's start;
                                           // a width of one pixel is refused.
                                           SizingCase{"past_its_start", -400, 225}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColumnMechanics, WidthLimitsOfTheColumnBoundADraggedWidth) {
    Open(Names(3), QSize(420, 200));
    Column(kNameCol)->SetMaxWidth(260);
    Drag(TitleBorder(kNameCol), TitleBorder(kNameCol) + QPoint(100, 0));
    EXPECT_EQ(grid->ColWidths(kNameCol), 260);
    EXPECT_EQ(Column(kNameCol)->Width(), 260);
}

TEST_F(ColumnMechanics, FixedWidthAndMoneyColumnsKeepTheirWidthWhenDragged) {
    Open(Names(3), QSize(420, 200));
    Column(kNameCol)->SetFixedWidth(true);
    Drag(TitleBorder(kNameCol), TitleBorder(kNameCol) + QPoint(60, 0));
    EXPECT_EQ(Column(kNameCol)->Width(), 225);
    EXPECT_EQ(grid->ColWidths(kNameCol), 225);
}

TEST_F(ColumnMechanics, FrozenColumnIsSizedAtItsTitleAndNotBelow) {
    Open(Names(3), QSize(420, 200));
    grid->SetFrozenColCount(1);
    ASSERT_EQ(grid->FixedCols(), 1);
    const QPoint border = TitleBorder(kCheckCol);
    // The base sizes only scrollable columns: this border belongs to the frozen sizing.
    EXPECT_FALSE(grid->Sizing(border.x(), border.y()));
    EXPECT_TRUE(grid->FrozenSizing(border.x(), border.y()));
    EXPECT_FALSE(grid->FrozenSizing(border.x(), grid->CellRect(kCheckCol, 1).Top + 3));

    Drag(border, border + QPoint(30, 0));
    EXPECT_EQ(grid->ColWidths(kCheckCol), 85);
    EXPECT_EQ(Column(kCheckCol)->Width(), 85);
    EXPECT_EQ(grid->GridMouseState(), grid::TKestDBGridState::dgsNormal);

    // Down to one pixel or less leaves the width as it was.
    Drag(TitleBorder(kCheckCol), TitleBorder(kCheckCol) - QPoint(85, 0));
    EXPECT_EQ(Column(kCheckCol)->Width(), 85);
}

TEST_F(ColumnMechanics, RowsAreSizedAtTheIndicatorOnly) {
    // Rows of the font's height, and rows of two text lines: the user's height replaces both.
    for (const int lines : {0, 2}) {
        SCOPED_TRACE(lines);
        TearDown();
        SetUp();
        Open(Names(6), QSize(420, 260));
        SetOptions(O::dgIndicator, true);
        SetOptionsEx(OX::dghRowSizing, true);
        grid->SetRowLines(lines);
        const grid::TRect first = grid->CellRect(0, 1);
        const int before = grid->DefaultRowHeight();
        // On a data cell's lower border nothing is sized.
        const grid::TRect nameCell = grid->CellRect(kNameCol + 1, 1);
        EXPECT_FALSE(grid->Sizing(nameCell.Left + 10, nameCell.Bottom));
        Drag(QPoint(first.Left + 4, first.Bottom), QPoint(first.Left + 4, first.Bottom + 12));
        EXPECT_EQ(grid->RowHeight(), before + 12);
        EXPECT_EQ(grid->RowLines(), 0);
        // Every data row takes the new height at once, the rows below the sized one too.
        EXPECT_EQ(grid->DefaultRowHeight(), before + 12);
        const int firstRow = grid->TitleOffset();
        for (int r = firstRow + 1; r < firstRow + grid->DataLink()->RecordCount(); ++r)
            EXPECT_EQ(grid->RowHeights(r), before + 12) << "row " << r;
    }
}

TEST_F(ColumnMechanics, DraggingATitleMovesTheColumnAndTellsFromAndTo) {
    Open(Names(3), QSize(420, 200));
    std::vector<std::pair<int, int>> moves;
    grid->OnColumnMoved = [&](grid::TKestCustomDBGrid*, int from, int to) { moves.emplace_back(from, to); };
    grid->SetSelectedIndex(kNameCol);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, 0));
    QTest::mouseMove(Viewport(), CellCenter(kCheckCol, 0) - QPoint(10, 0));
    EXPECT_EQ(grid->MoveTarget(), kCheckCol);
    ASSERT_TRUE(grid->grab().save(testsupport::GrabPath(QStringLiteral("grid_column_moving.png"))));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, 0) - QPoint(10, 0));
    EXPECT_EQ(FieldOrder(), (QStringList{QStringLiteral("basename"), QStringLiteral("selected")}));
    ASSERT_TRUE(grid->grab().save(testsupport::GrabPath(QStringLiteral("grid_column_moved.png"))));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(grid->SelectedIndex(), 0) << "the current cell went with the dragged column, once";
    // The widths travel with their columns.
    EXPECT_EQ(grid->ColWidths(0), 225);
    EXPECT_EQ(grid->ColWidths(1), 55);
    // The record's tick is still on the check-box column, now the second.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(1, 2));
    list->Post();
    EXPECT_EQ(SelectedValues(), (std::vector<int>{0, 1, 0}));
}

TEST_F(ColumnMechanics, ColumnsStayInPlaceWithoutColumnDragOrColumnResize) {
    Open(Names(3), QSize(420, 200));
    SetOptionsEx(OX::dghColumnDrag, false);
    Drag(CellCenter(kNameCol, 0), CellCenter(kCheckCol, 0));
    SetOptionsEx(OX::dghColumnDrag, true);
    SetOptions(O::dgColumnResize, false);
    Drag(CellCenter(kNameCol, 0), CellCenter(kCheckCol, 0));
    // Without column resizing no border can be dragged either.
    Drag(TitleBorder(kNameCol), TitleBorder(kNameCol) + QPoint(50, 0));
    EXPECT_EQ(FieldOrder(), (QStringList{QStringLiteral("selected"), QStringLiteral("basename")}));
    EXPECT_EQ(Column(kNameCol)->Width(), 225);
}

TEST_F(ColumnMechanics, TitleButtonFiresOnlyWhenReleasedOnItsOwnTitle) {
    Open(Names(3), QSize(420, 200));
    Column(kNameCol)->Title()->SetTitleButton(true);
    std::vector<int> clicks;
    grid->OnTitleBtnClick = [&](grid::TKestCustomDBGrid*, int col, TKestColumn* c) {
        EXPECT_EQ(c, Column(col));
        clicks.push_back(col);
    };
    const QPoint title = CellCenter(kNameCol, 0);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(grid->PressedTitleColumn(), kNameCol);
    EXPECT_TRUE(grid->TitleButtonDown());
    // Over a data cell the button pops up; released there it does nothing.
    QTest::mouseMove(Viewport(), QPoint(title.x(), CellCenter(kNameCol, 2).y()));
    EXPECT_FALSE(grid->TitleButtonDown());
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(title.x(), CellCenter(kNameCol, 2).y()));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(grid->PressedTitleColumn(), -1);

    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(clicks, std::vector<int>{kNameCol});

    // The check column has no title button: a click there is a title click only.
    int titleClicks = 0;
    grid->OnTitleClick = [&](TKestColumn*) { ++titleClicks; };
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, 0));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(titleClicks, 1);

    // OnCheckButton may switch a title button off.
    grid->OnCheckButton = [](grid::TKestCustomDBGrid*, int, TKestColumn*, bool& enabled) { enabled = false; };
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ColumnMechanics, HeldTitleButtonDraggedSidewaysBecomesAColumnMove) {
    Open(Names(3), QSize(420, 200));
    Column(kNameCol)->Title()->SetTitleButton(true);
    int clicks = 0;
    grid->OnTitleBtnClick = [&](grid::TKestCustomDBGrid*, int, TKestColumn*) { ++clicks; };
    const QPoint title = CellCenter(kNameCol, 0);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, title);
    // Three pixels is still a click.
    QTest::mouseMove(Viewport(), title + QPoint(3, 0));
    EXPECT_EQ(grid->PressedTitleColumn(), kNameCol);
    QTest::mouseMove(Viewport(), CellCenter(kCheckCol, 0));
    EXPECT_EQ(grid->PressedTitleColumn(), -1);
    EXPECT_EQ(grid->GridState(), grid::TGridState::gsColMoving);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, 0));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(FieldOrder(), (QStringList{QStringLiteral("basename"), QStringLiteral("selected")}));
}

TEST_F(ColumnMechanics, AutoSortMarkingCyclesMarkersAndTellsAtOnceOrWhenCtrlIsReleased) {
    Open(Names(3), QSize(420, 200));
    SetOptionsEx(OX::dghAutoSortMarking, true);
    SetOptionsEx(OX::dghMultiSortMarking, true);
    for (int i = 0; i < 2; ++i) Column(i)->Title()->SetTitleButton(true);
    int told = 0;
    grid->OnSortMarkingChanged = [&](grid::TKestCustomDBGrid*) { ++told; };
    const auto markers = [&] {
        return std::vector<TKestSortMarker>{Column(0)->Title()->SortMarker(), Column(1)->Title()->SortMarker()};
    };

    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, 0));
    EXPECT_EQ(markers(), (std::vector<TKestSortMarker>{TKestSortMarker::smNone, TKestSortMarker::smDown}));
    EXPECT_EQ(told, 1);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, 0));
    EXPECT_EQ(markers(), (std::vector<TKestSortMarker>{TKestSortMarker::smNone, TKestSortMarker::smUp}));
    EXPECT_EQ(told, 2);

    // Ctrl+click adds a column to the markers; the change is told when Ctrl comes up.
    QTest::keyPress(Viewport(), Qt::Key_Control);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(kCheckCol, 0));
    EXPECT_EQ(markers(), (std::vector<TKestSortMarker>{TKestSortMarker::smDown, TKestSortMarker::smUp}));
    EXPECT_EQ(Column(0)->Title()->SortIndex(), 2);
    EXPECT_EQ(told, 2);
    QTest::keyRelease(Viewport(), Qt::Key_Control);
    EXPECT_EQ(told, 3);
    QTest::keyRelease(Viewport(), Qt::Key_Control);
    EXPECT_EQ(told, 3);

    // A plain click leaves that column the only one marked.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, 0));
    EXPECT_EQ(Column(1)->Title()->SortMarker(), TKestSortMarker::smNone);
    EXPECT_NE(Column(0)->Title()->SortMarker(), TKestSortMarker::smNone);
    grid->SetSortMarkedColumns();
    EXPECT_EQ(grid->SortMarkedColumns(), (grid::TKestColumnsList{} << Column(0)));

    // Without automatic marking the markers stay and nothing is told.
    SetOptionsEx(OX::dghAutoSortMarking, false);
    const auto before = markers();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, 0));
    EXPECT_EQ(markers(), before);
    EXPECT_EQ(told, 4);
}

// A freed column leaves no gap in the sort positions: the columns sorted after it move up, and
// the next column marked takes the position after the last.
TEST_F(ColumnMechanics, FreeingASortMarkedColumnRenumbersTheOthers) {
    Open(Names(3), QSize(520, 200));
    SetOptionsEx(OX::dghAutoSortMarking, true);
    SetOptionsEx(OX::dghMultiSortMarking, true);
    Column(kNameCol)->SetWidth(120);
    for (const char* caption : {"C", "D"}) {
        TKestColumn* c = grid->Columns()->Add();
        c->SetFieldName(QStringLiteral("basename"));
        c->Title()->SetCaption(QString::fromLatin1(caption));
        c->SetWidth(80);
    }
    for (int i = 0; i < 4; ++i) Column(i)->Title()->SetTitleButton(true);
    const auto ctrlClickTitle = [&](int col) {
        QTest::keyPress(Viewport(), Qt::Key_Control);
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(col, 0));
        QTest::keyRelease(Viewport(), Qt::Key_Control);
    };
    for (int i = 0; i < 3; ++i) ctrlClickTitle(i);
    TKestColumn* a = Column(0);
    TKestColumn* c = Column(2);
    TKestColumn* d = Column(3);
    ASSERT_EQ(c->Title()->SortIndex(), 3);

    grid->Columns()->Delete(1);
    EXPECT_EQ(a->Title()->SortIndex(), 1);
    EXPECT_EQ(c->Title()->SortIndex(), 2);
    ctrlClickTitle(2);
    EXPECT_EQ(d->Title()->SortIndex(), 3);
    EXPECT_EQ(grid->SortMarkedColumns(), (grid::TKestColumnsList{} << a << c << d));
    // Clearing the collection renumbers on the way and leaves no marked column behind.
    grid->Columns()->Clear();
    EXPECT_TRUE(grid->SortMarkedColumns().isEmpty());
}

// ---- fitting the columns to the client width ----------------------------------------------------

class AutoFit : public ColumnMechanics {
protected:
    void SetUp() override {
        ColumnMechanics::SetUp();
        Open(Names(3), QSize(420, 200));
        grid->SetAutoFitColWidths(true);
    }
    // The width the columns share: the client less one pixel per column line.
    int Available() const { return grid->ClientWidth() - 2; }
    int Share(int base, int total) const { return (base * Available() + total / 2) / total; }
};

TEST_F(AutoFit, VisibleColumnsShareTheClientWidthByTheirBaseWidths) {
    EXPECT_EQ(grid->horizontalScrollBar()->isVisible(), false);
    EXPECT_EQ(Column(kCheckCol)->Width(), Share(55, 280));
    EXPECT_EQ(Column(kCheckCol)->Width() + Column(kNameCol)->Width(), Available());
    EXPECT_EQ(grid->ColWidths(kNameCol), Column(kNameCol)->Width());
    // A wider grid stretches them again.
    grid->resize(600, 200);
    QApplication::processEvents();
    EXPECT_EQ(Column(kCheckCol)->Width(), Share(55, 280));
    EXPECT_EQ(Column(kCheckCol)->Width() + Column(kNameCol)->Width(), Available());
}

TEST_F(AutoFit, AColumnStoppedByItsMaximumLeavesTheRestToTheOthers) {
    Column(kNameCol)->SetMaxWidth(250);
    grid->LayoutChanged();
    EXPECT_EQ(Column(kNameCol)->Width(), 250);
    EXPECT_EQ(Column(kCheckCol)->Width(), Available() - 250);
    // A column outside the fitting keeps its width; the others share what is left.
    Column(kNameCol)->SetMaxWidth(0);
    Column(kNameCol)->SetAutoFitColWidth(false);
    Column(kNameCol)->SetWidth(100);
    grid->LayoutChanged();
    EXPECT_EQ(Column(kNameCol)->Width(), 100);
    EXPECT_EQ(Column(kCheckCol)->Width(), Available() - 100);
}

TEST_F(AutoFit, ADraggedBorderMovesShareFromTheRightNeighbour) {
    const int before = Column(kCheckCol)->Width();
    Drag(TitleBorder(kCheckCol), TitleBorder(kCheckCol) + QPoint(40, 0));
    EXPECT_NEAR(Column(kCheckCol)->Width(), before + 40, 1);
    EXPECT_EQ(Column(kCheckCol)->Width() + Column(kNameCol)->Width(), Available());
    EXPECT_EQ(Column(kCheckCol)->InitWidth() + Column(kNameCol)->InitWidth(), 280);
}

TEST_F(AutoFit, SwitchingOffGivesBackTheBaseWidthsAndTheHorizontalBar) {
    grid->SetAutoFitColWidths(false);
    EXPECT_EQ(Column(kCheckCol)->Width(), 55);
    EXPECT_EQ(Column(kNameCol)->Width(), 225);
    EXPECT_EQ(grid->ColWidths(kNameCol), 225);
    EXPECT_EQ(grid->ScrollBars(), grid::TScrollStyle::ssHorizontal);
}

TEST_F(AutoFit, TheLastFreeColumnAbsorbsWhatRoundingLeaves) {
    grid->SetAutoFitColWidths(false);
    Column(kCheckCol)->SetWidth(100);
    Column(kNameCol)->SetWidth(100);
    // Equal shares of an odd width both round up: one pixel too many unless the last gives it back.
    if (Available() % 2 == 0) grid->resize(grid->width() + 1, grid->height());
    QApplication::processEvents();
    ASSERT_EQ(Available() % 2, 1);
    grid->SetAutoFitColWidths(true);
    EXPECT_EQ(Column(kCheckCol)->Width(), (Available() + 1) / 2);
    EXPECT_EQ(Column(kCheckCol)->Width() + Column(kNameCol)->Width(), Available());
}

}  // namespace
}  // namespace gridtest
