// The calculator typed into a cell through its own keys: digits type into the cell's editor,
// operators compute from its text, "=" finishes and closes.
#include <QToolButton>

#include "editor_grid_fixture.h"
#include "grid/kest_calculator.h"

namespace gridtest {
namespace {

// Adds to the grid fixture a way to start a calculation from a known text. The calculator works on
// the cell editor's text, so tests read results from the editor.
class CalculatorTest : public EditorGridTest {
protected:
    // Opens the calculator over a price cell showing start.
    grid::TfrmCalculator* Open(const QString& start) {
        Column(kPrice)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsCalculator);
        Edit(kPrice);
        Editor()->ReplaceText(start);
        // Alt+Down opens the cell's drop-down, which is the calculator because of the button style
        // set above.
        Key(Qt::Key_Down, Qt::AltModifier);
        return Editor()->Calculator();
    }
};

TEST_F(CalculatorTest, KeySequencesAsAPocketCalculatorComputesThem) {
    // Of two operators in a row the last counts: 5 + - 2 gives 3. For % the operands are rounded
    // first, halves to even: 7.6 becomes 8, leaving 2, and 2.5 becomes 2, leaving 0. C keeps the
    // pending sum, so 5 + C 2 gives 7.
    const struct {
        const char* start;
        const char* keys;
        const char* shown;
        bool closed;
    } cases[] = {
        {"5", "+ 3 =", "8", true},
        {"5", "+ -", "5", false},
        {"5", "+ - 2 =", "3", true},
        {"12", "/ 0 =", "0", true},
        {"7.6", "% 3 =", "2", true},
        {"2.5", "% 2 =", "0", true},
        {"-7", "% 3 =", "-1", true},
        {"5", "+ C 2 =", "7", true},
        {"5", "1", "51", false},
        {"5", "* 2 3", "23", false},
        {"2", "* 3 + 4 =", "10", true},
        {"9", "sqrt", "3", false},
        {"4", "1/x", "0.25", false},
        {"5", "+/-", "-5", false},
        {"12", "<-", "1", false},
        {"1", "CE 4 . 5", "4.5", false},
        {"8", "=", "8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.keys);
        // The calculator may be deleted once it closes; QPointer then turns null instead of
        // dangling.
        QPointer<grid::TfrmCalculator> calc = Open(QString::fromLatin1(c.start));
        ASSERT_TRUE(calc);
        for (const QString& k : QString::fromLatin1(c.keys).split(QLatin1Char(' '))) {
            QToolButton* b = calc->Button(k);
            ASSERT_TRUE(b) << k.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        }
        EXPECT_EQ(Editor()->Text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(calc.isNull() || !calc->isVisible(), c.closed);
        if (calc) calc->close();
        // Carries out a pending deleteLater now, so the next case does not meet the old
        // calculator.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        Key(Qt::Key_Escape);
    }
}

TEST_F(CalculatorTest, OpensBelowTheCellOrAboveItWhenTheScreenEndsAndLaysOutItsKeys) {
    grid::TfrmCalculator* calc = Open(QStringLiteral("1"));
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->size(), QSize(223, 143));
    EXPECT_EQ(calc->Button(QStringLiteral("="))->geometry(), QRect(181, 116, 39, 24));
    EXPECT_EQ(calc->Button(QStringLiteral("<-"))->geometry(), QRect(3, 3, 67, 24));
    // Without focus of their own, the keys leave it where it was when clicked.
    EXPECT_EQ(calc->Button(QStringLiteral("7"))->focusPolicy(), Qt::NoFocus);
    calc->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));

    const int screenHeight = grid->screen()->geometry().height();
    // Puts the grid's bottom edge 40 pixels past the screen's end, leaving no room below the cell.
    grid->move(grid->x(), screenHeight - grid->height() + 40);
    QApplication::processEvents();
    calc = Open(QStringLiteral("1"));
    ASSERT_TRUE(calc);
    // With a height of 143 and the editor's top at 700, the calculator starts at 556 and ends at
    // 698, one pixel row clear of the cell.
    EXPECT_EQ(calc->y(), Editor()->mapToGlobal(QPoint(0, 0)).y() - calc->height() - 1);
    calc->close();
}

}  // namespace
}  // namespace gridtest
