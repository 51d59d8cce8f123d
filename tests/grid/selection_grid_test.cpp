// The selection lists of the main form: ticking with the mouse and the keyboard, and what
// the grid must never do to the list (add, remove, or change the read-only name).
#include <functional>

#include "grid/kest_resources.h"
#include "selection_grid_fixture.h"
#include "watchdog.h"

namespace gridtest {
namespace {

using data::TDataSetState;

// Raw row 0 is the title, so in a list that has not scrolled record n stands at raw row
// kFirstDataRow + n - 1.
constexpr int kFirstDataRow = 1;

// The click goes to raw row 3, which is record 3. It makes that record current and ticks it, but
// leaves it in the edit state; the tick is stored when Next moves off the record.
TEST_F(SelectionGridTest, ClickOnCheckCellFlipsThatRecordAndTheNextMovePostsIt) {
    Open(Names(4));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, kFirstDataRow + 2));
    EXPECT_EQ(list->RecNo(), 3);
    EXPECT_EQ(list->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(Selected()->AsBoolean());

    list->Next();
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(SelectedValues(), (std::vector<int>{0, 0, 1, 0}));
}

// Post at the end stores record 2 alone. The 1 read for record 1 therefore proves that the second
// click posted the first tick before it moved on.
TEST_F(SelectionGridTest, ClickOnAnotherRowPostsThePendingTickFirst) {
    Open(Names(3));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, kFirstDataRow));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, kFirstDataRow + 1));
    EXPECT_EQ(list->RecNo(), 2);
    list->Post();
    EXPECT_EQ(SelectedValues(), (std::vector<int>{1, 1, 0}));
}

// A tick needs the press and the release on the same cell. The first pair differs in the row, the
// second in the column.
TEST_F(SelectionGridTest, PressOnOneCellAndReleaseOnAnotherChangesNothing) {
    Open(Names(3));
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, kFirstDataRow + 1));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, kFirstDataRow + 2));
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, kFirstDataRow));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, kFirstDataRow));
    EXPECT_NE(list->State(), TDataSetState::dsEdit);
    EXPECT_EQ(SelectedValues(), (std::vector<int>{0, 0, 0}));
}

TEST_F(SelectionGridTest, ClickOnTheNameColumnOnlyMovesTheRecord) {
    Open(Names(3));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, kFirstDataRow + 1));
    EXPECT_EQ(list->RecNo(), 2);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(SelectedValues(), (std::vector<int>{0, 0, 0}));
}

// The clicked record starts at 资料2, the middle item. Plain clicks go on to 资料3 and wrap round to
// 资料1; Shift+clicks go back from 资料1 over the start of the list to 资料3 and then to 资料2.
TEST_F(SelectionGridTest, ShiftClickStepsAListCellBackwardsAndAPlainClickForwards) {
    Open(Names(3));
    // The name cell as a three-item list with pictures that a click steps.
    grid::TKestImageList pictures(16, 16);
    grid::TKestColumn* name = grid->Columns()->Items(kNameCol);
    // Open makes this column read-only, and here its cell has to take new values.
    name->SetReadOnly(false);
    name->SetDblClickNextValue(true);
    const QStringList items{QStringLiteral("资料1"), QStringLiteral("资料2"), QStringLiteral("资料3")};
    name->SetKeyList(&items);
    name->SetImageList(&pictures);
    const auto nameOf = [&] { return list->FieldByName(QStringLiteral("basename"))->AsString(); };
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, kFirstDataRow + 1));
    EXPECT_EQ(nameOf(), QStringLiteral("资料3"));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kNameCol, kFirstDataRow + 1));
    EXPECT_EQ(nameOf(), QStringLiteral("资料1"));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(kNameCol, kFirstDataRow + 1));
    EXPECT_EQ(nameOf(), QStringLiteral("资料3"));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(kNameCol, kFirstDataRow + 1));
    EXPECT_EQ(nameOf(), QStringLiteral("资料2"));
}

// The value goes from unticked to ticked with the single click, then back to unticked with the
// double click at the same point.
TEST_F(SelectionGridTest, DoubleClickTogglesOnTheFirstReleaseAndAgainOnTheSecondPress) {
    Open(Names(2));
    const QPoint p = CellCenter(kCheckCol, kFirstDataRow);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(Selected()->AsBoolean());
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, p);
    // The second press flipped it back; its release is part of the double click.
    EXPECT_FALSE(Selected()->AsBoolean());
}

// Record 1 is ticked with Space and posted by the move down, record 2 is ticked with Shift+Space
// and posted likewise, and record 3 is flipped twice and ends where it began, which gives 1, 1, 0.
TEST_F(SelectionGridTest, SpaceAndShiftSpaceFlipTheCurrentRecord) {
    Open(Names(3));
    QTest::keyClick(Viewport(), Qt::Key_Space);
    EXPECT_EQ(list->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(Selected()->AsBoolean());
    QTest::keyClick(Viewport(), Qt::Key_Down);
    QTest::keyClick(Viewport(), Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(Viewport(), Qt::Key_Down);
    QTest::keyClick(Viewport(), Qt::Key_Space);
    QTest::keyClick(Viewport(), Qt::Key_Space);
    list->Post();
    EXPECT_EQ(SelectedValues(), (std::vector<int>{1, 1, 0}));
}

TEST_F(SelectionGridTest, SpaceOnTheReadOnlyNameColumnChangesNothing) {
    Open(Names(2));
    QTest::keyClick(Viewport(), Qt::Key_Right);
    // Were the check column still current, Space would tick the record and the failures below
    // would point to the wrong cause.
    ASSERT_EQ(grid->SelectedIndex(), 1);
    QTest::keyClick(Viewport(), Qt::Key_Space);
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(SelectedValues(), (std::vector<int>{0, 0}));
    EXPECT_EQ(list->FieldByName(QStringLiteral("basename"))->AsString(), QStringLiteral("资料1"));
}

TEST_F(SelectionGridTest, EscapeAfterAToggleRevertsIt) {
    // The record starts ticked, so the reverted value is 1. A grid that merely cleared the field
    // on Escape would be caught, which a record starting at 0 would not show.
    Open({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 0}});
    QTest::keyClick(Viewport(), Qt::Key_Space);
    ASSERT_FALSE(Selected()->AsBoolean());
    QTest::keyClick(Viewport(), Qt::Key_Escape);
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(SelectedValues(), (std::vector<int>{1, 0}));
}

// One key press and the record it is pressed on: the last of three with onLastRecord, else the
// first. PrintTo makes gtest report a case by its name.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool onLastRecord;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

// TEST_P needs a parameter interface, and SelectionGridTest is a plain fixture, so the interface
// comes in as a second base.
class NoRecordAddedOrRemoved : public SelectionGridTest, public ::testing::WithParamInterface<KeyCase> {};

// Open allows updates only, so a key that would insert, append past the end or delete has to leave
// three records, the browse state and the same current record.
TEST_P(NoRecordAddedOrRemoved, ByTheKey) {
    const KeyCase& c = GetParam();
    Open(Names(3));
    if (c.onLastRecord) list->Last();
    QTest::keyClick(Viewport(), c.key, c.modifiers);
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(list->RecordCount(), 3);
    EXPECT_EQ(list->RecNo(), c.onLastRecord ? 3 : 1);
}

// The case names become part of the test names, where gtest takes letters and digits, so they are
// written without spaces.
INSTANTIATE_TEST_SUITE_P(
    AllowedOperationsUpdateOnly, NoRecordAddedOrRemoved,
    ::testing::Values(KeyCase{"Insert", Qt::Key_Insert, Qt::NoModifier, false},
                      KeyCase{"DownOnLastRecord", Qt::Key_Down, Qt::NoModifier, true},
                      KeyCase{"CtrlDelete", Qt::Key_Delete, Qt::ControlModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Delete without Ctrl empties the cell and keeps the record. NULL is a third state beside ticked
// and unticked, so the test asks for IsNull and not for a false value.
TEST_F(SelectionGridTest, DeleteOnTheCheckColumnClearsTheFieldToNull) {
    Open({{QStringLiteral("a"), 1}});
    QTest::keyClick(Viewport(), Qt::Key_Delete);
    EXPECT_TRUE(Selected()->IsNull());
    EXPECT_EQ(list->RecordCount(), 1);
}

TEST_F(SelectionGridTest, ArrowsMoveRecordsAndColumnsAndTheGridFollows) {
    Open(Names(5));
    QTest::keyClick(Viewport(), Qt::Key_Down);
    QTest::keyClick(Viewport(), Qt::Key_Down);
    EXPECT_EQ(list->RecNo(), 3);
    EXPECT_EQ(grid->Row(), kFirstDataRow + 2);
    QTest::keyClick(Viewport(), Qt::Key_Up);
    EXPECT_EQ(list->RecNo(), 2);
    QTest::keyClick(Viewport(), Qt::Key_End);  // more than one column: End goes to the last column
    EXPECT_EQ(grid->SelectedIndex(), 1);
    QTest::keyClick(Viewport(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(list->RecNo(), 5);
    // The expected row comes from the active record of the data link, not from RecNo, so the check
    // also holds if the list has scrolled.
    EXPECT_EQ(grid->Row(), grid->TitleOffset() + grid->DataLink()->ActiveRecord());
}

TEST_F(SelectionGridTest, TabSkipsTheCheckColumnWhichIsNoTabStop) {
    Open(Names(3));
    // The name column is read-only by its column only, so it still takes Tab.
    QTest::keyClick(Viewport(), Qt::Key_Tab);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(list->RecNo(), 1);
    // From the last column Tab goes on to the next record. It passes over the check column there
    // and lands on the name again, so the index stays 1 while the record goes from 1 to 2.
    QTest::keyClick(Viewport(), Qt::Key_Tab);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(list->RecNo(), 2);
}

// With no column to stop at, Tab still has to end: it goes once round the columns, comes back to
// the one it left and steps to record 2. The cases differ in how the current cell was placed
// beforehand.
TEST_F(SelectionGridTest, TabWithNoTabStopEndsWhereverTheCurrentCellWasLeft) {
    const struct {
        const char* what;
        std::function<void(grid::TKestCustomDBGrid&)> place;
    } cases[] = {
        {"on a data column", [](grid::TKestCustomDBGrid&) {}},
        {"on the indicator after a layout brought it in",
         [](grid::TKestCustomDBGrid& g) {
             g.SetFrozenColCount(1);
             g.SetCol(0);
             // Within one layout the frozen column is released and the indicator appears. Raw
             // column 0, current until then, would now be the indicator, so the grid has to move
             // the current cell to a data column.
             g.BeginLayout();
             g.SetFrozenColCount(0);
             g.SetOptions(g.Options() | grid::TDBGridOptions{grid::TDBGridOption::dgIndicator});
             g.EndLayout();
         }},
    };
    // Open replaces the list, the source and the grid in each pass, so no setting of one case
    // reaches the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Names(3));
        // The check column is no tab stop, nor is the column of a read-only field.
        list->FieldByName(QStringLiteral("basename"))->SetReadOnly(true);
        // The field became read-only after Open had attached the grid to the data, so the columns
        // are laid out again before the case places the cell.
        grid->LayoutChanged();
        c.place(*grid);
        EXPECT_GE(grid->Col(), grid->IndicatorOffset()) << "the indicator is never the current cell";
        const int col = grid->SelectedIndex();
        {
            // A search for a tab stop that is not there could go round without end. The inner
            // block limits the watchdog to this one key press.
            Watchdog watchdog(std::chrono::seconds(20), "Tab with no column a tab stop");
            QTest::keyClick(Viewport(), Qt::Key_Tab);
        }
        EXPECT_EQ(grid->SelectedIndex(), col);
        EXPECT_EQ(list->RecNo(), 2) << "a lap over the columns goes on to the next record";
    }
}

TEST_F(SelectionGridTest, WheelMovesExactlyOneRecordPerStep) {
    Open(Names(5));
    // Sends a wheel event with the given vertical angle delta. Qt counts 120 for one notch of an
    // ordinary wheel, and a negative delta goes down the list.
    const auto turn = [this](int delta) {
        QWheelEvent e(QPointF(10, 40), grid->viewport()->mapToGlobal(QPointF(10, 40)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Viewport(), &e);
    };
    turn(-120);
    EXPECT_EQ(list->RecNo(), 2);
    // A touchpad's small deltas add up to whole steps.
    for (int i = 0; i < 7; ++i) turn(-40);
    // Seven times 40 is 280: two whole steps of 120 take record 2 to record 4, and 40 is carried
    // over.
    EXPECT_EQ(list->RecNo(), 4);
    // The carried 40 and this 20 make 60, still short of a step.
    turn(-20);
    EXPECT_EQ(list->RecNo(), 4);
    // Now 60 and 60 make 120, which is exactly the next step.
    turn(-60);
    EXPECT_EQ(list->RecNo(), 5);
}

TEST_F(SelectionGridTest, ErrorsOfAKeyHandlerReachTheApplicationHandler) {
    Open(Names(2));
    // The handler throws out of the key event. The grid has to catch the error and pass its
    // message to the handler that SetUp installed.
    grid->OnKeyDown = [](grid::TKestCustomDBGrid*, int&, grid::TShiftState) {
        throw data::EDatabaseError(QStringLiteral("连接已断开"));
    };
    QTest::keyClick(Viewport(), Qt::Key_Down);
    EXPECT_EQ(errors, QStringList{QStringLiteral("连接已断开")});
    // TearDown fails on a message that is left over, so the expected one is taken out here.
    errors.clear();
}

TEST_F(SelectionGridTest, AReadOnlyGridOrDataSetTicksNothing) {
    Open(Names(2));
    grid->SetReadOnly(true);
    QTest::keyClick(Viewport(), Qt::Key_Space);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(kCheckCol, kFirstDataRow + 1));
    grid->SetReadOnly(false);
    // The grid may be edited again, so from here the data set's own flag is what has to stop the
    // tick.
    list->SetReadOnly(true);
    QTest::keyClick(Viewport(), Qt::Key_Space);
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(SelectedValues(), (std::vector<int>{0, 0}));
}

TEST_F(SelectionGridTest, TheEditButtonShortCutClicksTheButtonInsteadOfMoving) {
    Open(Names(3));
    QTest::keyClick(Viewport(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list->RecNo(), 2);  // nobody listens to the button: a plain move
    int clicks = 0;
    // With a handler assigned, the same key counts a click and the record stays at 2; before, it
    // moved from 1 to 2.
    grid->OnEditButtonClick = [&](grid::TKestCustomDBGrid*, int, grid::TKestColumn*) { ++clicks; };
    QTest::keyClick(Viewport(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->RecNo(), 2);
}

TEST_F(SelectionGridTest, AltEnterClicksTheIndicatorOfAGridThatShowsOne) {
    Open(Names(3));
    int clicks = 0;
    grid->OnIndicatorClick = [&](grid::TKestCustomDBGrid*) { ++clicks; };
    // The count is not reset between the passes, so the pass without an indicator comes first and
    // must leave it at 0; the second pass brings it to 1.
    for (const bool indicator : {false, true}) {
        grid::TDBGridOptions o = grid->Options();
        o.Set(grid::TDBGridOption::dgIndicator, indicator);
        grid->SetOptions(o);
        // Both passes press the key on the same data column, whatever the indicator or the
        // previous key did to the current cell.
        grid->SetSelectedIndex(kCheckCol);
        QTest::keyClick(Viewport(), Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(clicks, indicator ? 1 : 0) << indicator;
    }
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

TEST_F(SelectionGridTest, EnterMovesLikeTabUnlessTheHandlerKeepsTheCell) {
    Open(Names(3));
    QTest::keyClick(Viewport(), Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    // Setting the key to 0 uses up the Enter. Without that, Enter on the last column would go on
    // to record 2 as Tab does.
    grid->OnEnterToTab = [](grid::TKestCustomDBGrid*, int& key) { key = 0; };
    QTest::keyClick(Viewport(), Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(list->RecNo(), 1);
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

TEST_F(SelectionGridTest, TheCursorOverACheckCellShowsThatAClickTicks) {
    Open(Names(2));
    QTest::mouseMove(Viewport(), CellCenter(kCheckCol, kFirstDataRow));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Viewport()->cursor().hotSpot(), grid::CheckBoxCursor().hotSpot());
    // Equal cache keys mean the same pixmap, so another bitmap cursor with the same hot spot would
    // not pass.
    EXPECT_EQ(Viewport()->cursor().pixmap().cacheKey(), grid::CheckBoxCursor().pixmap().cacheKey());
    QTest::mouseMove(Viewport(), CellCenter(kNameCol, kFirstDataRow));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
    // The title cell belongs to the check column too, but a click there ticks nothing, so the
    // arrow stays.
    QTest::mouseMove(Viewport(), CellCenter(kCheckCol, 0));  // the title
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace gridtest
