// Selecting records, cell rectangles and whole columns of a multi-select grid with keys and
// mouse drags, and deleting the selected records.
#include <QBuffer>
#include <QTimerEvent>
#include <functional>

#include "grid/kest_resources.h"
#include "selection_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

using O = grid::TDBGridOption;
using ST = grid::TKestDBGridSelectionType;

// Adds multi-select options to the fixture, and helpers that turn the grid's bookmarks into record
// numbers and names. The grid keeps its selected records as bookmarks, while the tests speak of
// positions and names. Looking up a bookmark visits its record, so those helpers go back to the
// current one afterwards.
class Selecting : public SelectionGridTest {
protected:
    // Copies the options, changes three of them and assigns the set back, so the others keep their
    // values. With the indicator shown it takes raw column 0, and the data columns start at raw
    // column 1.
    void OpenMulti(bool rowSelect, bool indicator, int records = 8) {
        Open(Names(records), QSize(420, 260));
        grid::TDBGridOptions o = grid->Options();
        o.Include(O::dgMultiSelect);
        o.Set(O::dgRowSelect, rowSelect);
        o.Set(O::dgIndicator, indicator);
        grid->SetOptions(o);
        // Lets the events of the option change run before a test asks where a cell lies.
        QApplication::processEvents();
    }
    // The positions (RecNo) of the selected records, in the data set's order.
    std::vector<int> Rows() const {
        std::vector<int> rows;
        for (int i = 0; i < grid->SelectedRows().Count(); ++i) rows.push_back(RecNoOf(grid->SelectedRows().Items(i)));
        return rows;
    }
    // Names serve where records are inserted or deleted, because record numbers shift then.
    QStringList SelectedNames() const {
        QStringList names;
        for (int i = 0; i < grid->SelectedRows().Count(); ++i) names << NameOf(grid->SelectedRows().Items(i));
        return names;
    }
    // Unlike the bookmark helpers this leaves the list at its end, so a test calls it when the
    // current record no longer matters.
    QStringList RecordNames() const {
        QStringList names;
        for (list->First(); !list->Eof(); list->Next()) names << list->FieldByName(QStringLiteral("basename"))->AsString();
        return names;
    }
    // Reads the record the bookmark names without leaving the current one.
    template <typename F>
    auto AtBookmark(grid::TBookmark b, F read) const {
        list->CheckBrowseMode();  // as a move would, so that the current record has a bookmark
        const grid::TBookmark keep = list->GetBookmark();
        // With the controls disabled the grid does not follow the jump to the bookmark and back.
        list->DisableControls();
        list->GotoBookmark(b);
        // auto makes a copy, so the result does not depend on the record that is left in the next
        // line.
        const auto value = read();
        list->GotoBookmark(keep);
        // Enabled only after the return, so the grid finds the same current record as before.
        list->EnableControls();
        return value;
    }
    int RecNoOf(grid::TBookmark b) const { return AtBookmark(b, [&] { return list->RecNo(); }); }
    QString NameOf(grid::TBookmark b) const {
        return AtBookmark(b, [&] { return list->FieldByName(QStringLiteral("basename"))->AsString(); });
    }
    // The reverse of RecNoOf, done with the same steps: end a pending edit, keep the place, jump
    // with the controls off and go back.
    grid::TBookmark BookmarkOf(int recNo) const {
        list->CheckBrowseMode();
        const grid::TBookmark keep = list->GetBookmark();
        list->DisableControls();
        list->SetRecNo(recNo);
        const grid::TBookmark b = list->GetBookmark();
        list->GotoBookmark(keep);
        list->EnableControls();
        return b;
    }
    // Whether the cell of data column c on record recNo counts as selected.
    bool Cell(int c, int recNo) const { return grid->GridSelection().DataCellSelected(c, BookmarkOf(recNo)); }
    // A point in the lowest band of a column's title, where a press selects the column.
    QPoint Band(int rawCol) const {
        const grid::TRect r = grid->CellRect(rawCol, 0);
        // Two pixels above the lower edge of raw row 0, halfway across the column.
        return QPoint(r.Left + r.Width() / 2, r.Bottom - 2);
    }
    void SetOption(O option, bool on) {
        grid::TDBGridOptions o = grid->Options();
        o.Set(option, on);
        grid->SetOptions(o);
    }
    // While this option is on, a plain move by key clears the selection; with it off the selection
    // outlives such moves.
    void SetClearOnMove(bool on) {
        grid::TKestDBGridOptions o = grid->OptionsEx();
        o.Set(grid::TKestDBGridOption::dghClearSelection, on);
        grid->SetOptionsEx(o);
    }
};

// From record 1 two Shift+Downs take in records 1 to 3, and the Shift+Up gives up record 3, the
// one it leaves.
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
    // An emptied selection goes back to the type gstNon and does not stay a record selection with
    // no records.
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstNon);
}

TEST_F(Selecting, IndicatorClicksAndDragsSelectRecords) {
    OpenMulti(false, true);
    QTest::mouseMove(Viewport(), CellCenter(0, 2));
    EXPECT_EQ(Viewport()->cursor().hotSpot(), grid::RowSelectCursor().hotSpot());
    // With the indicator shown, raw column 0 is the indicator, and raw row 2 is record 2.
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
    // Record 4 was selected before the drag and is gone now: a press without Ctrl starts a new
    // selection.
    EXPECT_EQ(Rows(), (std::vector<int>{1, 2, 3}));
    // The release has to end the selecting state, or later mouse moves would go on changing the
    // selection.
    EXPECT_EQ(grid->GridMouseState(), grid::TKestDBGridState::dgsNormal);
}

// The records are chosen at positions 2 and 5 and checked by name afterwards, since the positions
// close up when records go. On a row-select grid a click on a data cell selects its record, so no
// indicator is needed.
TEST_F(Selecting, CtrlDeleteRemovesEverySelectedRecordAndNoOther) {
    OpenMulti(true, false);
    grid::TDBGridOptions o = grid->Options();
    // Ctrl+Delete would otherwise ask for confirmation first, and nobody is there to answer.
    o.Exclude(O::dgConfirmDelete);
    grid->SetOptions(o);
    // Open allows updates only, which would keep Ctrl+Delete from deleting.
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

// The keys stretch the rectangle from column 0 of record 1 to column 1 of record 2. The mouse then
// starts another at record 3, which has to replace the first and not add to it.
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
    // The rectangle keeps its top and bottom as bookmarks, so they are turned into record numbers
    // to compare them.
    EXPECT_EQ(RecNoOf(grid->GridSelection().Rect().TopRow()), 3);
    EXPECT_EQ(RecNoOf(grid->GridSelection().Rect().BottomRow()), 5);
    EXPECT_EQ(grid->GridSelection().Rect().LeftCol(), 0);
    EXPECT_EQ(grid->GridSelection().Rect().RightCol(), 1);
    // Record 2 belonged to the rectangle made with the keys.
    EXPECT_FALSE(Cell(0, 2));
    ASSERT_TRUE(grid->grab().save(testsupport::GrabPath(QStringLiteral("grid_rectangle_selection.png"))));
}

TEST_F(Selecting, ColumnsAreSelectedAtTheLowestBandOfTheirTitles) {
    OpenMulti(false, false);
    // No indicator is shown here, so raw and data columns have the same numbers.
    const auto band = [&](int col) { return Band(col); };
    QTest::mouseMove(Viewport(), band(1));
    EXPECT_EQ(Viewport()->cursor().pixmap().cacheKey(), grid::ColSelectCursor().pixmap().cacheKey());
    // Above the band a press is a title press.
    QTest::mouseMove(Viewport(), band(1) - QPoint(0, 8));
    EXPECT_NE(Viewport()->cursor().pixmap().cacheKey(), grid::ColSelectCursor().pixmap().cacheKey());
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, band(1));
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstColumns);
    // A selected column takes in the records from the first to the last, here 1 and 8, without a
    // row having been touched.
    EXPECT_TRUE(Cell(1, 1) && Cell(1, 8));
    EXPECT_FALSE(Cell(0, 1));
    // Shift extends from column 1, the one clicked before, to column 0, so both are selected.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, band(0));
    EXPECT_TRUE(Cell(0, 1) && Cell(1, 1));
    // Ctrl+click takes a column out again.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, band(1));
    EXPECT_TRUE(Cell(0, 1));
    EXPECT_FALSE(Cell(1, 1));
}


TEST_F(Selecting, BelowTheRecordsTheTimerKeepsSelectingFasterTheFartherOut) {
    // Forty records are more than the grid shows, so there are records left to scroll to below the
    // last visible row.
    OpenMulti(false, true, 40);
    const grid::TRect data = grid->DataRect();
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCenter(0, 1));
    // Ten pixels below the last record: a record a tick, every 200 - 15 x 10 ms.
    QTest::mouseMove(Viewport(), QPoint(5, data.Bottom + 9));
    EXPECT_TRUE(grid->AutoScrolling());
    // 200 - 15 x 10 is 50. The bottom of the rectangle lies one past its last pixel, so Bottom + 9
    // is the tenth pixel outside.
    EXPECT_EQ(grid->AutoScrollInterval(), 50);
    // Counted after the move, because the move itself already selects the records it passed; what
    // is added from here on comes from the ticks.
    const size_t before = Rows().size();
    // The timer event is made by hand with the grid's own timer id and sent directly, so the two
    // ticks need no real waiting.
    QTimerEvent tick(grid->AutoScrollTimerId());
    QApplication::sendEvent(grid.get(), &tick);
    QApplication::sendEvent(grid.get(), &tick);
    EXPECT_EQ(Rows().size(), before + 2);
    EXPECT_EQ(Rows().front(), 1);
    // The selection reaches from record 1, where the button went down, to the current record,
    // which each tick moves on by one.
    EXPECT_EQ(Rows().back(), list->RecNo());
    // Thirty pixels out: five records a tick and no waiting.
    QTest::mouseMove(Viewport(), QPoint(5, data.Bottom + 29));
    // At thirty pixels 200 - 15 x 30 would be -250, so the interval is held at 0.
    EXPECT_EQ(grid->AutoScrollInterval(), 0);
    // Back over the records' cells the timer stops.
    QTest::mouseMove(Viewport(), CellCenter(1, 3));
    EXPECT_FALSE(grid->AutoScrolling());
    QTest::mouseMove(Viewport(), QPoint(5, data.Bottom + 9));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(5, data.Bottom + 9));
    // The pointer is still below the records, so it is the release that stops the timer here.
    EXPECT_FALSE(grid->AutoScrolling());
}

// The user selects 资料4 and 资料6 with Ctrl+clicks on the indicator; then records come or go
// around them; the selection still names the records the user chose, and Ctrl+Delete deletes
// exactly those.
struct RecordsChange {
    const char* name;
    bool clearOnMove;
    // Gets the data set for changes made by the program and the viewport for keys pressed by the
    // user; a case uses the one it needs.
    std::function<void(data::TClientDataSet&, QWidget*)> change;
    // The selection right after the change, before Ctrl+Delete.
    QStringList stillSelected;
    // The names in the list after Ctrl+Delete, in the data set's order.
    QStringList left;
};
// gtest finds this through the namespace of its argument and reports the case by name instead of
// dumping the bytes of the struct.
void PrintTo(const RecordsChange& c, std::ostream* os) { *os << c.name; }


class SelectionFollowsRecords : public Selecting, public ::testing::WithParamInterface<RecordsChange> {};

// Named({4, 6}) gives 资料4 and 资料6; a second argument goes in front of them. The check is for a
// null string, not an empty one, so a record without a name can be put first as well.
QStringList Named(std::initializer_list<int> numbers, const QString& first = QString()) {
    QStringList names;
    if (!first.isNull()) names << first;
    for (int n : numbers) names << QStringLiteral("资料%1").arg(n);
    return names;
}

TEST_P(SelectionFollowsRecords, AndCtrlDeleteDeletesExactlyThem) {
    const RecordsChange& c = GetParam();
    OpenMulti(false, true);
    SetOption(O::dgConfirmDelete, false);
    SetClearOnMove(c.clearOnMove);
    using Op = grid::TKestDBGridAllowedOperation;
    // Deleting is what the test ends with, inserting is needed by the case that presses Insert,
    // and updating by its tick.
    grid->SetAllowedOperations({Op::alopUpdate, Op::alopInsert, Op::alopDelete});
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(0, 4));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(0, 6));
    ASSERT_EQ(SelectedNames(), Named({4, 6}));

    c.change(*list, Viewport());
    // Read before Ctrl+Delete, so a failure shows whether the change disturbed the selection or
    // the deletion took the wrong records.
    EXPECT_EQ(SelectedNames(), c.stillSelected);
    QTest::keyClick(Viewport(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(RecordNames(), c.left);
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstNon);
}

const QString kName = QStringLiteral("basename");

INSTANTIATE_TEST_SUITE_P(
    Selecting, SelectionFollowsRecords,
    ::testing::Values(
        RecordsChange{"TheProgramDeletesARecordAbove", true,
                      [](data::TClientDataSet& ds, QWidget*) {
                          // Locate moves the current record while clear-on-move is on. The
                          // selection is expected to stay all the same, because the move comes
                          // from the program and not from a key. A failed assertion leaves only
                          // this lambda.
                          ASSERT_TRUE(ds.Locate(kName, data::Variant(QStringLiteral("资料2"))));
                          ds.Delete();
                      },
                      Named({4, 6}), Named({1, 3, 5, 7, 8})},
        RecordsChange{"TheProgramInsertsARecordAbove", true,
                      [](data::TClientDataSet& ds, QWidget*) {
                          ds.First();
                          // The new record goes in before the first, so 资料4 moves from position 4
                          // to 5 and 资料6 from 6 to 7. A selection kept by position would now
                          // delete the wrong records.
                          ds.Insert();
                          ds.FieldByName(kName)->SetAsString(QStringLiteral("新"));
                          ds.Post();
                      },
                      Named({4, 6}), Named({1, 2, 3, 5, 7, 8}, QStringLiteral("新"))},
        RecordsChange{"TheProgramDeletesASelectedRecord", true,
                      [](data::TClientDataSet& ds, QWidget*) {
                          ASSERT_TRUE(ds.Locate(kName, data::Variant(QStringLiteral("资料4"))));
                          // A deleted record has to leave the selection as well, which leaves 资料6
                          // for Ctrl+Delete.
                          ds.Delete();
                      },
                      Named({6}), Named({1, 2, 3, 5, 7, 8})},
        // Without clear-on-move the keys keep the selection: the user's own new record, ticked,
        // comes before the selected ones.
        RecordsChange{"TheUserInsertsAndTicksARecordAbove", false,
                      [](data::TClientDataSet&, QWidget* viewport) {
                          QTest::keyClick(viewport, Qt::Key_Home, Qt::ControlModifier);
                          QTest::keyClick(viewport, Qt::Key_Insert);
                          // The new record is still pending when the names are read;
                          // CheckBrowseMode in AtBookmark ends that edit. Ctrl+Delete must then
                          // spare the new record although it is ticked, since a tick in the list
                          // is not a selection in the grid.
                          QTest::keyClick(viewport, Qt::Key_Space);
                      },
                      Named({4, 6}), Named({1, 2, 3, 5, 7, 8}, QString(""))}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever frees selected, anchored or sort-marked columns, no list of the grid keeps them, and
// the next clearing of the selection touches only living columns.
struct ColumnsFreeing {
    const char* name;
    // Called with two selected columns that are also marked for sorting; it frees one or more of
    // them.
    std::function<void(grid::TKestDBGridColumns&)> free;
};
void PrintTo(const ColumnsFreeing& c, std::ostream* os) { *os << c.name; }


class FreedColumns : public Selecting, public ::testing::WithParamInterface<ColumnsFreeing> {};

// Selects both columns with a click and a Shift+click and marks both for sorting, so that each
// list holds pointers to columns when the case frees them. Afterwards each pointer that is left
// has to belong to a column still in the collection.
TEST_P(FreedColumns, LeaveEverySelectionList) {
    OpenMulti(false, false);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Band(0));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, Band(1));
    grid::TKestDBGridColumns& columns = *grid->Columns();
    grid->SortMarkedColumns() << columns.Items(0) << columns.Items(1);
    ASSERT_EQ(grid->GridSelection().Columns().size(), 2);

    GetParam().free(columns);
    // Looks the pointer up in the collection; a column that was freed is no longer found there.
    const auto living = [&](const grid::TKestColumn* c) { return columns.IndexOf(c) >= 0; };
    grid::TKestDBGridSelectionCols& selected = grid->GridSelection().Columns();
    for (const grid::TKestColumn* c : selected) EXPECT_TRUE(living(c));
    for (const grid::TKestColumn* c : grid->SortMarkedColumns()) EXPECT_TRUE(living(c));
    // The anchor and the end of the last Shift extension are kept apart from the list of selected
    // columns, so they are checked separately. Either may be null when nothing is left to point
    // to.
    EXPECT_TRUE(!selected.Anchor() || living(selected.Anchor()));
    EXPECT_TRUE(!selected.ShiftEnd() || living(selected.ShiftEnd()));
    // The type has to follow the list: with the last selected column gone, a column selection
    // becomes no selection.
    EXPECT_EQ(grid->GridSelection().SelectionType(), selected.isEmpty() ? ST::gstNon : ST::gstColumns);

    // A plain click on a record clears what is left.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCenter(0, 2));
    EXPECT_EQ(grid->GridSelection().SelectionType(), ST::gstNon);
    // selected refers to the grid's own list, so this sees what the click did to it.
    EXPECT_TRUE(selected.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Selecting, FreedColumns,
    ::testing::Values(ColumnsFreeing{"DeletingOne", [](grid::TKestDBGridColumns& c) { c.Delete(1); }},
                      ColumnsFreeing{"ClearingThemAll", [](grid::TKestDBGridColumns& c) { c.Clear(); }},
                      ColumnsFreeing{"LoadingAColumnSet",
                                     [](grid::TKestDBGridColumns& c) {
                                         // Writes the column set to memory and reads it back, so
                                         // the set looks the same while the old column objects are
                                         // replaced.
                                         QBuffer set;
                                         set.open(QIODevice::ReadWrite);
                                         c.SaveToStream(set);
                                         // After saving, the buffer stands at its end, and loading
                                         // would find nothing to read there.
                                         set.seek(0);
                                         c.LoadFromStream(set);
                                     }},
                      ColumnsFreeing{"GoingBackToDefaultColumns",
                                     [](grid::TKestDBGridColumns& c) {
                                         c.SetState(grid::TDBGridColumnsState::csDefault);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Shift with the paging and end keys selects records on a multi-select grid.
struct SelectingKey {
    const char* name;
    int start;  // the record the key is pressed on
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The first and last record selected, from the visible row count and the buffered one.
    std::function<std::pair<int, int>(int visible, int buffered)> selects;
};
void PrintTo(const SelectingKey& c, std::ostream* os) { *os << c.name; }


class SelectingKeys : public Selecting, public ::testing::WithParamInterface<SelectingKey> {};

// More than twice the visible rows, which the test asserts, so a page from near either end stays
// inside the list.
constexpr int kManyRecords = 30;

// Walks to the start record with plain Downs, which leave nothing selected, presses the key once
// and compares the selection with the whole range the case computes, both ends included.
TEST_P(SelectingKeys, OnARowSelectGridSelectTheRecordsPassed) {
    const SelectingKey& c = GetParam();
    OpenMulti(true, false, kManyRecords);
    for (int i = 1; i < c.start; ++i) QTest::keyClick(Viewport(), Qt::Key_Down);
    ASSERT_EQ(list->RecNo(), c.start);
    // With at most 13 visible rows a page down from record 2 ends at record 15 or before, and a
    // page up from record 25 at record 12 or after, so neither is cut short by an end of the list.
    ASSERT_LT(grid->VisibleDataRowCount() + 1, kManyRecords / 2);
    QTest::keyClick(Viewport(), c.key, c.modifiers);
    // The expected range depends on how many rows fit, which varies with the font and the style,
    // so it is computed from the grid's own counts. With 10 visible rows, Shift+PageDown from
    // record 2 selects 2 to 12.
    const auto [first, last] = c.selects(grid->VisibleDataRowCount(), grid->DataLink()->BufferCount());
    std::vector<int> expected;
    for (int r = first; r <= last; ++r) expected.push_back(r);
    EXPECT_EQ(Rows(), expected);
}

const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ShiftModifier | Qt::ControlModifier;

// For Ctrl+Shift+Down the list has not scrolled at record 2, so the last buffered row holds the
// record whose number is the buffer count. Shift+End and Shift+Home have the same ranges as with
// Ctrl, because on a row-select grid they go to the ends of the list and not to the ends of a row.
INSTANTIATE_TEST_SUITE_P(
    Selecting, SelectingKeys,
    ::testing::Values(
        SelectingKey{"ShiftPageDown", 2, Qt::Key_PageDown, kShift, [](int v, int) { return std::pair(2, 2 + v); }},
        SelectingKey{"ShiftPageUp", 25, Qt::Key_PageUp, kShift, [](int v, int) { return std::pair(25 - v, 25); }},
        SelectingKey{"CtrlShiftDownToTheLastVisible", 2, Qt::Key_Down, kCtrlShift,
                     [](int, int b) { return std::pair(2, b); }},
        SelectingKey{"CtrlShiftUpToTheFirstVisible", 5, Qt::Key_Up, kCtrlShift, [](int, int) { return std::pair(1, 5); }},
        SelectingKey{"CtrlShiftEnd", 3, Qt::Key_End, kCtrlShift, [](int, int) { return std::pair(3, kManyRecords); }},
        SelectingKey{"CtrlShiftHome", 3, Qt::Key_Home, kCtrlShift, [](int, int) { return std::pair(1, 3); }},
        SelectingKey{"ShiftEnd", 3, Qt::Key_End, kShift, [](int, int) { return std::pair(3, kManyRecords); }},
        SelectingKey{"ShiftHome", 3, Qt::Key_Home, kShift, [](int, int) { return std::pair(1, 3); }}),
    [](const auto& info) { return std::string(info.param.name); });

// With one column left, Home and End go to the first and last record instead of the first and last
// column. Two Downs lead to record 3, and Shift+End stretches from there to 30. The plain Up goes
// to 29 and drops that rectangle, so Shift+Home starts a new one from 29 to 1.
TEST_F(Selecting, ShiftHomeAndEndOnAOneColumnGridStretchARectangleOverTheRecords) {
    OpenMulti(false, false, kManyRecords);
    grid->Columns()->Delete(1);
    QTest::keyClick(Viewport(), Qt::Key_Down);
    QTest::keyClick(Viewport(), Qt::Key_Down);
    QTest::keyClick(Viewport(), Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(grid->GridSelection().SelectionType(), ST::gstRectangle);
    EXPECT_EQ(RecNoOf(grid->GridSelection().Rect().TopRow()), 3);
    EXPECT_EQ(RecNoOf(grid->GridSelection().Rect().BottomRow()), kManyRecords);
    QTest::keyClick(Viewport(), Qt::Key_Up);
    QTest::keyClick(Viewport(), Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(grid->GridSelection().SelectionType(), ST::gstRectangle);
    // The stretch went upwards, yet the top row is the lower record number: the rectangle orders
    // its ends whatever the direction.
    EXPECT_EQ(RecNoOf(grid->GridSelection().Rect().TopRow()), 1);
    EXPECT_EQ(RecNoOf(grid->GridSelection().Rect().BottomRow()), kManyRecords - 1);
}

TEST(SelectionColumns, ShiftExtendsFromTheAnchorAndShrinksWhatTheLastExtensionTook) {
    grid::TVelmDBGrid g;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) g.Columns()->Add()->SetFieldName(QString::fromLatin1(name));
    // The hidden column lies between A and C, so an extension from C to A has to pass over it.
    g.Columns()->Items(1)->SetVisible(false);  // B
    grid::TKestDBGridSelectionCols& cols = g.GridSelection().Columns();
    // Joins the field names in the order of the list, so the comparisons check the order too: A
    // stands before C although it was selected later.
    const auto selected = [&] {
        QString names;
        for (grid::TKestColumn* c : cols) names += c->FieldName();
        return names;
    };
    const auto col = [&](int i) { return g.Columns()->Items(i); };
    cols.Select(col(2), false);
    cols.SelectShift(col(4), false);
    EXPECT_EQ(selected(), QStringLiteral("CDE"));
    // Coming back from E to D gives up E, which the last extension took, and keeps the range from
    // the anchor C to D.
    cols.SelectShift(col(3), false);
    EXPECT_EQ(selected(), QStringLiteral("CD"));
    // Past the anchor: D goes, A comes; the hidden B is never added.
    cols.SelectShift(col(0), false);
    EXPECT_EQ(selected(), QStringLiteral("AC"));
    EXPECT_EQ(g.GridSelection().SelectionType(), ST::gstColumns);

    // An anchor a Ctrl click just unselected makes an extension by anchor unselect the range.
    cols.Select(col(3), false);
    cols.SelectShift(col(5), false);
    // D, E and F are selected at this point. Taking out E leaves D and F and makes the unselected
    // E the new anchor.
    cols.InvertSelect(col(4));
    EXPECT_EQ(selected(), QStringLiteral("DF"));
    // The range runs from the anchor E to F. With true, the state of the anchor decides, and E is
    // unselected, so F is unselected too and D, outside the range, remains.
    cols.SelectShift(col(5), true);
    EXPECT_EQ(selected(), QStringLiteral("D"));
}

}  // namespace
}  // namespace gridtest
