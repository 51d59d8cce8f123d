// The money edit typed into digit by digit: calculator-style entry, the caret, sign,
// deletion, the keys that leave the cell, and the text forms the grid stores.
#include <QLineEdit>
#include <algorithm>
#include <optional>

#include "editor_grid_fixture.h"

namespace gridtest {
namespace {

// Cells of the fixture's money column: 7, the rightmost two the decimals.
constexpr int kLeftmostCell = 6;

// The editor is not always shown here: F2 or a typed digit opens it and Escape closes it without
// storing. Loops rely on that to reopen the same record with its amount unchanged.
class MoneyEditTest : public EditorGridTest {
protected:
    // Opens the money edit on the first record (12.34) or the second (0).
    void OpenMoney(int recNo) {
        // The record is chosen before the editor opens, so the edit loads the right amount. F2 is
        // sent to the viewport itself, wherever the keyboard is at that moment.
        list->SetRecNo(recNo);
        GoTo(kAmount);
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        ASSERT_TRUE(Money()->isVisible());
        ASSERT_TRUE(Money()->hasFocus());
    }
};

TEST_F(MoneyEditTest, OpensOverTheCellWithTheCaretOnTheUnits) {
    OpenMoney(1);
    EXPECT_FALSE(Editor()->Visible()) << "the text box stays hidden on a money cell";
    EXPECT_EQ(Money()->geometry(), grid->CellRect(grid->Col(), grid->Row()).ToQRect());
    EXPECT_EQ(Money()->CellCount(), 7);
    EXPECT_EQ(Money()->CellWidth(), Column(kAmount)->FontPointSize());
    // Cells are counted from the right: 0 is the hundredths, 1 the tenths, 2 the units and 6 the
    // leftmost.
    EXPECT_EQ(Money()->CaretCell(), 2);
    // One character per cell without a point, blanks on the left: 12.34 fills four of the seven
    // cells.
    EXPECT_EQ(Money()->DigitText(), QStringLiteral("   1234"));
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("12.34"));
}

TEST_F(MoneyEditTest, DigitsPushLeftPointGoesToTheTenthsAndTheHundredthsAreOverwritten) {
    // Whole digits push in at the units with the caret staying on cell 2; the point moves it to
    // cell 1, and a digit there moves it on to cell 0, where it stays. So in "12.579" the 9
    // replaces the 7 and gives 12.59, and in "1.2.3" the second point goes back to the tenths,
    // where 3 replaces 2.
    const struct {
        const char* typed;
        const char* value;
        int caret;
    } cases[] = {
        {"1", "1.00", 2},        {"12", "12.00", 2},     {"12.", "12.00", 1},    {"12.5", "12.50", 0},
        {"12.57", "12.57", 0},   {"12.579", "12.59", 0}, {"0", "0.00", 2},       {".5", "0.50", 0},
        {"1.2.3", "1.30", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Record 2 holds 0, so each case starts with empty cells; the Escape at the end discards
        // what was typed.
        OpenMoney(2);
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(Money()->ValueText(), QString::fromLatin1(c.value));
        EXPECT_EQ(Money()->CaretCell(), c.caret);
        Key(Qt::Key_Escape);
    }
}

TEST_F(MoneyEditTest, SignKeysFlipTheAmountButZeroStaysUnsigned) {
    OpenMoney(1);
    Type(QStringLiteral("-"));
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("-12.34"));
    // The sign is kept apart from the digits, so it uses no cell and the digits stay the same when
    // it flips.
    EXPECT_EQ(Money()->DigitText(), QStringLiteral("   1234")) << "no sign cell";
    Type(QStringLiteral("5"));
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("-125.34")) << "the sign survives retyping";
    Type(QStringLiteral("+"));
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("125.34"));
    // Drops the changed amount before the move to the other record, so it is not stored.
    Key(Qt::Key_Escape);
    OpenMoney(2);
    Type(QStringLiteral("-"));
    EXPECT_FALSE(Money()->Value() < 0);
    // A negative zero is not below 0 either, so the check above could not reveal a remembered
    // sign. The next digit does: it must give 3.00, not -3.00.
    Type(QStringLiteral("3"));
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("3.00"));
}

TEST_F(MoneyEditTest, BackspaceTakesTheDigitLeftOfTheCaretAndDeleteTheOneUnderIt) {
    OpenMoney(1);
    // The caret is on the units, the 2 of 12.34. Backspace removes the 1 to its left and leaves
    // 2.34; Delete, further down, removes the 2 itself, and the 1 moves into the units to give
    // 1.34.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("2.34"));
    Key(Qt::Key_Escape);
    OpenMoney(1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("1.34"));
    Key(Qt::Key_Escape);
    OpenMoney(1);
    // Four steps take the caret from cell 2 to cell 6. With no cell further left, Backspace has
    // nothing to remove and the amount stays.
    for (int i = 2; i < kLeftmostCell; ++i) Key(Qt::Key_Left);
    ASSERT_EQ(Money()->CaretCell(), kLeftmostCell);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("12.34"));
}

TEST_F(MoneyEditTest, CaretKeysSkipFromTheHundredthsToTheUnitsAndWrapOnTheLeft) {
    OpenMoney(1);
    // The steps run on from one another, starting at cell 2. Right goes 2, 1, 0 and then back to
    // 2, not out of the edit; Left climbs to cell 6 and then wraps to 0.
    const struct {
        Qt::Key key;
        int caret;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 0}, {Qt::Key_Right, 2}, {Qt::Key_Left, 3},
                 {Qt::Key_Left, 4},  {Qt::Key_Left, 5},  {Qt::Key_Left, 6},  {Qt::Key_Left, 0}};
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(Money()->CaretCell(), s.caret);
    }
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("12.34"));
}

TEST_F(MoneyEditTest, WhenEveryCellHoldsADigitAFurtherDigitBeeps) {
    OpenMoney(2);
    // Five whole digits and the two decimals fill all seven cells.
    Type(QStringLiteral("12345"));
    ASSERT_EQ(Money()->ValueText(), QStringLiteral("12345.00"));
    // Only the beeps of the keys below are to be counted.
    beeps = 0;
    Type(QStringLiteral("6"));
    EXPECT_EQ(beeps, 1);
    // The point itself is accepted without a beep; the 7 is the one refused, although a digit on
    // the tenths otherwise overwrites the one there.
    Type(QStringLiteral(".7"));
    EXPECT_EQ(beeps, 2) << "also over the decimals";
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("12345.00"));
}

TEST_F(MoneyEditTest, EscapeRevertsToTheCellAndInsertClears) {
    OpenMoney(1);
    Type(QStringLiteral("9"));
    ASSERT_EQ(Money()->ValueText(), QStringLiteral("129.34"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("12.34"));
    EXPECT_FALSE(Money()->isVisible()) << "the editor that F2 opened closes";
    EXPECT_EQ(Stored(kAmount), QStringLiteral("12.34"));
    OpenMoney(1);
    Key(Qt::Key_Insert);
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("0.00"));
    // Zero is shown as blank cells, while the value text still reads 0.00.
    EXPECT_EQ(Money()->DigitText().trimmed(), QString());
    EXPECT_EQ(list->RecordCount(), 2) << "Insert adds no record where inserting is not allowed";
}

TEST_F(MoneyEditTest, UpStoresTheTypedAmountAndLoadsTheRecordAbove) {
    OpenMoney(2);
    Type(QStringLiteral("5"));
    // Moving to another record stores the pending 5 in record 2 first. The edit then holds the
    // amount of record 1, so the test returns to record 2 to read what was stored.
    Key(Qt::Key_Up);
    EXPECT_EQ(list->RecNo(), 1);
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("12.34"));
    list->SetRecNo(2);
    EXPECT_EQ(Field(kAmount)->AsFloat(), 5.0);
}

TEST_F(MoneyEditTest, ADigitTypedOnTheGridIsTheFirstDigitOfTheAmount) {
    list->SetRecNo(2);
    GoTo(kAmount);
    QTest::keyClick(grid->viewport(), '7');
    ASSERT_TRUE(Money()->hasFocus());
    EXPECT_EQ(Money()->ValueText(), QStringLiteral("7.00"));
    Type(QStringLiteral("5"));
    // Leaving the column stores the amount. The field's own text has no forced decimals, so it
    // reads 75 where the edit shows 75.00.
    grid->SetSelectedIndex(int(kName));
    EXPECT_EQ(Stored(kAmount), QStringLiteral("75"));
}

TEST_F(MoneyEditTest, AClickPutsTheCaretOnTheCellUnderItAndLeftOfTheCellsOnTheHundredths) {
    // The column must be wider than its seven cells, so that some space is left of them for the
    // second click.
    Column(kAmount)->SetWidth(100);
    OpenMoney(1);
    const int cw = Money()->CellWidth();
    // Cells are aligned to the right edge, so this is the middle of cell 3: with cells 9 wide in
    // an edit 100 wide, x is 100 - 27 - 4 = 69, and cell 3 runs from 64 to 72.
    QTest::mouseClick(Money(), Qt::LeftButton, {}, QPoint(Money()->width() - 3 * cw - cw / 2, 5));
    EXPECT_EQ(Money()->CaretCell(), 3);
    QTest::mouseClick(Money(), Qt::LeftButton, {}, QPoint(2, 5));
    EXPECT_EQ(Money()->CaretCell(), 0);
}

TEST_F(MoneyEditTest, AChangedAmountAsksTheProgramToComputeFromIt) {
    std::vector<QString> after;
    // The handler below captures this by reference, so changing it later in the test changes its
    // answer without setting the handler again.
    bool canInput = true;
    grid->OnCalcFieldInput = [&](grid::TKestCustomDBGrid*, data::TField* f, bool& can) {
        EXPECT_EQ(f, Field(kAmount));
        can = canInput;
    };
    grid->OnCalcFieldAfterInput = [&](grid::TKestCustomDBGrid*, data::TField*, const QString& t) { after.push_back(t); };
    OpenMoney(1);
    // Taking the keyboard away from the edit is what ends the input; each part of the test does
    // it, first with an unchanged amount.
    grid->setFocus();
    EXPECT_TRUE(after.empty()) << "nothing changed";
    OpenMoney(2);
    Type(QStringLiteral("8"));
    grid->setFocus();
    ASSERT_FALSE(after.empty());
    // Only the last call is checked, so more than one is allowed. The text handed over is the
    // edit's form with two decimals.
    EXPECT_EQ(after.back(), QStringLiteral("8.00"));
    after.clear();
    canInput = false;
    OpenMoney(1);
    Type(QStringLiteral("1"));
    grid->setFocus();
    EXPECT_TRUE(after.empty());
}

TEST_F(MoneyEditTest, MovesAndReleasesReachTheGridsHandlersInGridCoordinates) {
    std::vector<QString> seen;
    grid->OnMouseMove = [&](grid::TKestCustomDBGrid* g, grid::TShiftState, int x, int y) {
        EXPECT_EQ(g, grid.get());
        seen.push_back(QStringLiteral("move %1,%2").arg(x).arg(y));
    };
    grid->OnMouseUp = [&](grid::TKestCustomDBGrid*, grid::TMouseButton b, grid::TShiftState, int x, int y) {
        EXPECT_EQ(b, grid::TMouseButton::mbLeft);
        seen.push_back(QStringLiteral("up %1,%2").arg(x).arg(y));
    };
    OpenMoney(1);
    const QPoint at(7, 4);
    // The handlers expect viewport coordinates, so the point inside the edit is mapped there for
    // the comparison.
    const QPoint onGrid = Money()->mapTo(grid->viewport(), at);
    // Opening the edit may already have reported moves; they are dropped here.
    seen.clear();
    QTest::mouseMove(Money(), at);
    QTest::mouseClick(Money(), Qt::LeftButton, {}, at);
    const QString move = QStringLiteral("move %1,%2").arg(onGrid.x()).arg(onGrid.y());
    const QString up = QStringLiteral("up %1,%2").arg(onGrid.x()).arg(onGrid.y());
    // More than one move may be reported, so the expected one is looked for anywhere in the list,
    // while the release has to come last.
    EXPECT_NE(std::find(seen.begin(), seen.end(), move), seen.end()) << "no move reached the grid";
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), up);
}

TEST_F(MoneyEditTest, TabMovesToTheNextCellOnlyWhereTheGridTabsBetweenCells) {
    // The grid on a form with a text box after it.
    QWidget form;
    grid->setParent(&form);
    auto* after = new QLineEdit(&form);
    after->move(0, grid->height() + 4);
    form.resize(grid->width(), grid->height() + 40);
    form.show();
    form.activateWindow();
    // Keyboard focus between the grid and the text box can only be checked in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A null focus means that the keyboard may be on the grid or on any widget inside it, such as
    // the editor of the next cell.
    const struct {
        bool tabs;
        QWidget* focus;
        EditorCol column;
    } cases[] = {{true, nullptr, kNote}, {false, after, kAmount}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs ? "with dgTabs" : "without dgTabs");
        auto options = grid->Options();
        options.Set(grid::TDBGridOption::dgTabs, c.tabs);
        grid->SetOptions(options);
        grid->setFocus();
        OpenMoney(1);
        Key(Qt::Key_Tab);
        EXPECT_EQ(grid->SelectedIndex(), int(c.column));
        if (c.focus) EXPECT_EQ(Focused(), c.focus);
        else EXPECT_TRUE(Focused() == grid.get() || grid->isAncestorOf(Focused()));
    }
    // The form deletes its children when it goes out of scope, but the grid belongs to the
    // fixture, so it has to be taken out first.
    grid->setParent(nullptr);
}

TEST_F(MoneyEditTest, PaintsItsCellsInItsOwnColourWhichIsTheGridsUntilSet) {
    // Red is in the lowest byte and blue in the highest: 0x00FFFF is red plus green, yellow, and
    // 0xFFFF00 is green plus blue.
    const grid::TColor yellow = 0x00FFFF, aqua = 0xFFFF00;
    const struct {
        const char* what;
        std::optional<grid::TColor> own;
        // The order matters: a colour set on the edit is not taken back, so the case without one
        // has to run first.
        grid::TColor shown;
    } cases[] = {{"the grid's", std::nullopt, yellow}, {"its own", aqua, aqua}};
    grid->SetColor(yellow);
    grid->SetOptionsEx(grid::TKestDBGridOptions::FromInt(0));  // no row bands
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenMoney(1);
        if (c.own) Money()->SetColor(*c.own);
        const QImage img = Money()->grab().toImage();
        // The middle of the leftmost cell, which the amount 12.34 leaves empty.
        const int cw = Money()->CellWidth();
        // Measured from the right edge like the cells: seven cells back and half a cell forward is
        // the middle of cell 6, while 12.34 fills cells 0 to 3.
        const QPoint blank(Money()->width() - Money()->CellCount() * cw + cw / 2, Money()->height() / 2);
        EXPECT_EQ(img.pixelColor(blank), grid::ColorToQColor(c.shown));
        Key(Qt::Key_Escape);
    }
}

TEST(MoneyEditText, Forms) {
    // The control text differs from the digits in two ways: a minus takes the blank just left of
    // the first digit, so -0.5 stays seven characters long, and zero becomes an empty text. One
    // decimal is filled up to two, and blanks around the number are ignored.
    const struct {
        const char* loaded;
        const char* digits;
        const char* value;
        const char* control;
    } cases[] = {
        {"1234.5", " 123450", "1234.50", " 123450"}, {"-0.5", "    050", "-0.50", "   -050"},
        {"", "       ", "0.00", ""},                 {"0", "       ", "0.00", ""},
        {" 7 ", "    700", "7.00", "    700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        grid::TKestMoneyEdit edit(nullptr);
        edit.SetCellCount(7);
        edit.SetControlText(QString::fromLatin1(c.loaded));
        EXPECT_EQ(edit.DigitText(), QString::fromLatin1(c.digits));
        EXPECT_EQ(edit.ValueText(), QString::fromLatin1(c.value));
        EXPECT_EQ(edit.ControlText(), QString::fromLatin1(c.control));
    }
    grid::TKestMoneyEdit edit(nullptr);
    edit.SetCellCount(7);
    edit.SetControlText(QStringLiteral("3.25"));
    for (const char* notANumber : {"abc", "inf", "nan"}) {
        edit.SetControlText(QString::fromLatin1(notANumber));
        EXPECT_EQ(edit.ValueText(), QStringLiteral("3.25")) << notANumber << " is no number: the amount stays";
    }
}

}  // namespace
}  // namespace gridtest
