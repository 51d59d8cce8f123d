// A money column on a grid whose editor is always shown: the money edit is put over the
// current money cell however the cell was reached (keys, scrolling, resizing, an append
// click), and what is typed into it is stored in that record.
#include <QScrollBar>
#include <cmath>
#include <QWheelEvent>

#include "editor_grid_fixture.h"

namespace gridtest {
namespace {

using O = grid::TDBGridOption;
using Op = grid::TKestDBGridAllowedOperation;

// The base fixture supplies two records with the amounts 12.34 and 0. The stored values expected
// below build on them, so a test that reuses record 1 with fixed numbers puts 12.34 back after
// each case.
class MoneyAlwaysShownTest : public EditorGridTest {
protected:
    void SetUp() override {
        EditorGridTest::SetUp();
        // Twelve cells leave room for amounts that grow from case to case. The key test types 48
        // on record 1 three times, 12.34 to 1248.34 to 124848.34 to 12484848.34, which takes ten
        // digits; the seven cells the other money tests use would refuse them.
        Column(kAmount)->SetMoneyColCount(12);
        // Options() is read into a local copy, so the included flag has no effect on the grid
        // until SetOptions hands the set back.
        auto options = grid->Options();
        options.Include(O::dgAlwaysShowEditor);
        grid->SetOptions(options);
        QApplication::processEvents();
    }

    // Enough records that the grid scrolls; the amount of record n is n.
    void AddRecords() {
        // Starts at 3 because two records exist already. Those keep 12.34 and 0, so amount and
        // record number agree only from record 3 on.
        for (int i = 3; i <= 30; ++i) {
            list->Append();
            list->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("r%1").arg(i));
            list->FieldByName(QStringLiteral("amount"))->SetAsFloat(i);
            list->Post();
        }
        // Appending leaves the last record current; the tests start from the first.
        list->First();
        QApplication::processEvents();
    }

    // The money edit lies over the current cell, has the keyboard and the record's value.
    void ExpectMoneyOnCurrentCell() {
        // A failed ASSERT in a helper returns from the helper only, and the calling test runs on.
        // The column is checked first because the comparisons below mean nothing on another cell.
        ASSERT_EQ(grid->SelectedIndex(), int(kAmount));
        ASSERT_TRUE(Editor() != nullptr) << "no editor was made";
        EXPECT_TRUE(Money()->isVisible());
        EXPECT_EQ(Money()->geometry(), grid->CellRect(grid->Col(), grid->Row()).ToQRect());
        EXPECT_EQ(Focused(), Money());
        // Compares with the field, so call this before typing: a typed digit is in the edit at
        // once but reaches the field only when the record is updated.
        EXPECT_EQ(Money()->Value(), Field(kAmount)->AsFloat());
    }

    // What typing whole digits on the units cell makes of an amount a.
    static double Pushed(double a, const QString& digits) {
        // The whole part moves left by one place per digit and the fraction stays: 12.34 with "48"
        // gives 12 * 100 + 48 + 0.34 = 1248.34. It holds for amounts of zero or more; below zero
        // the digits would be added towards zero. The fraction comes from a subtraction, hence the
        // comparisons with EXPECT_DOUBLE_EQ.
        return std::trunc(a) * std::pow(10.0, double(digits.size())) + digits.toInt() + (a - std::trunc(a));
    }

    // Types into whatever has the keyboard, stores the record and reads the amount back.
    double TypeAndStore(const QString& text) {
        Type(text);
        // The pending text has to be in the field before Post. With an empty text this only stores
        // what the edit already holds.
        grid->DataLink()->UpdateRecord();
        if (list->State() != data::TDataSetState::dsBrowse) list->Post();
        return Field(kAmount)->AsFloat();
    }

    // The program writes the amount of the current record; the money edit goes away.
    void SetFromProgram(double amount) {
        list->Edit();
        Field(kAmount)->SetAsFloat(amount);
        list->Post();
        QApplication::processEvents();
    }

    // The column is a data index and is converted here, but the row is a raw one that counts the
    // title: pass grid->Row() or TitleOffset() plus a record offset. The point is in viewport
    // coordinates, as the mouse events need.
    QPoint CellCenter(int dataCol, int rawRow) const {
        return grid->CellRect(grid->DataToRawColumn(dataCol), rawRow).ToQRect().center();
    }
};

TEST_F(MoneyAlwaysShownTest, KeysThatReachAMoneyCellPutTheMoneyEditOverIt) {
    const struct {
        const char* how;
        EditorCol from;
        std::vector<Qt::Key> keys;
        int recNo;
    } cases[] = {
        {"Right from the column before", kCode, {Qt::Key_Right}, 1},
        {"Left from the column after", kNote, {Qt::Key_Left}, 1},
        {"Tab from the column before", kCode, {Qt::Key_Tab}, 1},
        {"Down from a money cell", kAmount, {Qt::Key_Down}, 2},
        {"Down, Down, Up", kAmount, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 2},
    };
    AddRecords();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case starts again from record 1, but amounts stored by earlier cases stay.
        list->First();
        GoTo(c.from);
        grid->setFocus();
        for (Qt::Key k : c.keys) Key(k);
        ASSERT_EQ(list->RecNo(), c.recNo);
        ExpectMoneyOnCurrentCell();
        // Read after the keys, not fixed in the table, because an earlier case may have stored
        // into the same record: "Down, Down, Up" finds 48 in record 2, left by the case before it,
        // and makes 4848 of it.
        const double before = Field(kAmount)->AsFloat();
        EXPECT_DOUBLE_EQ(TypeAndStore(QStringLiteral("48")), Pushed(before, QStringLiteral("48")));
    }
}

TEST_F(MoneyAlwaysShownTest, ScrollingTakesTheMoneyEditToTheNewCurrentRecord) {
    const struct {
        const char* how;
        std::function<void()> scroll;
    } cases[] = {
        {"Page Down", [&] { Key(Qt::Key_PageDown); }},
        {"the scroll bar's page step",
         [&] { grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"the mouse wheel",
         [&] {
             // One wheel notch is 120 units, and a negative value scrolls down. The pixel delta is
             // left empty, so only the angle counts. The event goes straight to the viewport, over
             // the name column.
             const QPoint at = CellCenter(int(kName), 1);
             QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(grid->viewport(), &wheel);
         }},
    };
    AddRecords();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        list->First();
        GoTo(kAmount);
        grid->setFocus();
        QApplication::processEvents();
        c.scroll();
        QApplication::processEvents();
        // How far a scroll goes depends on the rows that fit, so no record number is fixed; it
        // must only have left record 1, or the check below would prove nothing about scrolling.
        ASSERT_GT(list->RecNo(), 1);
        ExpectMoneyOnCurrentCell();
        const double before = Field(kAmount)->AsFloat();
        EXPECT_DOUBLE_EQ(TypeAndStore(QStringLiteral("7")), Pushed(before, QStringLiteral("7")));
    }
}

// The money edit goes with its cell out of view and comes back with it: a horizontal scroll
// away and back, and a new record inserted, find it over the current money cell again.
TEST_F(MoneyAlwaysShownTest, TheMoneyEditComesBackWithItsCellAfterAScrollOrAnInsert) {
    // Insert must be allowed for the third case: where it is not, the Insert key on the money edit
    // clears the amount and adds no record.
    grid->SetAllowedOperations({Op::alopUpdate, Op::alopInsert, Op::alopAppend});
    QScrollBar* bar = grid->horizontalScrollBar();
    const struct {
        const char* how;
        std::function<void()> act;
        double stored;
    } cases[] = {
        {"the scroll bar to the left end and back",
         [&] {
             const int back = bar->value();
             bar->setValue(bar->minimum());
             QApplication::processEvents();
             ASSERT_FALSE(Money()->isVisible()) << "its cell is out of view";
             bar->setValue(back);
         },
         128.34},
        {"the scroll bar a page to the right and back",
         [&] {
             // Unlike the case above, no events are processed between the steps, so the edit has
             // to end up right after moves that follow each other directly. A page step stops at
             // the bar's maximum.
             const int back = bar->value();
             bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
             bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
             bar->setValue(back);
         },
         128.34},
        {"Insert", [&] { Key(Qt::Key_Insert); }, 8.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        grid->resize(330, grid->height());
        QApplication::processEvents();
        list->First();
        GoTo(kAmount);
        grid->setFocus();
        QApplication::processEvents();
        // These two checks guard the scroll cases: without a range to scroll, or with the bar
        // already at its left end, the cell could not be moved out of view.
        ASSERT_GT(bar->maximum(), bar->minimum()) << "the grid is narrow enough to scroll";
        ASSERT_GT(bar->value(), bar->minimum()) << "the money column is not the first one shown";
        c.act();
        QApplication::processEvents();
        ExpectMoneyOnCurrentCell();
        EXPECT_EQ(TypeAndStore(QStringLiteral("8")), c.stored);
        if (list->State() != data::TDataSetState::dsBrowse) list->Cancel();
        // Restores what the next case relies on: 12.34 in the first record and two records in all.
        // Surplus records go from the end, whichever they are, since the cases work on the first.
        list->First();
        list->Edit();
        Field(kAmount)->SetAsFloat(12.34);
        list->Post();
        while (list->RecordCount() > 2) {
            list->Last();
            list->Delete();
        }
    }
}

TEST_F(MoneyAlwaysShownTest, ResizingMovesTheMoneyEditWithItsCellAndKeepsWhatWasTyped) {
    // With fitted columns a wider grid changes the column widths, so the resize really moves the
    // cell.
    grid->SetAutoFitColWidths(true);
    GoTo(kAmount);
    QApplication::processEvents();
    ExpectMoneyOnCurrentCell();
    Type(QStringLiteral("9"));
    ASSERT_EQ(Money()->ValueText(), QStringLiteral("129.34"));
    const QRect before = Money()->geometry();
    grid->resize(grid->width() + 160, grid->height() + 40);
    QApplication::processEvents();
    ASSERT_NE(grid->CellRect(grid->Col(), grid->Row()).ToQRect(), before) << "the fitted cell moved";
    EXPECT_EQ(Money()->geometry(), grid->CellRect(grid->Col(), grid->Row()).ToQRect());
    EXPECT_EQ(Focused(), Money());
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("129.34"));
    // 129.34 becoming 1295.34 shows that the resize neither reloaded the field nor moved the caret
    // off the units.
    EXPECT_EQ(TypeAndStore(QStringLiteral("5")), 1295.34);
}

TEST_F(MoneyAlwaysShownTest, AResizeBringsBackTheMoneyEditThatAChangeFromTheProgramTookAway) {
    GoTo(kAmount);
    SetFromProgram(20);
    ASSERT_FALSE(Money()->isVisible());
    grid->resize(grid->width() + 40, grid->height());
    QApplication::processEvents();
    ExpectMoneyOnCurrentCell();
    // The edit has taken up the program's 20 rather than the earlier 12.34: pushing 3 into 20
    // gives 203.
    EXPECT_EQ(TypeAndStore(QStringLiteral("3")), 203.0);
}

// The user's own click and Escape leave the money edit on its cell: the arrow keys then move its
// caret, not the column, and a digit is typed into it.
TEST_F(MoneyAlwaysShownTest, TheUsersClickAndEscapeLeaveTheMoneyEditOnItsCell) {
    const struct {
        const char* how;
        std::function<void()> act;
    } cases[] = {
        {"a click from another column",
         [&] {
             GoTo(kName);
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(int(kAmount), grid->Row()));
         }},
        {"a second click on the money cell",
         [&] {
             GoTo(kAmount);
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(int(kAmount), grid->Row()));
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(int(kAmount), grid->Row()));
         }},
        {"Escape after typing",
         [&] {
             GoTo(kAmount);
             Type(QStringLiteral("5"));
             ASSERT_EQ(Money()->ValueText(), QStringLiteral("125.34"));
             // Escape undoes the digit but the edit stays, as the check after the act requires; an
             // edit opened with F2 closes on Escape instead.
             Key(Qt::Key_Escape);
             EXPECT_EQ(Money()->ValueText(), QStringLiteral("12.34")) << "the typed digit is undone";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        grid->setFocus();
        c.act();
        QApplication::processEvents();
        ExpectMoneyOnCurrentCell();
        // Left takes the caret from the units to the tens and Right brings it back, so the 8 typed
        // next is pushed in at the units and 12.34 becomes 128.34.
        Key(Qt::Key_Left);
        Key(Qt::Key_Right);
        EXPECT_EQ(grid->SelectedIndex(), int(kAmount)) << "the arrows move the caret of the money edit";
        EXPECT_EQ(TypeAndStore(QStringLiteral("8")), 128.34);
        list->Edit();
        Field(kAmount)->SetAsFloat(12.34);
        list->Post();
    }
}

TEST_F(MoneyAlwaysShownTest, AnAppendClickEditsTheAmountOfTheNewRecord) {
    grid->SetAllowedOperations({Op::alopUpdate, Op::alopAppend});
    grid->SetNextRowClickAppend(true);
    grid->setFocus();
    // The first raw row below the records: with a title offset of 1 and two records, rows 1 and 2
    // hold records and row 3 is the empty one to click.
    const int filler = grid->TitleOffset() + list->RecordCount();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(int(kAmount), filler));
    ASSERT_EQ(list->State(), data::TDataSetState::dsInsert);
    ExpectMoneyOnCurrentCell();
    EXPECT_EQ(TypeAndStore(QStringLiteral("6")), 6.0);
    EXPECT_EQ(list->RecordCount(), 3);
}

TEST_F(MoneyAlwaysShownTest, ADigitTypedOnTheGridOverAMoneyCellIsNotLost) {
    GoTo(kAmount);
    // Zero makes the result plain: the 4 typed on the grid must both open the edit and land in it,
    // giving 4.00.
    SetFromProgram(0);
    ASSERT_FALSE(Money()->isVisible());
    ASSERT_EQ(Focused(), grid.get());
    QTest::keyClick(grid->viewport(), '4');
    ASSERT_TRUE(Money()->isVisible());
    EXPECT_EQ(Focused(), Money());
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("4.00"));
    // Nothing more is typed; this only stores the digit that opened the edit.
    EXPECT_EQ(TypeAndStore(QString()), 4.0);
}

}  // namespace
}  // namespace gridtest
