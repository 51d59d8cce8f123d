// The mouse over the grid: one click on the button of an always-shown editor opens its list,
// only a column's own band of a multi-level title is its button, a press on a selected cell of
// an automatically dragged grid drags the grid or, let go, acts as a click, and the cursor
// tells a memo cell and a check-box cell apart from the rest.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include "editor_grid_fixture.h"
#include "grid/kest_inplace_edit.h"
#include "grid/kest_month_calendar.h"
#include "grid/kest_resources.h"
#include "ledger_grid_fixture.h"
#include "selection_grid_fixture.h"

namespace gridtest {
namespace {

using grid::TKestColumn;
using O = grid::TDBGridOption;

// ---- the edit button of a cell that is not current ----------------------------------------------

class EditButtonClick : public EditorGridTest {
protected:
    // Where the button of the column's cell on the second record is drawn.
    QPoint ButtonOfSecondRecord(EditorCol c) const {
        const QRect r = grid->CellRect(grid->DataToRawColumn(int(c)), grid->TitleOffset() + 1).ToQRect();
        return QPoint(r.right() - 3, r.center().y());
    }
    QPoint TextOfSecondRecord(EditorCol c) const {
        const QRect r = grid->CellRect(grid->DataToRawColumn(int(c)), grid->TitleOffset() + 1).ToQRect();
        return QPoint(r.left() + 5, r.center().y());
    }
};

struct ButtonCase {
    const char* name;
    EditorCol column;
    bool alwaysShown;  // the column keeps its editor (and so its button) on every cell
    bool onButton;
    bool opens;
};

class OneClick : public EditButtonClick, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(OneClick, OnTheButtonOfAnotherCellOpensItsDropDown) {
    const ButtonCase c = GetParam();
    Column(c.column)->SetAlwaysShowEditor(c.alwaysShown);
    int buttonClicks = 0;
    grid->OnEditButtonClick = [&](grid::TKestCustomDBGrid*, int, TKestColumn*) { ++buttonClicks; };
    ASSERT_EQ(list->RecNo(), 1);
    const QPoint at = c.onButton ? ButtonOfSecondRecord(c.column) : TextOfSecondRecord(c.column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list->RecNo(), 2);
    EXPECT_EQ(grid->SelectedIndex(), int(c.column));
    bool open = false;
    switch (c.column) {
    case kFruit: open = Editor() && Editor()->ListVisible() && Editor()->PickList()->isVisible(); break;
    case kDay: open = Editor() && Editor()->ListVisible() && Editor()->PopupCalendar()->isVisible(); break;
    case kNote: open = buttonClicks == 1; break;
    default: FAIL();
    }
    EXPECT_EQ(open, c.opens);
    if (c.column != kNote) {
        EXPECT_EQ(buttonClicks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OneClick,
    ::testing::Values(ButtonCase{"pick_list", kFruit, true, true, true},
                      ButtonCase{"calendar", kDay, true, true, true},
                      // The ellipsis reacts to the release, which the editor gets too.
                      ButtonCase{"ellipsis", kNote, true, true, true},
                      ButtonCase{"text_part_of_the_cell", kFruit, true, false, false},
                      // Without an always-shown editor no button is drawn there to press.
                      ButtonCase{"column_without_its_editor", kFruit, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- title buttons under multi-level titles ---------------------------------------------------------

class GroupBands : public LedgerGridTest {
protected:
    void SetUp() override {
        LedgerGridTest::SetUp();
        Open({{QStringLiteral("甲"), 12.5, 30}, {QStringLiteral("乙"), -3, 80}}, QSize(420, 200));
        AddColumn(QStringLiteral("amount"), QStringLiteral("金额|借方"), 90);
        AddColumn(QStringLiteral("amount"), QStringLiteral("金额|贷方"), 90);
        AddColumn(QStringLiteral("name"), QStringLiteral("摘要"), 80);
        grid->SetMultiTitle(true);
        for (int i = 0; i < 3; ++i) grid->Columns()->Items(i)->Title()->SetTitleButton(true);
        grid->OnTitleBtnClick = [this](grid::TKestCustomDBGrid*, int col, TKestColumn*) { clicks.push_back(col); };
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    }
    // A point in the group band (above the leaf) or in the leaf's own band of a title.
    QPoint InGroupBand(int dataCol) const {
        const QRect r = Title(dataCol);
        return QPoint(r.center().x(), r.top() + 3);
    }
    QPoint InLeafBand(int dataCol) const {
        const QRect r = Title(dataCol);
        return QPoint(r.center().x(), r.bottom() - 3);
    }
    QRect Title(int dataCol) const { return grid->CellRect(grid->DataToRawColumn(dataCol), 0).ToQRect(); }
    QWidget* Viewport() const { return grid->viewport(); }
    std::vector<int> clicks;
};

TEST_F(GroupBands, OnlyTheLeafBandOfATitleIsItsButton) {
    struct Case {
        const char* name;
        QPoint press, release;
        bool downOnPress;
        std::vector<int> fired;
    };
    const Case cases[] = {
        {"leaf_band", InLeafBand(0), InLeafBand(0), true, {0}},
        {"group_band", InGroupBand(0), InGroupBand(0), false, {}},
        {"group_band_of_the_second_column", InGroupBand(1), InGroupBand(1), false, {}},
        {"pressed_in_the_leaf_released_in_the_group", InLeafBand(1), InGroupBand(1), true, {}},
        {"pressed_in_the_group_released_in_the_leaf", InGroupBand(1), InLeafBand(1), false, {}},
        // A column without a group has one band the whole title high.
        {"column_without_group_at_its_top", InGroupBand(2), InGroupBand(2), true, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, c.press);
        EXPECT_EQ(grid->TitleButtonDown(), c.downOnPress);
        QTest::mouseMove(Viewport(), c.release);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, c.release);
        EXPECT_EQ(clicks, c.fired);
        EXPECT_EQ(grid->PressedTitleColumn(), -1);
    }
}

TEST_F(GroupBands, AHeldButtonPopsUpWhenTheMouseGoesUpIntoTheGroupBand) {
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, InLeafBand(0));
    ASSERT_TRUE(grid->TitleButtonDown());
    QTest::mouseMove(Viewport(), InGroupBand(0));
    EXPECT_FALSE(grid->TitleButtonDown());
    QTest::mouseMove(Viewport(), InLeafBand(0));
    EXPECT_TRUE(grid->TitleButtonDown());
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, InLeafBand(0));
    EXPECT_EQ(clicks, std::vector<int>{0});
}

// ---- dragging the grid from a selected cell ---------------------------------------------------------

class AutoDrag : public SelectionGridTest {
protected:
    void SetUp() override {
        SelectionGridTest::SetUp();
        Prepare();
    }
    void Prepare() {
        started = ended = 0;
        Open(Names(5), QSize(420, 260));
        grid::TDBGridOptions o = grid->Options();
        o.Include(O::dgMultiSelect);
        o.Include(O::dgRowSelect);
        o.Exclude(O::dgIndicator);
        grid->SetOptions(o);
        grid->SetDragMode(grid::TDragMode::dmAutomatic);
        grid->OnStartDrag = [this](grid::TCustomGrid*) { ++started; };
        grid->OnEndDrag = [this](grid::TCustomGrid*, QObject* target) {
            ++ended;
            droppedOn = target;
        };
        // The second and the fourth record are selected.
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Name(1));
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, Name(3));
        ASSERT_EQ(grid->SelectedRows().Count(), 2);
    }
    QPoint Name(int record) const { return CellCenter(1, grid->TitleOffset() + record); }
    bool CurrentSelected() { return grid->SelectedRows().CurrentRowSelected(); }
    int started = 0, ended = 0;
    QObject* droppedOn = reinterpret_cast<QObject*>(1);
};

TEST_F(AutoDrag, APressOnASelectedRecordDragsTheGridOnceTheMouseMovesFarEnough) {
    const QPoint from = Name(1);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
    EXPECT_EQ(list->RecNo(), 2);
    // Less than the start distance is still a click.
    QTest::mouseMove(Viewport(), from + QPoint(1, 0));
    EXPECT_EQ(started, 0);
    QTest::mouseMove(Viewport(), from + QPoint(QApplication::startDragDistance() + 1, 0));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(droppedOn, nullptr) << "nothing took the drop";
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, from + QPoint(20, 0));
    // The dragged records stay selected, and the drag happens once.
    EXPECT_EQ(grid->SelectedRows().Count(), 2);
    EXPECT_TRUE(CurrentSelected());
    EXPECT_EQ(started, 1);
}

TEST_F(AutoDrag, LetGoWithoutADragThePressIsAClickOnTheSelection) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers mods;
        int record;
        int selectedAfter;
        bool currentSelected;
    };
    const Case cases[] = {
        // A plain click on a selected record clears the selection.
        {"plain", {}, 3, 0, false},
        // With Ctrl only that record leaves the selection.
        {"ctrl", Qt::ControlModifier, 3, 1, false},
        // An unselected record is selected the usual way, no drag waits.
        {"unselected_record", {}, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        QTest::mouseClick(Viewport(), Qt::LeftButton, c.mods, Name(c.record));
        EXPECT_EQ(list->RecNo(), c.record + 1);
        EXPECT_EQ(grid->SelectedRows().Count(), c.selectedAfter);
        EXPECT_EQ(CurrentSelected(), c.currentSelected);
        EXPECT_EQ(started, 0);
    }
}

// The drop side: another grid is asked as a grid's drag comes in and moves over it, and takes
// the drop where it said yes. The drag carries what a grid's drag carries; a drag of anything
// else is not even asked about.
TEST_F(AutoDrag, AnotherGridTakesTheDropWhereItsDragOverSaysYes) {
    grid::TVelmDBGrid target;
    target.resize(300, 200);
    target.show();
    QStringList asked, dropped;
    target.OnDragOver = [&](grid::TCustomGrid* sender, QObject* source, int x, int y, grid::TDragState state,
                            bool& accept) {
        EXPECT_EQ(sender, &target);
        if (state != grid::TDragState::dsDragLeave) {
            EXPECT_TRUE(accept);
        }
        asked << QStringLiteral("%1 %2,%3 %4").arg(int(state)).arg(x).arg(y).arg(source == grid.get());
        accept = y > 50;
    };
    target.OnDragDrop = [&](grid::TCustomGrid*, QObject* source, int x, int y) {
        dropped << QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(source == grid.get());
    };
    grid::TGridDragData data(grid.get());
    const auto send = [&](QEvent& e) {
        QApplication::sendEvent(target.viewport(), &e);
        return e.isAccepted();
    };
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(20, 20), actions, &data, Qt::LeftButton, {});
    EXPECT_TRUE(send(enter));  // taken in, so that the moves are asked as well
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    QDragMoveEvent below(QPoint(20, 80), actions, &data, Qt::LeftButton, {});
    EXPECT_TRUE(send(below));
    QDropEvent drop(QPointF(20, 80), actions, &data, Qt::LeftButton, {});
    EXPECT_TRUE(send(drop));
    EXPECT_EQ(dropped, QStringList{QStringLiteral("20,80 1")});

    // Over a place the grid refuses nothing is dropped.
    QDragEnterEvent again(QPoint(20, 90), actions, &data, Qt::LeftButton, {});
    send(again);
    QDragMoveEvent above(QPoint(25, 30), actions, &data, Qt::LeftButton, {});
    EXPECT_FALSE(send(above));
    QDropEvent refused(QPointF(25, 30), actions, &data, Qt::LeftButton, {});
    EXPECT_FALSE(send(refused));
    EXPECT_EQ(dropped.size(), 1);
    // A drag that comes in and goes out again is still the source grid's as it leaves: the
    // program is told so.
    QDragEnterEvent third(QPoint(20, 60), actions, &data, Qt::LeftButton, {});
    send(third);
    QDragLeaveEvent out;
    send(out);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("0 20,20 1"), QStringLiteral("2 20,80 1"),
                                  QStringLiteral("0 20,90 1"), QStringLiteral("2 25,30 1"),
                                  QStringLiteral("0 20,60 1"), QStringLiteral("1 20,60 1")}));

    QMimeData text;
    text.setText(QStringLiteral("x"));
    QDragEnterEvent other(QPoint(20, 80), actions, &text, Qt::LeftButton, {});
    EXPECT_FALSE(send(other));
    EXPECT_EQ(asked.size(), 6);
}

TEST_F(AutoDrag, AManualGridOrAnUnselectedRecordStartsNoDrag) {
    // Over an unselected record a drag selects records instead.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, Name(0));
    QTest::mouseMove(Viewport(), Name(2));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Name(2));
    EXPECT_EQ(started, 0);
    EXPECT_EQ(grid->SelectedRows().Count(), 3);

    grid->SetDragMode(grid::TDragMode::dmManual);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, Name(1));
    QTest::mouseMove(Viewport(), Name(1) + QPoint(30, 0));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Name(1) + QPoint(30, 0));
    EXPECT_EQ(started, 0);
}

// ---- cursors over the cells ----------------------------------------------------------------------

TEST(GridCursors, AMemoCellAndACheckBoxCellShowTheirOwnCursors) {
    data::TClientDataSet notes;
    notes.AddFieldDef(QStringLiteral("done"), data::TFieldType::ftBoolean);
    notes.AddFieldDef(QStringLiteral("name"), data::TFieldType::ftString, 20);
    notes.AddFieldDef(QStringLiteral("remark"), data::TFieldType::ftMemo);
    notes.CreateDataSet();
    data::TDataSource source(&notes);
    grid::TVelmDBGrid g;
    const char* fields[] = {"done", "name", "remark"};
    for (const char* f : fields) {
        TKestColumn* c = g.Columns()->Add();
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(100);
    }
    g.Columns()->Items(0)->SetDisplayStyle(grid::TKestDisplayStyle::dsCheckBoxes);
    g.SetDataSource(&source);
    g.resize(420, 200);
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    const auto at = [&](int dataCol, int rawRow) {
        return g.CellRect(g.DataToRawColumn(dataCol), rawRow).ToQRect().center();
    };
    const auto cursorAt = [&](QPoint p) {
        QTest::mouseMove(g.viewport(), p);
        return g.viewport()->cursor().pixmap().cacheKey();
    };
    const qint64 plain = QCursor().pixmap().cacheKey();
    // No records: no cell to tick or to read.
    EXPECT_EQ(cursorAt(at(2, 1)), plain);

    notes.Append();
    notes.FieldByName(QStringLiteral("remark"))->SetAsString(QStringLiteral("第一行\n第二行"));
    notes.Post();
    struct Case {
        const char* name;
        QPoint point;
        qint64 cursor;
    };
    const Case cases[] = {
        {"check_box", at(0, 1), grid::CheckBoxCursor().pixmap().cacheKey()},
        {"memo", at(2, 1), grid::MemoCursor().pixmap().cacheKey()},
        {"text", at(1, 1), plain},
        {"memo_title", at(2, 0), plain},
        {"below_the_records", at(2, 1) + QPoint(0, 3 * g.RowHeights(1)), plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cursorAt(c.point), c.cursor);
    }
}

}  // namespace
}  // namespace gridtest
